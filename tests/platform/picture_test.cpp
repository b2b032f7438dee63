/*
 * Pins down the pixel rules of the drawing surface on small pictures, to exact positions and
 * colours. Pen, brush, font and the current position are state of the picture, so a test sets them
 * before the call that uses them. Several drawing tests collect the changed pixels into a set and
 * compare it with the expected points, which makes the order of painting irrelevant. Others cover
 * text measuring, the memory layout and the copy to a QImage.
 */
#include "platform/picture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using pic::Colour;
using pic::Picture;

namespace {

// Pixels of `p` that differ from `background`, as (x, y).
std::set<std::pair<int, int>> Painted(const Picture& p, Colour background = pic::kWhite)
{
    // A pixel painted in the background colour cannot be told from an untouched one, so only paint
    // of another colour counts.
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if (!(p.Pixel(x, y) == background))
                s.insert({x, y});
    return s;
}

std::set<std::pair<int, int>> Points(std::initializer_list<std::pair<int, int>> l) { return l; }

} // namespace

TEST(PictureTest, NewPictureHoldsFillAndIsContiguous)
{
    Picture p(5, 3, pic::kAqua);
    EXPECT_EQ(p.Width(), 5);
    EXPECT_EQ(p.Height(), 3);
    ASSERT_EQ(p.Data().size(), 5u * 3u * 3u);
    EXPECT_EQ(p.Pixel(4, 2), pic::kAqua);
    p.SetPixel(1, 2, Colour{1, 2, 3});
    EXPECT_EQ(p.Row(2)[3], 1);
    EXPECT_EQ(p.Row(2)[4], 2);
    EXPECT_EQ(p.Row(2)[5], 3);
    // Rows follow each other without padding, so row 2 starts 2 * 15 = 30 bytes in; rows aligned
    // to 16 bytes would fail here.
    EXPECT_EQ(p.Row(2), p.Row(0) + 2 * 5 * 3);
}

TEST(PictureTest, RectangleCoversToOneShortOfSecondCornerInEitherOrder)
{
    // The three corner pairs name the same area, because each axis is sorted by itself: x from 2
    // to 7 paints columns 2 to 6, y from 3 to 8 rows 3 to 7.
    for (auto [x1, y1, x2, y2] : std::vector<std::tuple<int, int, int, int>>{
             {2, 3, 7, 8}, {7, 8, 2, 3}, {2, 8, 7, 3}}) {
        Picture p(10, 10);
        p.pen = pic::kRed;
        p.brush = pic::kBlue;
        p.Rectangle(x1, y1, x2, y2);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool in = x >= 2 && x <= 6 && y >= 3 && y <= 7;
                const bool edge = in && (x == 2 || x == 6 || y == 3 || y == 7);
                const Colour want = !in ? pic::kWhite : edge ? pic::kRed : pic::kBlue;
                ASSERT_EQ(p.Pixel(x, y), want) << x << "," << y << " for " << x1 << "," << y1;
            }
    }
}

TEST(PictureTest, ThinRectanglesAreAllBorderAndEmptyOnesPaintNothing)
{
    Picture p(6, 6);
    p.pen = pic::kRed;
    p.brush = pic::kBlue;
    p.Rectangle(1, 1, 3, 2); // 2 x 1
    EXPECT_EQ(Painted(p), Points({{1, 1}, {2, 1}}));
    EXPECT_EQ(p.Pixel(1, 1), pic::kRed);
    Picture q(6, 6);
    q.Rectangle(2, 2, 2, 5);
    q.Rectangle(1, 4, 5, 4);
    EXPECT_TRUE(Painted(q).empty());
}

TEST(PictureTest, FillRectUsesBrushOnlyAndNeedsOrderedCorners)
{
    Picture p(6, 6);
    p.pen = pic::kRed;
    p.brush = pic::kGreen;
    p.FillRect(1, 2, 3, 4);
    EXPECT_EQ(Painted(p), Points({{1, 2}, {2, 2}, {1, 3}, {2, 3}}));
    EXPECT_EQ(p.Pixel(1, 2), pic::kGreen);
    // The corners are not sorted here as they are for Rectangle: a reversed pair is an empty area.
    Picture q(6, 6);
    q.brush = pic::kGreen;
    q.FillRect(3, 4, 1, 2);
    EXPECT_TRUE(Painted(q).empty());
}

TEST(PictureTest, LinesStopBeforeTheirEndPoint)
{
    struct Case {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> want;
    };
    // The first point is painted and the last is not, whichever way the line runs. From 0,0 to 6,2
    // the row is x / 3 rounded to nearest: x = 1 gives 0.33 and row 0, x = 2 gives 0.67 and row 1,
    // x = 5 gives 1.67 and row 2.
    const std::vector<Case> cases = {
        {1, 1, 5, 1, Points({{1, 1}, {2, 1}, {3, 1}, {4, 1}})},
        {5, 2, 2, 2, Points({{5, 2}, {4, 2}, {3, 2}})},
        {3, 7, 3, 4, Points({{3, 7}, {3, 6}, {3, 5}})},
        {0, 0, 4, 4, Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},
        {6, 1, 3, 4, Points({{6, 1}, {5, 2}, {4, 3}})},
        {0, 0, 6, 2, Points({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}})},
        {2, 2, 2, 2, {}},
        {3, 5, 3, 6, Points({{3, 5}})},
    };
    for (const Case& c : cases) {
        Picture p(8, 8);
        p.pen = pic::kRed;
        p.Line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Painted(p), c.want) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST(PictureTest, MoveToLineToChainsFromTheLastEndPoint)
{
    Picture p(8, 8);
    p.pen = pic::kYellow;
    p.MoveTo(1, 1);
    p.LineTo(4, 1);
    p.LineTo(4, 3);
    // The first line stops at x = 3, and the second paints the corner (4, 1) as its own starting
    // point. The end of the chain at (4, 3) stays unpainted.
    EXPECT_EQ(Painted(p), Points({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}}));
    EXPECT_EQ(p.Pixel(4, 2), pic::kYellow);
}

TEST(PictureTest, DrawingOutsideIsClippedAndNeverFails)
{
    Picture p(10, 6);
    p.pen = pic::kRed;
    p.brush = pic::kBlue;
    // The two ends are 3,000,000,000 columns apart, more than a 32-bit int holds, so a difference
    // taken in int would overflow.
    p.Line(-1000000000, 2, 2000000000, 2); // far beyond both edges: only row 2 painted
    EXPECT_EQ(Painted(p).size(), 10u);
    p.Line(19, 400, 19, 80);                // column outside the picture
    p.Line(3, 10, 3, 2000000000);           // rows below the picture
    p.Line(-5, -5, -1, -1);
    p.SetPixel(-1, 0, pic::kRed);
    p.SetPixel(10, 0, pic::kRed);
    EXPECT_EQ(Painted(p).size(), 10u);
    EXPECT_EQ(p.Pixel(-1, 0), pic::kBlack);
    EXPECT_EQ(p.Pixel(10, 6), pic::kBlack);

    Picture q(10, 6);
    q.pen = pic::kRed;
    q.brush = pic::kBlue;
    q.Rectangle(-3, 4, 4, 100); // only its top edge and left-hand inside fall in
    EXPECT_EQ(q.Pixel(0, 4), pic::kRed);
    EXPECT_EQ(q.Pixel(3, 5), pic::kRed); // right edge column x = 3
    EXPECT_EQ(q.Pixel(1, 5), pic::kBlue);
    EXPECT_EQ(q.Pixel(4, 5), pic::kWhite);
    q.FillRect(-100, -100, 1000, 1000);
    EXPECT_EQ(Painted(q, pic::kBlue).size(), 0u);
}

TEST(PictureTest, FontSizeInPointsAt96Dpi)
{
    // Points times 96 / 72, rounded to nearest: 8 gives 10.67 and so 11, where cutting off would
    // give 10; 10 gives 13.33 and so 13.
    EXPECT_EQ(pic::PointsToPixels(8), 11);
    EXPECT_EQ(pic::PointsToPixels(11), 15);
    EXPECT_EQ(pic::PointsToPixels(10), 13);
}

TEST(PictureTest, TextStandsOnAnOpaqueBoxOfTheBrushColour)
{
    Picture p(120, 40, pic::kRed);
    // Picture, brush and font have three different colours, so the colour of a pixel tells whether
    // it is outside, box or glyph.
    p.brush = pic::kYellow;
    p.font.colour = pic::kBlue;
    const std::string s = "Days 15";
    const int w = p.TextWidth(s), h = p.TextHeight(s);
    ASSERT_GT(w, 20);
    ASSERT_GE(h, 11);
    p.TextOut(10, 5, s);
    int glyph = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const bool inBox = x >= 10 && x < 10 + w && y >= 5 && y < 5 + h;
            const Colour c = p.Pixel(x, y);
            if (!inBox) {
                ASSERT_EQ(c, pic::kRed) << x << "," << y;
            } else {
                // No antialiasing: only the font and the brush colour.
                ASSERT_TRUE(c == pic::kYellow || c == pic::kBlue) << x << "," << y;
                glyph += c == pic::kBlue;
            }
        }
    EXPECT_GT(glyph, 20);
    EXPECT_EQ(p.Pixel(10, 5), pic::kYellow); // top-left corner of the box
}

TEST(PictureTest, TextIsClippedAtEveryEdgeAndEmptyTextPaintsNothing)
{
    Picture p(30, 8, pic::kWhite);
    p.brush = pic::kBlack;
    p.font.colour = pic::kYellow;
    p.TextOut(-10, -6, "0.6 kHz wide text");
    p.TextOut(25, 4, "0.6");
    p.TextOut(1000, 1000, "away");
    EXPECT_NE(p.Pixel(0, 0), pic::kWhite);
    EXPECT_NE(p.Pixel(25, 4), pic::kWhite);
    EXPECT_NE(p.Pixel(29, 7), pic::kWhite);
    // Column 24 is just left of the second text; it would be painted if the text were moved inward
    // to fit instead of being cut.
    EXPECT_EQ(p.Pixel(24, 7), pic::kWhite);
    Picture q(30, 8, pic::kWhite);
    q.brush = pic::kBlack;
    q.TextOut(2, 2, "");
    EXPECT_TRUE(Painted(q).empty());
}

TEST(PictureTest, FaceSizeAndBoldChangeTheMeasure)
{
    Picture p(1, 1);
    p.font.name = pic::kFixedFace;
    EXPECT_EQ(p.TextWidth("iiii"), p.TextWidth("MMMM"));
    EXPECT_EQ(p.TextWidth("abcdefgh"), 2 * p.TextWidth("abcd"));
    p.font.name = pic::kSansFace;
    EXPECT_LT(p.TextWidth("iiii"), p.TextWidth("MMMM"));
    const int normal = p.TextWidth("TARNEK"), height = p.TextHeight("TARNEK");
    p.font.bold = true;
    EXPECT_GT(p.TextWidth("TARNEK"), normal);
    p.font.bold = false;
    p.font.size = 11;
    EXPECT_GT(p.TextHeight("TARNEK"), height);
}

TEST(PictureTest, QImageCopyHasTheSamePixels)
{
    Picture p(4, 3, pic::kGray);
    p.SetPixel(3, 2, pic::kAqua);
    const QImage img = p.ToQImage();
    ASSERT_EQ(img.width(), 4);
    ASSERT_EQ(img.height(), 3);
    // The changed pixel is in the last corner, so a flipped copy would show gray here, and swapped
    // red and blue would give yellow instead of aqua.
    EXPECT_EQ(img.pixel(3, 2), qRgb(0, 255, 255));
    EXPECT_EQ(img.pixel(0, 0), qRgb(128, 128, 128));
}

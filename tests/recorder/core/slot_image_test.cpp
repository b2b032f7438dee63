/*
 * Checks the recorder's picture step by step: each drawing call reads a RecorderState and paints
 * into its Image, and the tests then look at single pixels or compare whole pictures. Spectrum
 * columns, marks and the minute tick follow ColumnX, while texts and the band indicator have fixed
 * places. In the picture, bin k lies in row 400 - k, which many of the expected rows rest on. The
 * frame tests start from the header file and end with a PNG that must read back unchanged.
 */
#include "recorder/core/slot_image.h"

#include "platform/files.h"
#include "platform/png_io.h"
#include "tests/common/temp_dir.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <cmath>

using pic::Colour;
using rec::RecorderState;
using testing_support::TempDir;

namespace {

// A state whose picture is white, so that every pixel a step paints shows.
struct Blank {
    RecorderState st;
    // Brush and font keep the Picture's own defaults, so tests that draw text set them first.
    Blank() { st.Image = pic::Picture(rec::kImageWidth, rec::kImageHeight, pic::kWhite); }
    Colour At(int x, int y) const { return st.Image.Pixel(x, y); }
};

// x2 and y2 are excluded. Texts are checked only for some pixel of their colour, which leaves the
// exact glyph shapes open.
bool AnyIn(const pic::Picture& p, int x1, int y1, int x2, int y2, Colour c)
{
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (p.Pixel(x, y) == c)
                return true;
    return false;
}

} // namespace

TEST(LevelScaleTest, ColourLevelRoundsHalfToEvenIntoTheRanges)
{
    // The power is rounded first and then compared with integer bounds: 6.5 goes to the even 6 and
    // stays in range 0, while 7.5 goes to 8. 292.5 becomes 292, just below the last bound 293. NaN
    // counts as 0 and infinity as the top range.
    const struct {
        double power;
        int index;
    } cases[] = {{0, 0},       {6.5, 0},     {6.51, 1},      {7.5, 1},       {12.5, 1},
                 {12.51, 2},   {292.5, 11},  {292.51, 12},   {293, 12},      {1e6, 12},
                 {1e300, 12},  {-4, 0},      {NAN, 0},       {INFINITY, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(rec::ColourLevel(c.power), c.index) << c.power;
    // Every lower bound 2(i-1)^2 + 4(i-1) + 7 starts its range.
    for (int i = 1; i <= 12; ++i) {
        // The formula gives 7, 13 and 23 for i = 1, 2 and 3, and 293 for i = 12.
        const int lb = 2 * (i - 1) * (i - 1) + 4 * (i - 1) + 7;
        EXPECT_EQ(rec::ColourLevel(lb), i) << lb;
        EXPECT_EQ(rec::ColourLevel(lb - 1), i - 1) << lb - 1;
    }
    EXPECT_EQ(rec::LevelColours[5], pic::kAqua);
    EXPECT_EQ(rec::LevelColours[9], pic::kYellow);
    EXPECT_EQ(rec::LevelColours[7], pic::kLime);
}

TEST(SpectrogramTest, BufferColumnShowsBinsUpFromRow399AndACursorTwoToTheRight)
{
    Blank b;
    b.st.ColumnX = 30;
    for (int k = 0; k < rec::kBinCount; ++k)
        b.st.PeakPower[std::size_t(k)] = k; // rises up the column
    // Bin 0 would fall on row 400, below the picture. Its huge power would show the top colour in
    // row 399 if it were drawn there in place of bin 1.
    b.st.PeakPower[0] = 1e6;
    rec::DrawBufferColumn(b.st);
    for (int k = 1; k < rec::kBinCount; ++k) {
        ASSERT_EQ(b.At(30, 400 - k), rec::LevelColours[std::size_t(rec::ColourLevel(k))]) << k;
        ASSERT_EQ(b.At(32, 400 - k), pic::kBlack) << k;
        // The column between spectrum and cursor is left alone; when ColumnX advances by one each
        // time, the cursor of the previous step has already blackened it.
        ASSERT_EQ(b.At(31, 400 - k), pic::kWhite) << k;
    }
    EXPECT_EQ(b.At(30, 80), rec::LevelColours[12]); // k = 320 is the top row
    EXPECT_EQ(b.At(30, 79), pic::kWhite);
    EXPECT_EQ(b.At(30, 399), rec::LevelColours[0]); // k = 1, power 1
}

TEST(SpectrogramTest, BandIndicatorGraysTheRowsOfTheBand)
{
    // The expected rows fit k = (f - 560) / 2: 1000 gives 220 and 800 gives 120. Gray covers k
    // from 120 to 219, that is rows 280 up to 181, so the upper edge itself is black. Equal
    // frequencies therefore leave no gray at all.
    const struct {
        int f1, f2, grayFrom, grayTo; // gray rows, inclusive; none when grayFrom > grayTo
    } cases[] = {
        {1000, 800, 181, 280},
        {800, 800, 400, 0},
        {1200, 565, 80, 398}, // hi = 320: the gray line reaches row 80
        {1001, 801, 181, 280}, // odd edges round towards zero
    };
    for (const auto& c : cases) {
        Blank b;
        b.st.F1 = c.f1;
        b.st.F2 = c.f2;
        rec::DrawBandIndicator(b.st);
        // Row 80 stays unpainted unless the gray reaches it, which is why the loop below starts at
        // 81 in the other cases.
        if (c.grayFrom > 80) {
            EXPECT_EQ(b.At(19, 80), pic::kWhite) << c.f1 << "/" << c.f2;
        }
        for (int y = c.grayFrom == 80 ? 80 : 81; y <= 399; ++y) {
            const bool gray = y >= c.grayFrom && y <= c.grayTo;
            ASSERT_EQ(b.At(19, y), gray ? pic::kGray : pic::kBlack) << c.f1 << "/" << c.f2 << " row " << y;
        }
        EXPECT_EQ(b.At(18, 200), pic::kWhite);
        EXPECT_EQ(b.At(20, 200), pic::kWhite);
    }
}

TEST(SpectrogramTest, ColumnMarksGiveTheLevelCodeTheAnalysisReads)
{
    // The bar is d pixels high from row 399 upwards and turns yellow from d = 10. Yellow at rows
    // 390, 380 and 370 thus tells whether d reached 10, 20 and 30: with d = 19 the bar ends at row
    // 381, so only 390 is yellow. A negative d still paints one aqua pixel, while 0 paints none.
    const struct {
        int d;
        Colour bar;
        int barTop;             // highest bar row
        bool y390, y380, y370;  // yellow at the level rows
    } cases[] = {
        {9, pic::kAqua, 391, false, false, false},
        {10, pic::kYellow, 390, true, false, false},
        {19, pic::kYellow, 381, true, false, false},
        {20, pic::kYellow, 380, true, true, false},
        {30, pic::kYellow, 370, true, true, true},
        {0, pic::kAqua, 400, false, false, false},
        {-3, pic::kAqua, 399, false, false, false},
    };
    for (const auto& c : cases) {
        Blank b;
        b.st.ColumnX = 44;
        b.st.PeakPower.fill(100); // a spectrum under the marks
        rec::DrawBufferColumn(b.st);
        // Taken before the marks are drawn. All bins have the same power, so this one pixel stands
        // for the spectrum colour in every row checked.
        const Colour spectrum = b.At(44, 395);
        rec::DrawColumnMarks(b.st, c.d);
        for (int y = 360; y <= 399; ++y) {
            Colour want = y >= c.barTop ? c.bar : spectrum;
            // Level rows that the bar does not reach are gray, so they cannot be confused with a
            // yellow bar.
            if ((y == 390 || y == 380 || y == 370) && !(y >= c.barTop))
                want = pic::kGray;
            ASSERT_EQ(b.At(44, y), want) << "d " << c.d << " row " << y;
        }
        EXPECT_EQ(b.At(44, 390) == pic::kYellow, c.y390) << c.d;
        EXPECT_EQ(b.At(44, 380) == pic::kYellow, c.y380) << c.d;
        EXPECT_EQ(b.At(44, 370) == pic::kYellow, c.y370) << c.d;
        EXPECT_EQ(b.At(43, 399), pic::kWhite);
    }
}

TEST(SpectrogramTest, MeteorCountIsDrawnAndTheCountBoxClearsIt)
{
    Blank b;
    b.st.Image.brush = pic::kBlack;
    b.st.Image.font.colour = pic::kYellow;
    b.st.MeteorCount = 12;
    b.st.ColumnX = 60;
    rec::DrawColumnMarks(b.st, 5);
    EXPECT_TRUE(AnyIn(b.st.Image, 125, 25, 170, 38, pic::kYellow));  // "meteor"
    EXPECT_TRUE(AnyIn(b.st.Image, 140, 40, 160, 53, pic::kYellow));  // "12"
    rec::DrawCountBox(b.st);
    for (int y = 39; y <= 55; ++y)
        for (int x = 139; x <= 179; ++x) {
            // The white border around the box also shows that the count's own black background did
            // not spill past the area that DrawCountBox clears.
            const bool inBox = x >= 140 && x <= 178 && y >= 40 && y <= 54;
            if (inBox) {
                ASSERT_EQ(b.At(x, y), pic::kBlack) << x << "," << y;
            } else if (y > 38) {
                ASSERT_EQ(b.At(x, y), pic::kWhite) << x << "," << y;
            }
        }
}

TEST(SpectrogramTest, MinuteTickAndItsLabel)
{
    Blank b;
    b.st.Image.brush = pic::kBlack;
    b.st.Image.font = pic::Font{pic::kFixedFace, 8, pic::kYellow, false};
    b.st.ColumnX = 100;
    clk::FakeClock clock({2024, 3, 7, 13, 7, 2, 0});
    rec::DrawMinuteTick(b.st, clock);
    // Text size depends on the font, so the tick's start is measured instead of fixed.
    const int h = b.st.Image.TextHeight("1307"), w = b.st.Image.TextWidth("1307");
    // Without room between label and row 95 the loop below would be empty and prove nothing.
    ASSERT_LT(80 + h, 95);
    for (int y = 80 + h; y < 95; ++y)
        EXPECT_EQ(b.At(100, y), pic::kYellow) << y;
    EXPECT_EQ(b.At(100, 95), pic::kWhite);
    EXPECT_EQ(b.At(75, 80), pic::kBlack); // the label's box starts 25 to the left
    EXPECT_EQ(b.At(74, 80), pic::kWhite);
    EXPECT_TRUE(AnyIn(b.st.Image, 75, 80, 75 + w, 80 + h, pic::kYellow));
    EXPECT_EQ(b.At(75 + w, 80), pic::kWhite);
}

TEST(SpectrogramTest, ColumnFarPastTheRightEdgeDrawsNothing)
{
    Blank b;
    b.st.Image.brush = pic::kBlack;
    b.st.Image.font.colour = pic::kYellow;
    b.st.ColumnX = 30;
    // Drawing them beforehand means that the later call repaints the same pixels, so any
    // difference must come from the column.
    rec::DrawColumnMarks(b.st, 3); // the texts, which do not move with the column
    const std::vector<uint8_t> before = b.st.Image.Data();
    // The picture is 629 wide, so even the tick's label, which starts 25 to the left at 675, lies
    // outside. Comparing all the data would also reveal pixels that wrapped into another row.
    b.st.ColumnX = 700;
    b.st.PeakPower.fill(1e6);
    clk::FakeClock clock;
    rec::DrawBufferColumn(b.st);
    rec::DrawColumnMarks(b.st, 30);
    rec::DrawMinuteTick(b.st, clock);
    EXPECT_TRUE(b.st.Image.Data() == before);
}

TEST(SpectrogramTest, ImageNameIsPrefixThenYYMMDDhhmm)
{
    RecorderState st;
    clk::FakeClock clock({2024, 3, 7, 9, 5, 41, 500});
    st.ImageFolder = "C:\\Tarnek\\AB";
    // ImageFolder is put in front without a separator, so its last part begins the file name.
    // Seconds are cut off, not rounded: 9:05:41.5 gives 0905.
    EXPECT_EQ(rec::MakeImageFileName(st, clock), "C:\\Tarnek\\AB2403070905.png");
    st.ImageFolder = "";
    EXPECT_EQ(rec::MakeImageFileName(st, clock), "2403070905.png");
    clock.Set({2009, 12, 31, 23, 59, 59, 0});
    st.ImageFolder = "rec/XY01";
    EXPECT_EQ(rec::MakeImageFileName(st, clock), "rec/XY010912312359.png");
}

TEST(SpectrogramTest, SlotTextsShowTheNameAndTheStartWithDots)
{
    RecorderState st;
    st.Image = pic::Picture(rec::kImageWidth, rec::kImageHeight, pic::kBlack);
    st.Image.brush = pic::kBlack;
    st.Image.font = pic::Font{pic::kFixedFace, 8, pic::kYellow, false};
    st.ImageFileName = "AB2403070905.png";
    clk::FakeClock clock({2024, 3, 7, 9, 5, 41, 0});
    rec::DrawSlotTexts(st, clock);

    // The expected picture is painted separately with the same brush and font, so the comparison
    // also catches stray pixels anywhere else.
    pic::Picture want(rec::kImageWidth, rec::kImageHeight, pic::kBlack);
    want.brush = pic::kBlack;
    want.font = st.Image.font;
    want.TextOut(10, 20, "AB2403070905.png");
    want.TextOut(10, 40, "24.03.07 09:05");
    EXPECT_TRUE(st.Image.Data() == want.Data());
}

class FrameTest : public ::testing::Test {
protected:
    TempDir dir;
    RecorderState st;
    std::string header = dir.file("Header.txt");
};

TEST_F(FrameTest, DrawsTicksTextsAndSettlesTheFont)
{
    testing_support::WriteAll(header, "AB\r\nObserver: A. Name\r\nLocator JN18\r\nYagi 3 el.\r\n"
                                      "Receiver\r\nSoftware\r\n");
    rec::DrawFrame(st, header);
    const pic::Picture& p = st.Image;
    // Right-hand ticks, clear of the labels: majors x 624..627, minors 624..625.
    for (int y : {380, 330, 280, 230, 180, 130}) {
        // By the rule of the band rows, row 380 is k = 20 or 600 Hz, which fits its label "0.6",
        // and 50 rows are 100 Hz, so the majors run from 600 to 1100 Hz.
        for (int x = 624; x <= 627; ++x)
            EXPECT_EQ(p.Pixel(x, y), pic::kYellow) << x << "," << y;
        EXPECT_EQ(p.Pixel(628, y), pic::kBlack);
    }
    for (int y : {90, 140, 390}) {
        EXPECT_EQ(p.Pixel(625, y), pic::kYellow) << y;
        EXPECT_EQ(p.Pixel(626, y), pic::kBlack) << y;
        EXPECT_EQ(p.Pixel(16, y), pic::kYellow) << y;
        EXPECT_EQ(p.Pixel(17, y), pic::kYellow) << y;
        EXPECT_EQ(p.Pixel(18, y), pic::kBlack) << y;
    }
    EXPECT_EQ(p.Pixel(620, 385), pic::kBlack);
    EXPECT_TRUE(AnyIn(p, 0, 374, 14, 387, pic::kYellow));  // "0.6"
    EXPECT_TRUE(AnyIn(p, 0, 75, 25, 88, pic::kYellow));    // "kHz"
    EXPECT_TRUE(AnyIn(p, 10, 0, 120, 16, pic::kLime));     // title
    EXPECT_TRUE(AnyIn(p, 125, 3, 170, 15, pic::kLime));    // version
    // Header lines are 12 rows apart, and each window is only 10 rows high, so a neighbouring line
    // cannot stand in for a missing one.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(AnyIn(p, 180, 5 + 12 * i, 400, 15 + 12 * i, pic::kYellow)) << i;
    EXPECT_EQ(st.ImageFolder, "AB");
    EXPECT_EQ(st.HeaderTexts[4], "Software");
    // Every later text: fixed pitch, 8 points, yellow on black.
    EXPECT_EQ(p.font.name, pic::kFixedFace);
    EXPECT_EQ(p.font.size, 8);
    EXPECT_EQ(p.font.colour, pic::kYellow);
    EXPECT_EQ(p.brush, pic::kBlack);
}

TEST_F(FrameTest, MissingHeaderFileEndsTheFrameAfterTheTitle)
{
    // The title is painted before the header file is opened, so it must survive the error.
    EXPECT_THROW(rec::DrawFrame(st, dir.file("none.txt")), files::EInOutError);
    EXPECT_TRUE(AnyIn(st.Image, 10, 0, 120, 16, pic::kLime));
    EXPECT_FALSE(AnyIn(st.Image, 180, 17, 628, 79, pic::kYellow));
}

TEST_F(FrameTest, SavedImageReadsBackPixelForPixelAndReplacesTheFile)
{
    testing_support::WriteAll(header, "AB\r\nheader\r\n");
    rec::DrawFrame(st, header);
    clk::FakeClock clock({2024, 3, 7, 9, 5, 0, 0});
    // Has to follow DrawFrame, which sets ImageFolder from the first header line.
    st.ImageFolder = dir.path() + "/AB";
    st.ImageFileName = rec::MakeImageFileName(st, clock);
    rec::DrawSlotTexts(st, clock);
    // Powers from 80 to 316 cover colour levels 6 to 12, and x % 35 - 3 runs through -3 to 31, so
    // every kind of bar and level mark gets into the saved picture.
    for (int x = 20; x < 80; ++x) {
        st.ColumnX = x;
        st.PeakPower.fill(x * 4.0);
        rec::DrawBufferColumn(st);
        rec::DrawColumnMarks(st, x % 35 - 3);
        rec::DrawBandIndicator(st);
    }
    // An existing file at the target must be replaced whole; what remained of it would spoil the
    // PNG.
    testing_support::WriteAll(st.ImageFileName, "an older file");
    rec::SaveImageAsPng(st, st.ImageFileName);
    const pic::Picture back = png_io::ReadPng(st.ImageFileName);
    ASSERT_EQ(back.Width(), 629);
    ASSERT_EQ(back.Height(), 400);
    EXPECT_TRUE(back.Data() == st.Image.Data());
}

TEST_F(FrameTest, SaveIntoMissingFolderNamesTheFile)
{
    const std::string name = dir.file("nofolder/AB2403070905.png");
    try {
        rec::SaveImageAsPng(st, name);
        // Reached only if the save reports success. An exception of another type is not caught
        // below and fails the test too.
        FAIL() << "no error";
    } catch (const files::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
}

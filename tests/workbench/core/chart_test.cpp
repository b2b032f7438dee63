/*
 * Checks how a month of hourly counts is turned into colours, scale limits and two pictures: the
 * on-screen chart and the larger upload picture with station texts and a daily histogram. Most
 * picture tests draw into memory and then probe single pixels at cell borders and interiors, or
 * search a rectangle for a colour. Labels are compared with the same text drawn alone on white,
 * which also catches remains of older text. In the on-screen chart, DrawChartLabels puts down the
 * axis texts and DrawChart adds the cells, the legend and fresh scale labels.
 */
#include "workbench/core/chart.h"

#include "platform/png_io.h"
#include "workbench/core/program_folder.h"
#include "workbench/core/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <tuple>

using namespace dates;
using namespace month_table;
using namespace settings_files;

using chart::CountColour;
using pic::Colour;
using pic::Picture;

namespace {

// Does the region hold a pixel of colour c?
bool Holds(const Picture& p, int x1, int y1, int x2, int y2, Colour c)
{
    // The right and bottom bounds are exclusive, so two areas that share an edge value don't
    // overlap.
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (p.Pixel(x, y) == c)
                return true;
    return false;
}

// Compares pixel by pixel with exclusive right and bottom bounds. Both pictures have to cover the
// rectangle, as sizes aren't compared here.
bool SameRegion(const Picture& a, const Picture& b, int x1, int y1, int x2, int y2)
{
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (!(a.Pixel(x, y) == b.Pixel(x, y)))
                return false;
    return true;
}

// What `text` alone looks like in black at (x, y) on white, in a picture of p's size.
Picture TextAlone(const Picture& p, int x, int y, const std::string& text, int size = 8)
{
    // Using the same size as p lets SameRegion probe both pictures at the same coordinates.
    Picture t(p.Width(), p.Height(), pic::kWhite);
    t.font.size = size;
    t.TextOut(x, y, text);
    return t;
}

// The label strip right of the legend reads `text` at height y and nothing else.
void ExpectScaleLabel(const Picture& p, int y, const std::string& text)
{
    // The strip runs from x 340, just past the legend, to the right edge and is 13 rows high.
    // Comparing all of it means a leftover digit fails as surely as a wrong one.
    EXPECT_TRUE(SameRegion(p, TextAlone(p, 340, y, text), 340, y, p.Width(), y + 13)) << "label at y " << y;
}

StationRecord Station()
{
    StationRecord r;
    r.firstName = "Jean";
    r.name = "North_Hill";
    r.country = "France";
    r.city = "Lyon";
    r.longDeg = "004";
    r.longMin = "50";
    r.longSec = "07";
    // The blanks around the sign are deliberate: the station texts must still take it as a minus
    // and print East.
    r.longSign = " - ";
    r.latDeg = "045";
    r.latMin = "45";
    r.latSec = "00";
    r.latSign = "+";
    r.frequency = "143.050";
    r.antenna = "Yagi 5";
    r.azimuth = "45";
    r.elevation = "10";
    r.preAmplifier = "none";
    r.receiver = "FT-817";
    r.method = "Tarnek";
    r.remarks = "PC";
    return r;
}

DateWorkingSet Day(int year, int month, int day)
{
    DateWorkingSet d;
    d.TakeAll({year, month, day, 12, 30, 0, 0});
    return d;
}

// Offset 3 lies clear of the one-pixel border of an 8 by 8 cell, whose edges are offsets 0 and 7.
// Day 2 hour 0 is probed at (407 + 8 + 3, 15 + 3) = (418, 18).
Colour Inside8(const Picture& p, int day, int hour)
{
    return p.Pixel(407 + 8 * (day - 1) + 3, 15 + 8 * hour + 3);
}

} // namespace

// Below a third of the top, blue is full and green rises; in the middle band green is full while
// red rises and blue falls; from two thirds on, red is full and green falls. A count of -1 is
// black even when the top is 0 or negative, so that case has to be decided before the red ones.
TEST(CountColour, WorkedValuesAndEdges)
{
    const std::tuple<int32_t, int32_t, Colour> cases[] = {
        // the legend's scale
        {0, 23, {0, 67, 255}},
        {1, 23, {0, 80, 255}},
        {7, 23, {0, 227, 255}},
        {8, 23, {71, 255, 241}},
        {12, 23, {143, 255, 120}},
        {15, 23, {241, 255, 71}},
        {16, 23, {255, 227, 0}},
        {22, 23, {255, 80, 0}},
        {23, 23, pic::kRed},
        {10, 10, pic::kRed},
        {3, 10, {0, 223, 255}},
        {5, 10, {131, 255, 131}},
        {7, 10, {255, 223, 0}},
        {9, 10, {255, 100, 0}},
        // exactly a third and two thirds take the upper band
        {1, 3, {67, 255, 255}},
        {2, 3, {255, 255, 0}},
        // at or above the top, other negatives, and no positive top
        {24, 23, pic::kRed},
        {std::numeric_limits<int32_t>::max(), 23, pic::kRed},
        {-2, 23, pic::kRed},
        {std::numeric_limits<int32_t>::min(), 23, pic::kRed},
        {0, 0, pic::kRed},
        {5, -1, pic::kRed},
        {-1, 23, pic::kBlack},
        {-1, 0, pic::kBlack},
        {-1, -1, pic::kBlack},
    };
    for (const auto& [c, s, colour] : cases)
        EXPECT_EQ(CountColour(c, s), colour) << "count " << c << " top " << s;
}

// The scale top is the largest count but at least 1, so an all-missing or all-zero month still has
// a usable scale. The scroll range is twice the top and the position starts at the top itself.
TEST(ScaleTop, FromTheTable)
{
    MonthTable t;
    t.Fill(-1);
    auto s = chart::cherchmax(t);
    EXPECT_EQ(std::tie(s.scaleMax, s.scrollMaximum, s.scrollPosition), std::make_tuple(1, 2, 1));
    t.Fill(0);
    s = chart::cherchmax(t);
    EXPECT_EQ(std::tie(s.scaleMax, s.scrollMaximum, s.scrollPosition), std::make_tuple(1, 2, 1));
    // The largest counts sit in the last and first cells, which catches a scan that stops one day
    // or hour short.
    t.at(31, 23) = 40;
    t.at(1, 0) = 39;
    s = chart::cherchmax(t);
    EXPECT_EQ(std::tie(s.scaleMax, s.scrollMaximum, s.scrollPosition), std::make_tuple(40, 80, 40));
    // A saturated count keeps the scroll range inside 32 bits.
    t.at(5, 5) = std::numeric_limits<int32_t>::max();
    s = chart::cherchmax(t);
    EXPECT_EQ(s.scaleMax, std::numeric_limits<int32_t>::max());
    // Twice the top would overflow here, so the range stops at the 32-bit maximum.
    EXPECT_EQ(s.scrollMaximum, std::numeric_limits<int32_t>::max());
}

// The middle label is half the top: 9 gives 4.5 and shows "4", while 7 gives 3.5 and shows "4" as
// well. For -1 the result must read "0", not "-0".
TEST(ScaleTop, MiddleLabelRoundsHalvesToEven)
{
    const std::pair<int32_t, const char*> cases[] = {{9, "4"}, {7, "4"}, {5, "2"}, {1, "0"},
                                                     {0, "0"}, {-1, "0"}, {40, "20"}, {23, "12"}};
    for (const auto& [top, label] : cases)
        EXPECT_EQ(chart::MiddleScaleLabel(top), label) << top;
}

// Cells are 10 by 10 pixels with days running right from x 15 and hours running down from y 10.
TEST(OnScreenChart, CellsLegendBordersAndLabels)
{
    Picture p(chart::kChartWidth, chart::kChartHeight);
    chart::DrawChartLabels(p, -1);
    ExpectScaleLabel(p, 10, "0");
    ExpectScaleLabel(p, 128, "0");
    // The bottom label is the scale top itself, so the starting value of -1 shows as it is.
    ExpectScaleLabel(p, 238, "-1");

    MonthTable t;
    t.Fill(-1);
    t.at(1, 0) = 0;
    t.at(31, 23) = 10;
    t.at(15, 12) = 5;
    chart::DrawChart(p, t, 10);
    // Day 1 hour 0 covers 15..24 by 10..19, border black, inside the colour.
    EXPECT_EQ(p.Pixel(15, 10), pic::kBlack);
    EXPECT_EQ(p.Pixel(24, 19), pic::kBlack);
    EXPECT_EQ(p.Pixel(16, 11), (Colour{0, 67, 255}));
    EXPECT_EQ(p.Pixel(23, 18), (Colour{0, 67, 255}));
    EXPECT_EQ(p.Pixel(25, 11), pic::kBlack); // day 2's border: a missing hour is black throughout
    // Day 15 hour 12 has 14 columns and 12 rows before it, and the extra 5 reaches the middle of
    // the cell. Its count, 5 of 10, falls in the green band.
    EXPECT_EQ(p.Pixel(15 + 10 * 14 + 5, 10 + 10 * 12 + 5), (Colour{131, 255, 131}));
    EXPECT_EQ(p.Pixel(15 + 10 * 30 + 5, 10 + 10 * 23 + 5), pic::kRed);
    // The outer corner of day 31 hour 23: 15 + 300 + 9 = 324 and 10 + 230 + 9 = 249.
    EXPECT_EQ(p.Pixel(324, 249), pic::kBlack);
    // Legend 330..338: the whole scale of 23, blue at the top, red at the bottom.
    for (int h = 0; h < 24; ++h) {
        EXPECT_EQ(p.Pixel(334, 10 + 10 * h + 5), CountColour(h, 23)) << h;
        EXPECT_EQ(p.Pixel(330, 10 + 10 * h + 5), pic::kBlack);
        EXPECT_EQ(p.Pixel(338, 10 + 10 * h + 5), pic::kBlack);
    }
    EXPECT_EQ(p.Pixel(339, 15), pic::kWhite);
    ExpectScaleLabel(p, 10, "0");
    ExpectScaleLabel(p, 128, "5");
    ExpectScaleLabel(p, 238, "10");
    // The axis texts stay.
    EXPECT_TRUE(Holds(p, 1, 128, 14, 141, pic::kBlack));
}

// Draws over one picture with tops of 10000, 100 and 9, then demands that it equal a picture drawn
// once with 9. Without clearing the label area first, digits of "10000" would stay visible beside
// the "9".
TEST(OnScreenChart, AShrinkingLabelLeavesNoTrace)
{
    MonthTable t;
    Picture shrunk(chart::kChartWidth, chart::kChartHeight);
    chart::DrawChartLabels(shrunk, -1);
    chart::DrawChart(shrunk, t, 10000);
    chart::DrawChart(shrunk, t, 100);
    chart::DrawChart(shrunk, t, 9);
    Picture fresh(chart::kChartWidth, chart::kChartHeight);
    chart::DrawChartLabels(fresh, 9);
    chart::DrawChart(fresh, t, 9);
    EXPECT_TRUE(SameRegion(shrunk, fresh, 0, 0, shrunk.Width(), shrunk.Height()));
    ExpectScaleLabel(shrunk, 238, "9");
}

// A top of 0 or less must not lead to a division by it: counts turn red, missing hours stay black,
// and the labels show the top unchanged.
TEST(OnScreenChart, ScaleTopZeroOrNegativeColoursEveryCountRed)
{
    MonthTable t;
    t.at(2, 3) = -1;
    for (int32_t top : {0, -1}) {
        Picture p(chart::kChartWidth, chart::kChartHeight);
        chart::DrawChart(p, t, top);
        EXPECT_EQ(p.Pixel(20, 15), pic::kRed) << top;
        // The middle of day 2 hour 3, the one missing hour in the table.
        EXPECT_EQ(p.Pixel(30, 45), pic::kBlack) << top;
        ExpectScaleLabel(p, 128, "0");
        ExpectScaleLabel(p, 238, top == 0 ? "0" : "-1");
    }
}

// Each test gets a new fixture, so changes to the table or the station don't carry over from one
// test to the next.
class UploadPicture : public ::testing::Test {
protected:
    // The default top of 23 matches the legend's own scale, so a cell and the legend row with the
    // same count have the same colour.
    void Draw(const DateWorkingSet& date, int32_t scaleMax = 23)
    {
        chart::DrawUploadPicture(p, t, station, scaleMax, date, "http://www.zorl-network.example");
    }
    // An odd starting colour that the finished picture must not contain, which makes any unpainted
    // pixel easy to find.
    Picture p{chart::kUploadWidth, chart::kUploadHeight, Colour{1, 2, 3}};
    MonthTable t;
    StationRecord station = Station();
};

TEST_F(UploadPicture, HeaderChartLegendAndFooter)
{
    t.Fill(-1);
    // Hour h gets count h, so day 2 runs through the same 24 colours as the legend beside it, row
    // by row.
    for (int h = 0; h < 24; ++h)
        t.at(2, h) = h;
    Draw(Day(2011, 3, 5));
    EXPECT_FALSE(Holds(p, 0, 0, p.Width(), p.Height(), Colour{1, 2, 3})); // filled white all over
    EXPECT_TRUE(Holds(p, 3, 0, 60, 13, chart::kDesktopBackground));
    EXPECT_TRUE(Holds(p, 203, 30, 258, 43, chart::kDesktopBackground));
    EXPECT_TRUE(Holds(p, 60, 0, 200, 13, pic::kBlack));
    EXPECT_TRUE(Holds(p, 420, 207, 700, 220, pic::kRed));
    EXPECT_FALSE(Holds(p, 0, 0, 400, 220, pic::kRed));

    // 8 x 8 cells from x 407, y 15; black border, count colour inside.
    EXPECT_EQ(Inside8(p, 1, 0), pic::kBlack);
    EXPECT_EQ(p.Pixel(415, 15), pic::kBlack);
    EXPECT_EQ(p.Pixel(422, 22), pic::kBlack);
    EXPECT_EQ(p.Pixel(416, 16), CountColour(0, 23));
    EXPECT_EQ(p.Pixel(421, 21), CountColour(0, 23));
    for (int h = 0; h < 24; ++h) {
        EXPECT_EQ(Inside8(p, 2, h), CountColour(h, 23)) << h;
        EXPECT_EQ(p.Pixel(661, 15 + 8 * h + 4), CountColour(h, 23)) << h;
        EXPECT_EQ(p.Pixel(657, 15 + 8 * h + 4), pic::kBlack);
        EXPECT_EQ(p.Pixel(664, 15 + 8 * h + 4), pic::kBlack);
    }
    EXPECT_EQ(p.Pixel(654, 206), pic::kBlack); // day 31 hour 23, bottom-right border
    EXPECT_EQ(p.Pixel(655, 100), pic::kWhite);
    EXPECT_EQ(p.Pixel(665, 100), pic::kWhite);
    // Scale texts right of the legend.
    EXPECT_TRUE(SameRegion(p, TextAlone(p, 667, 108, "12", chart::kUploadFontSize), 667, 108, 700, 121));
    // The compared area stops at row 207, where the region searched for the red text begins.
    EXPECT_TRUE(SameRegion(p, TextAlone(p, 667, 195, "23", chart::kUploadFontSize), 667, 195, 700, 207));
}

// The degrees are printed as stored, here already three digits wide, followed by the degree byte
// and the joined minutes and seconds. The title uses the full month name, a day without a leading
// zero, and a blank at each end.
TEST_F(UploadPicture, StationTexts)
{
    EXPECT_EQ(chart::LongitudeText(station), "004\xB0" "5007 East");
    EXPECT_EQ(chart::LatitudeText(station), "045\xB0" "4500 North");
    station.longSign = "+";
    station.latSign = "-";
    EXPECT_EQ(chart::LongitudeText(station), "004\xB0" "5007 West");
    EXPECT_EQ(chart::LatitudeText(station), "045\xB0" "4500 South");
    EXPECT_EQ(chart::HistogramTitle(Day(2011, 3, 5)), " March 5 2011 ");
    EXPECT_EQ(chart::HistogramTitle(Day(2024, 12, 31)), " December 31 2024 ");
}

// The histogram shows the hours of the working date's day, scaled to that day's own maximum. Hour
// h owns ten pixels from x 120 + 10 * h, and its bar fills offsets 1 to 8.
TEST_F(UploadPicture, HistogramBarsDashesAndMaximum)
{
    t.Fill(-1);
    for (int h = 0; h < 24; ++h)
        t.at(4, h) = 99; // another day: never shown
    t.at(5, 0) = 10;
    t.at(5, 3) = 20; // the maximum, first at hour 3
    // The same maximum again at hour 7; the dashed line has to stop at hour 3, the first one.
    t.at(5, 7) = 20;
    t.at(5, 11) = 0;
    t.at(5, 12) = 1;
    Draw(Day(2011, 3, 5));

    // Frame 120..365 by 110..205, ticks below it.
    EXPECT_EQ(p.Pixel(365, 150), pic::kBlack);
    EXPECT_EQ(p.Pixel(366, 150), pic::kWhite);
    EXPECT_EQ(p.Pixel(200, 205), pic::kBlack);
    EXPECT_EQ(p.Pixel(125, 206), pic::kBlack);
    EXPECT_EQ(p.Pixel(125, 208), pic::kWhite);

    const Colour blue = pic::kBlue;
    // Hour 3 at the maximum: x 151..158, rows 120..204.
    EXPECT_EQ(p.Pixel(151, 120), blue);
    EXPECT_EQ(p.Pixel(158, 204), blue);
    EXPECT_EQ(p.Pixel(151, 119), pic::kWhite);
    EXPECT_EQ(p.Pixel(159, 150), pic::kWhite);
    EXPECT_EQ(p.Pixel(150, 150), pic::kWhite);
    // Hour 0, 10 of 20: 205 - 42.5 rounds to 162.
    EXPECT_EQ(chart::BarTop(10, 20), 162);
    EXPECT_EQ(p.Pixel(121, 162), blue);
    EXPECT_EQ(p.Pixel(121, 161), pic::kWhite);
    // Hour 12, 1 of 20: 200.75 rounds to 201.
    EXPECT_EQ(p.Pixel(245, 201), blue);
    EXPECT_EQ(p.Pixel(245, 200), pic::kWhite);
    // Hours of 0 and -1 get no bar; neither does day 4.
    EXPECT_EQ(p.Pixel(225, 204), pic::kWhite);
    EXPECT_EQ(p.Pixel(235, 204), pic::kWhite);
    EXPECT_EQ(p.Pixel(135, 204), pic::kWhite);

    // Dashes of 3 at y 120 from x 118 every 6 while x <= 150: the earlier maximum.
    for (int x : {118, 119, 124, 125, 126, 130, 136, 142, 148, 149, 150})
        EXPECT_EQ(p.Pixel(x, 120), pic::kBlack) << x;
    for (int x : {121, 122, 123, 127, 128, 129, 147, 160, 175, 190})
        EXPECT_EQ(p.Pixel(x, 120), pic::kWhite) << x;

    // "20" left of the frame at x 120 - 16.
    EXPECT_TRUE(Holds(p, 104, 110, 118, 123, pic::kBlack));
    EXPECT_FALSE(Holds(p, 90, 110, 104, 123, pic::kBlack));
    // The green title over the frame's top edge.
    EXPECT_TRUE(Holds(p, 200, 105, 300, 118, pic::kGreen));
    EXPECT_TRUE(Holds(p, 3, 170, 100, 183, blue));
}

// With no positive count the maximum is taken as 1, which avoids dividing by zero and gives the
// label "1". The line then ends at hour 0, x 120, so just the dash starting at 118 is drawn.
TEST_F(UploadPicture, ADayWithoutCountsHasNoBarsAndASingleDash)
{
    // The other days hold 7, so a histogram that looked beyond day 9 would show bars or a
    // different label.
    t.Fill(7);
    for (int h = 0; h < 24; ++h)
        t.at(9, h) = h % 2 ? 0 : -1;
    Draw(Day(2011, 3, 9));
    EXPECT_FALSE(Holds(p, 121, 110, 365, 205, pic::kBlue));
    EXPECT_EQ(p.Pixel(118, 120), pic::kBlack);
    EXPECT_EQ(p.Pixel(119, 120), pic::kBlack);
    for (int x = 121; x < 365; ++x)
        ASSERT_EQ(p.Pixel(x, 120), pic::kWhite) << x;
    // "1" at (112, 110).
    EXPECT_TRUE(SameRegion(p, TextAlone(p, 112, 110, "1", chart::kUploadFontSize), 104, 110, 118, 120));
}

TEST_F(UploadPicture, RendersForALook)
{
    // Not a check: a PNG of each picture for a person to look at, when asked for.
    const char* out = std::getenv("CHART_PNG_DIR");
    if (!out)
        GTEST_SKIP();
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h)
            t.at(d, h) = d > 20 ? -1 : (d * 7 + h * 13) % 60;
    Draw(Day(2011, 3, 5), 59);
    png_io::WritePng(p, std::string(out) + "/upload.png");
    Picture c(chart::kChartWidth, chart::kChartHeight);
    chart::DrawChartLabels(c, -1);
    chart::DrawChart(c, t, 59);
    png_io::WritePng(c, std::string(out) + "/chart.png");
}

// Month and day are padded to two digits in the daily name, so March 5 gives 20110305.
TEST(PictureNames, MonthAndDailyJpegAndMinutes)
{
    EXPECT_EQ(program_folder::MonthPicturePath("/obs", "NORTH_HILL", "03", "2011"), "/obs\\img\\NORTH_HILL_032011.jpg");
    EXPECT_EQ(program_folder::DailyPicturePath("/obs", "NORTH_HILL", 2011, 3, 5), "/obs\\img\\NORTH_HILL_20110305.jpg");
    EXPECT_EQ(program_folder::DailyPicturePath("/obs", "N", 2024, 12, 31), "/obs\\img\\N_20241231.jpg");
    EXPECT_EQ(program_folder::TempBitmapPath("/obs"), "/obs\\tempo.bmp");
    for (int m = 0; m < 60; ++m)
        EXPECT_EQ(chart::DailyPictureMinute(m), m >= 11 && m <= 58) << m;
    // The caption shows the picture's name without its folders, cut after the last backslash.
    EXPECT_EQ(chart::FtpFileCaption("N_032011zorl.TXT", "/obs\\img\\N_20110305.jpg"),
              "Files ready to Upload on ZORL server : N_032011zorl.TXT and N_20110305.jpg");
}

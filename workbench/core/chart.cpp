/*
 * Draws the month table as a coloured day-by-hour chart, on its own picture and inside the larger
 * upload picture with station texts and an hourly histogram. Colours depend on a scale maximum,
 * which cherchmax can derive from the table; CountColour turns each count into a colour against
 * it, and DrawCells lays out cells and legend for both pictures. DrawChartLabels whitens its whole
 * picture, so it has to run before DrawChart, which redraws only the cells, the legend and the
 * scale numbers. DrawMonthUploadPicture goes from a bulletin file to the finished upload picture.
 * The drawing functions share the picture's pen, brush and font, and each sets what it depends on
 * or inherits what the caller left.
 */
#include "workbench/core/chart.h"

#include "platform/files.h"
#include "platform/text.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace dates;
using namespace month_table;
using namespace settings_files;

namespace chart {

namespace {

// 255 e^(-|x - centre|), halves to even. x arrives in single precision; the rest is
// worked out in extended precision.
uint8_t Bell(float x, long double centre)
{
    // The exponent is never positive, so the result peaks at 255 on the centre and fits eight
    // bits.
    const long double v = 255.0L * std::exp(-std::fabs(static_cast<long double>(x) - centre));
    return static_cast<uint8_t>(text::RoundHalfEven(v));
}

struct Label {
    int x, y;
    const char* text;
};

void TextsAt(pic::Picture& p, std::initializer_list<Label> labels)
{
    for (const Label& l : labels)
        p.TextOut(l.x, l.y, l.text);
}

// The same count scale for every legend: the whole range from blue to red.
constexpr int32_t kLegendTop = 23;

// Where a grid of day columns and hour rows stands, and its legend column.
struct Grid {
    int left, top, cell;         // day 1 hour 0 at (left, top), square cells
    int legendLeft, legendRight; // the legend's rectangles span legendLeft..legendRight
};

// One rectangle per day and hour in the pen colour around the count's colour, and
// the legend of hours 0 to 23 on the whole scale.
void DrawCells(pic::Picture& p, const MonthTable& table, int32_t scaleMax, const Grid& g)
{
    for (int d = 1; d <= MonthTable::kDays; ++d)
        for (int h = 0; h < MonthTable::kHours; ++h) {
            // Counts above scaleMax are drawn in the same red as scaleMax itself.
            p.brush = CountColour(table.at(d, h), scaleMax);
            p.Rectangle(g.left + g.cell * (d - 1), g.top + g.cell * h, g.left + g.cell * d, g.top + g.cell * (h + 1));
        }
    for (int h = 0; h < MonthTable::kHours; ++h) {
        // The hour number serves as the count here, so row 0 shows the blue end and row 23, equal
        // to kLegendTop, pure red. The brush is left on that red, so a caller has to set it again
        // before drawing anything white.
        p.brush = CountColour(h, kLegendTop);
        p.Rectangle(g.legendLeft, g.top + g.cell * h, g.legendRight, g.top + g.cell * (h + 1));
    }
}

} // namespace

pic::Colour CountColour(int32_t count, int32_t scaleTop)
{
    // Tested first, so a missing hour is black even when the scale is zero or negative.
    if (count == MonthTable::kNoData)
        return pic::kBlack;
    // Keeps the division below away from a zero scale.
    if (scaleTop <= 0 || count < 0)
        return pic::kRed;
    // Maps 0..scaleTop onto 0..4, which puts the bell centres 4/3 and 8/3 at one third and two
    // thirds of the scale. With scaleTop 12, count 3 gives x = 1 and g1 = 183, so {0, 183, 255};
    // count 6 gives x = 2 and {131, 255, 131}; count 9 gives x = 3 and {255, 183, 0}.
    const float x = static_cast<float>(4.0 * count / scaleTop);
    const uint8_t g1 = Bell(x, 4.0L / 3.0L);
    const uint8_t g2 = Bell(x, 8.0L / 3.0L);
    // The thirds are compared as doubles, since integer division would move the limits of a scale
    // not divisible by three.
    const double c = count, s = scaleTop;
    if (c < s / 3.0)
        return {0, g1, 255};
    if (c < 2.0 * s / 3.0)
        return {g2, 255, g1};
    if (count < scaleTop)
        return {255, g2, 0};
    return pic::kRed;
}

ScaleSetting cherchmax(const MonthTable& table)
{
    // Starting from 0 leaves negative cells out of the maximum.
    int32_t m = 0;
    for (const auto& row : table.cells)
        for (int32_t v : row)
            m = std::max(m, v);
    // A month with no positive count still gets a scale of 1, so nothing divides by zero later.
    m = std::max(m, int32_t{1});
    // Doubled in 64 bits and then capped, because a bulletin cell can be as large as INT32_MAX.
    const int64_t twice = 2 * int64_t{m};
    return {m, static_cast<int32_t>(std::min<int64_t>(twice, std::numeric_limits<int32_t>::max())), m};
}

std::string MiddleScaleLabel(int32_t scaleMax)
{
    // Halves go to the even number: a maximum of 5 is labelled 2, a maximum of 7 is labelled 4.
    return text::IntToStr(text::RoundHalfEven(scaleMax / 2.0));
}

std::string EnglishMonthName(int month)
{
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

void DrawChartLabels(pic::Picture& p, int32_t scaleMax)
{
    p.font.size = 8;
    p.brush = pic::kWhite;
    // Wipes any chart already on the picture, cells included.
    p.FillRect(0, 0, p.Width(), p.Height());
    TextsAt(p, {{17, -2, "1   Days --->"},
                {154, -2, "15"},
                {314, -2, "31"},
                {-1, 40, "UT"},
                {1, 10, "0h"},
                {1, 68, "6h"},
                {1, 128, "12"},
                {1, 188, "18"},
                {1, 238, "23"},
                {340, 10, "0"}});
    p.TextOut(340, 128, MiddleScaleLabel(scaleMax));
    p.TextOut(340, 238, text::IntToStr(scaleMax));
}

void DrawChart(pic::Picture& p, const MonthTable& table, int32_t scaleMax)
{
    p.font.size = 8;
    p.font.colour = pic::kBlack;
    p.pen = pic::kBlack;
    p.brush = pic::kWhite;

    // The label strip is cleared first, so a shorter label leaves nothing of a
    // longer one beside it.
    const std::pair<int, std::string> labels[] = {
        {10, "0"}, {128, MiddleScaleLabel(scaleMax)}, {238, text::IntToStr(scaleMax)}};
    for (const auto& [y, label] : labels) {
        p.FillRect(340, y, p.Width(), y + p.TextHeight(label));
        p.TextOut(340, y, label);
    }

    // Day 31 hour 23 ends at (325, 250), just left of the legend at 330.
    DrawCells(p, table, scaleMax, {15, 10, 10, 330, 339});
    p.brush = pic::kWhite;
}

int BarTop(int32_t v, int32_t hMax)
{
    // hMax must be at least 1. A value equal to hMax gives exactly kBarBase - kBarHeight, and the
    // product is formed in floating point so a large count cannot overflow.
    return static_cast<int>(
        text::RoundHalfEven(static_cast<long double>(kBarBase) - static_cast<long double>(v) * kBarHeight / hMax));
}

std::string HistogramTitle(const DateWorkingSet& date)
{
    // A month outside 1..12 leaves the name empty, and the title then starts with two blanks.
    return " " + EnglishMonthName(date.CurMonth) + " " + text::IntToStr(date.CurDay) + " " + date.CurYearText + " ";
}

std::string LongitudeText(const StationRecord& s)
{
    // A "-" sign means east, as in the bulletin's observer block. Degrees appear as stored: "5"
    // stays "5" until ObserverBlock has put "005" into the record.
    return text::Trim(s.longDeg) + zorl::kDegreeSign + text::Trim(s.longMin) + text::Trim(s.longSec) +
           (text::Trim(s.longSign) == "-" ? " East" : " West");
}

std::string LatitudeText(const StationRecord& s)
{
    // A "-" sign means south; any other sign text, an empty one included, reads as north.
    return text::Trim(s.latDeg) + zorl::kDegreeSign + text::Trim(s.latMin) + text::Trim(s.latSec) +
           (text::Trim(s.latSign) == "-" ? " South" : " North");
}

void DrawUploadPicture(pic::Picture& p, const MonthTable& table, const StationRecord& station, int32_t scaleMax,
                       const DateWorkingSet& date, const std::string& networkWebAddress)
{
    p.font.size = kUploadFontSize;
    p.pen = pic::kWhite;
    p.brush = pic::kWhite;
    // Covers the whole upload area in white, so everything else has to be drawn after it.
    p.Rectangle(0, 0, kUploadWidth, kUploadHeight);

    // Station header.
    p.font.colour = kDesktopBackground;
    TextsAt(p, {{3, 0, "Observer   :"},
                {3, 15, "Country   :"},
                {3, 30, "City      :"},
                {203, 0, "Location  :"},
                {203, 30, "Frequency :"},
                {3, 45, "Antenna   :"},
                {3, 60, "RF preamp. :"},
                {203, 60, "Receiver :"},
                {3, 75, "Obs.Method :"},
                {3, 90, "Computer  :"}});
    p.font.colour = pic::kBlack;
    const std::string deg(1, zorl::kDegreeSign);
    p.TextOut(60, 0, station.firstName + " " + station.name);
    p.TextOut(60, 15, station.country);
    p.TextOut(60, 30, station.city);
    p.TextOut(260, 0, LongitudeText(station));
    p.TextOut(260, 15, LatitudeText(station));
    p.TextOut(260, 30, station.frequency);
    p.TextOut(60, 45, station.antenna + "       Az. : " + station.azimuth + deg + "  El. : " + station.elevation + deg);
    p.TextOut(60, 60, station.preAmplifier);
    p.TextOut(260, 60, station.receiver);
    p.TextOut(70, 75, station.method);
    p.TextOut(60, 90, station.remarks);

    // Axis and scale texts of the chart.
    TextsAt(p, {{407, 0, "1   Days --->"},
                {517, 0, "15"},
                {645, 0, "31"},
                {386, 13, "00h"},
                {386, 35, " UT"},
                {386, 60, "06h"},
                {386, 108, "12h"},
                {386, 155, "18h"},
                {386, 195, "23h"},
                {667, 13, "0"}});
    p.TextOut(667, 108, MiddleScaleLabel(scaleMax));
    p.TextOut(667, 195, text::IntToStr(scaleMax));

    p.font.colour = pic::kRed;
    p.TextOut(415, 207, " Orvane v 3.0 - " + networkWebAddress);

    // Day-by-hour chart, 8 x 8 cells, and its legend.
    p.pen = pic::kBlack;
    DrawCells(p, table, scaleMax, {407, 15, 8, 657, 665});

    // Hourly histogram of the PC's day, whatever month the table holds.
    p.pen = pic::kBlack;
    p.brush = pic::kWhite;
    // The white frame comes before the title, which starts five pixels above its top edge, and
    // before the bars, which it would otherwise paint over.
    p.Rectangle(120, 110, 366, 206);
    for (int i = 0; i <= 25; ++i)
        p.Line(115 + 10 * i, 206, 115 + 10 * i, 208);
    p.font.colour = pic::kGreen;
    p.TextOut(200, 105, HistogramTitle(date));
    p.font.colour = pic::kBlue;
    p.TextOut(3, 170, "Hourly count histogram");
    p.font.colour = pic::kBlack;
    TextsAt(p, {{112, 200, "0"},
                {121, 207, "0h"},
                {160, 207, "4h"},
                {200, 207, "8h"},
                {240, 207, "12h"},
                {280, 207, "16h"},
                {320, 207, "20h"},
                {360, 207, "24h"}});

    int32_t day[MonthTable::kHours];
    // A day outside the table makes all 24 hours missing instead of reading beyond the rows.
    const bool dayInTable = MonthTable::InTable(date.CurDay, 0);
    for (int h = 0; h < MonthTable::kHours; ++h)
        day[h] = dayInTable ? table.at(date.CurDay, h) : MonthTable::kNoData;
    // The strict comparison keeps the earliest hour when several share the maximum.
    int32_t hMax = 0;
    int hMaxHour = 0;
    for (int h = 0; h < MonthTable::kHours; ++h)
        if (day[h] > hMax) {
            hMax = day[h];
            hMaxHour = h;
        }
    // Without a positive count the maximum is shown as 1 with a single dash at x = 118, and no
    // bars follow.
    hMax = std::max(hMax, int32_t{1});

    // Dashes at the height of a full bar up to the first hour of the maximum, then the
    // maximum's text left of the frame at 8 pixels a character.
    p.pen = pic::kBlack;
    for (int x = 118; x <= 120 + 10 * hMaxHour; x += 6)
        p.Line(x, 120, x + 3, 120);
    const std::string hMaxText = text::IntToStr(hMax);
    // Moves the start left as the number grows: "42" begins at x = 104, "420" at x = 96.
    p.TextOut(120 - 8 * static_cast<int>(hMaxText.size()), 110, hMaxText);

    p.pen = pic::kBlue;
    p.brush = pic::kBlue;
    // Each hour takes 10 pixels, 8 of them bar: hour 0 spans 121 to 129, hour 23 spans 351 to 359.
    // Hours without a positive count get no bar.
    for (int h = 0; h < MonthTable::kHours; ++h)
        if (day[h] > 0)
            p.Rectangle(121 + 10 * h, kBarBase, 129 + 10 * h, BarTop(day[h], hMax));
    p.brush = pic::kWhite;
}

bool DrawMonthUploadPicture(pic::Picture& p, const std::string& bulletinPath, const std::string& mm,
                            const std::string& yyyy, const clk::LocalTime& now, const StationRecord& station,
                            const std::string& networkWebAddress)
{
    const int month = text::LenientInt(mm);
    const int year = text::LenientInt(yyyy);
    // Returns before touching the picture, so on false the caller still has what it held.
    if (month < 1 || month > 12 || year < 1 || !files::FileExists(bulletinPath))
        return false;
    MonthTable table;
    // ReadBulletin keeps the rows of days that no line names, so they must already be missing
    // rather than hold some other value.
    table.Fill(MonthTable::kNoData);
    zorl::ReadBulletin(bulletinPath, table);
    DateWorkingSet date;
    date.CurYear = static_cast<int16_t>(year);
    date.CurMonth = static_cast<int16_t>(month);
    const bool thisMonth = now.year == year && now.month == month;
    // The histogram shows today for the running month and the last day for any other month, such
    // as 29 for 02 and 2024.
    date.CurDay = static_cast<int16_t>(thisMonth ? now.day : clk::DaysInMonth(year, month));
    date.CurYearText = yyyy;
    DrawUploadPicture(p, table, station, cherchmax(table).scaleMax, date, networkWebAddress);
    return true;
}

std::string FtpFileCaption(const std::string& bulletinFileName, const std::string& pictureFileName)
{
    return "Files ready to Upload on ZORL server : " + files::ExtractFileName(bulletinFileName) + " and " +
           files::ExtractFileName(pictureFileName);
}

bool DailyPictureMinute(int minute)
{
    // Both ends are included: minutes 11 and 58 give true, 10 and 59 give false.
    return minute >= 11 && minute <= 58;
}

} // namespace chart

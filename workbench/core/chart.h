#pragma once
// The Tintgrid chart and the upload picture drawn from the month table, without
// widgets: the colour scale, the scale top taken from the data, the on-screen chart
// (371 x 251), the 700 x 220 upload picture, and the names of the month and daily
// JPEG.
#include "platform/picture.h"
#include "workbench/core/date_working_set.h"
#include "workbench/core/month_table.h"

#include <cstdint>
#include <string>

namespace settings_files {
struct StationRecord;
}

namespace chart {

inline constexpr int kChartWidth = 371, kChartHeight = 251;   // colorimg
inline constexpr int kUploadWidth = 700, kUploadHeight = 220; // ftp_img

// The header labels of the upload picture are in the desktop-background colour.
// This platform has no such system colour; the classic desktop teal stands for it.
inline constexpr pic::Colour kDesktopBackground{0, 128, 128};

// Text size of the upload picture. Its columns leave 57 pixels between a header
// label and its value, and 117 before the histogram's frame: room for the labels in
// DejaVu Sans at 7 points (9 pixels), not at 8, which would run under the values.
inline constexpr int kUploadFontSize = 7;

// Colour of a count on a scale topped at `scaleTop`: -1 is black; with a top of 0 or
// below, and for any other negative count, red; otherwise blue through cyan, light
// green and yellow to orange, and red from the top up.
pic::Colour CountColour(int32_t count, int32_t scaleTop);

// The scale top that a table sets and where it puts the scroll bar: m = the largest
// cell (from 0, at least 1); the scroll bar runs 0..2m at position m. The maximum is
// held at the 32-bit limit when 2m would pass it.
struct ScaleSetting {
    int32_t scaleMax = 1;
    int32_t scrollMaximum = 2;
    int32_t scrollPosition = 1;
};
ScaleSetting cherchmax(const month_table::MonthTable& table);

// The middle label of the scale: half the top, halves to the even neighbour.
std::string MiddleScaleLabel(int32_t scaleMax);

// "January".."December"; empty outside 1..12.
std::string EnglishMonthName(int month);

// The fixed texts of the on-screen chart drawn once at start-up on a white picture:
// the day and hour axis texts and the three scale labels of `scaleMax`.
void DrawChartLabels(pic::Picture& p, int32_t scaleMax);

// The on-screen chart onto a 371 x 251 picture that already holds the fixed axis
// texts: the three scale labels at x 340 (each clearing what a longer one left), the
// 31 x 24 cells of 10 x 10 pixels and the legend column. Nothing else is touched.
void DrawChart(pic::Picture& p, const month_table::MonthTable& table, int32_t scaleMax);

// The whole 700 x 220 upload picture: station header, day-by-hour chart with legend
// and scale, footer with the network's address, and the hourly histogram of day
// date.CurDay of the table titled with date.CurMonth and date.CurYearText.
void DrawUploadPicture(pic::Picture& p, const month_table::MonthTable& table, const settings_files::StationRecord& station, int32_t scaleMax,
                       const dates::DateWorkingSet& date, const std::string& networkWebAddress);

// The upload picture of the month mm/yyyy drawn from that month's bulletin at
// `bulletinPath` rather than from the table on show: the table as the bulletin holds
// it, its own scale top, and the histogram of today when `now` lies in that month,
// else of the month's last day. False, drawing nothing, when the bulletin does not
// exist or mm/yyyy name no month. Raises files::EInOutError when it cannot be read.
bool DrawMonthUploadPicture(pic::Picture& p, const std::string& bulletinPath, const std::string& mm,
                            const std::string& yyyy, const clk::LocalTime& now, const settings_files::StationRecord& station,
                            const std::string& networkWebAddress);

// The histogram's title: " " + month name + " " + day without leading zero + " " +
// year text + " " (" March 5 2011 ").
std::string HistogramTitle(const dates::DateWorkingSet& date);

// Histogram geometry the tests look at.
inline constexpr int kBarBase = 205;   // bars stand on this row (lowest pixel row 204)
inline constexpr int kBarHeight = 85;  // height of a bar at the day's maximum
// Top row of the bar of a count `v` (> 0) on a day whose maximum is `hMax` (>= 1).
int BarTop(int32_t v, int32_t hMax);

// The longitude and latitude texts of the header: trimmed degrees, the degree sign,
// trimmed minutes and seconds, then " East"/" West" or " South"/" North".
std::string LongitudeText(const settings_files::StationRecord& station);
std::string LatitudeText(const settings_files::StationRecord& station);

// Caption of ftp_file: the bare names of the bulletin and of the picture.
std::string FtpFileCaption(const std::string& bulletinFileName, const std::string& pictureFileName);

// Minutes in which the daily JPEG is written (11 to 58).
bool DailyPictureMinute(int minute);

} // namespace chart

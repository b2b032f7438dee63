#pragma once
// The ZORL bulletin: a 49-line 8-bit text file (CR LF) in the folder zorl holding the
// month table. Line 1 is the title, lines 2 to 32 the day lines of days 1 to 31 (all
// 31, days the month lacks included), lines 33 to 49 the observer block. Two cell
// layouts exist: the "save" layout of the bulletin save and the "pad4" layout of the
// threshold step; the reader takes both.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workbench/core/month_table.h"

namespace settings_files {
struct StationRecord;
}
namespace files {
class TextWriter;
}

namespace zorl {

using DayRow = std::array<int32_t, month_table::MonthTable::kHours>;
// A row of the pad4 layout: an hour without a value is missing.
using Pad4Row = std::array<std::optional<int32_t>, month_table::MonthTable::kHours>;

enum class CellLayout {
    Save, // 7 -> " 7  ", 42 -> " 42 ", 420 -> "420 "
    Pad4, // 7 -> "  7 ", 42 -> "  42", 420 -> " 420"
};

inline constexpr const char* kMissingCell = "??? ";
inline constexpr char kDegreeSign = '\xB0'; // Windows-1252

// The month text of a save: the month picker's text, "0" put in front of a single
// digit "1" to "9"; anything else as it stands.
std::string SaveMonthText(const std::string& monthPicker);

// "jan" to "dec" for 1 to 12, empty otherwise.
std::string MonthWord(int month);
// The title's month: the word of a month text that reads (leniently) as 1 to 12,
// otherwise the month text itself.
std::string TitleMonth(const std::string& monthText);
// titleMonth + "| 00h| 01h| ... 23h|" (124 characters with a three-letter month).
std::string TitleLine(const std::string& titleMonth);

// One cell, without its closing "|". In the save layout a negative value is missing
// ("??? "); the pad4 layout writes every value, its sign included, as a number
// ("-5" -> "  -5"). A text of four characters or more stands alone, so a cell can be
// wider than four characters.
std::string Cell(int32_t value, CellLayout layout);
// " " + DD + "|" then each hour's cell followed by "|".
std::string DayLine(int day, const DayRow& row, CellLayout layout);
// The same in the pad4 layout, "??? " for each hour without a value.
std::string Pad4DayLine(int day, const Pad4Row& row);

// The 17 lines of the observer block. Normalises the longitude and latitude degrees
// to three digits and stores them back into the record, so later files and the
// settings file see the same forms.
std::vector<std::string> ObserverBlock(settings_files::StationRecord& record);
void WriteObserverBlock(files::TextWriter& file, settings_files::StationRecord& record);

// Writes a whole bulletin in the save layout to `path`: the title of `monthText`, the
// 31 day lines of `table`, the observer block. The lines go to a new file that
// replaces the old one only once complete, so a failure keeps the previous bulletin
// whole. Raises files::EInOutError.
void WriteBulletin(const std::string& path, const std::string& monthText, const month_table::MonthTable& table,
                   settings_files::StationRecord& record);

// Reads a bulletin of either layout into `table`: the title is skipped, the next 31
// lines are taken (past the end of the file they read empty), and each line whose day
// field reads as 1 to 31 replaces that day's row; a later line of the same day wins.
// Rows of days no line names keep their values; the observer block is not read.
// Raises files::EInOutError before changing anything when the file cannot be opened.
void ReadBulletin(const std::string& path, month_table::MonthTable& table);

// The month and year found in a path: the six characters MM + YYYY of each month 1 to
// 12 (outer) and year 1993 to 2100 (inner) are searched anywhere in it, and the last
// hit stands (the highest month found, then its highest year). Nothing when no group
// occurs.
struct MonthYear {
    std::string month; // "01".."12"
    std::string year;  // "1993".."2100"
};
std::optional<MonthYear> FindMonthInPath(const std::string& path);

} // namespace zorl

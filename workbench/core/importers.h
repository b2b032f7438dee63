#pragma once
// Importers of the count files of the four outside detection programs: MAnalyzer
// "mhdata" logs, Meteor MSD day files, Spectrum Lab month files and Meteor v 8 day
// files. Each one lets pending window messages run, sets every cell of the table to
// -1, then reads its file(s) line by line and writes the counts of the wanted month
// into the cells the lines name; lines naming no cell (day outside 1..31, hour outside
// 0..23) are skipped and a later line for a cell replaces an earlier one. Numbers are
// read leniently (text::LenientInt); bad text never raises.
//
// The table is written in place, so after an I/O error it holds what was read up to
// the failing line, and the progress position keeps its last value.
#include <functional>
#include <string>

#include "workbench/core/month_table.h"

namespace importers {

// What an import needs of the window: the message pump, run once before the table is
// cleared, and the progress bar (range 0..100), stepped before each line is read and
// set back to 0 at the end. Every member may be left empty.
struct Hooks {
    std::function<void()> pump;
    std::function<int()> position;     // the bar's position; taken as 0 when empty
    std::function<void(int)> progress; // sets the bar's position
};

// MAnalyzer "mhdata" log: characters 1-4 of a line are the year, 5-6 the month, 7-8
// the day, 9-10 the hour; lines of another year or month than curYear/curMonth are
// skipped; the count is the whole trimmed text after the last "," (the whole line when
// it has none). Progress +25 per line, back to 0 at 100.
// Raises files::EInOutError when sourcePath cannot be opened or read.
void ImportMhdata(const std::string& sourcePath, int curYear, int curMonth, month_table::MonthTable& table,
                  const Hooks& hooks = {});

// Spectrum Lab month file: as the MAnalyzer log, but the count is the trimmed text of
// at most 6 characters after the last "," (the first 6 characters of a line without
// one). Progress +1 per line, back to 0 at 100.
// Raises files::EInOutError when sourcePath cannot be opened or read.
void ImportSpectrumLab(const std::string& sourcePath, int curYear, int curMonth, month_table::MonthTable& table,
                       const Hooks& hooks = {});

// Name of the Meteor MSD day file of `day`: distantDir + "\" + D + "-" + M + "-" +
// (year - 2000) + ".hor", all plain decimal numbers (5 March 2005: 5-3-5.hor).
std::string MsdDayFilePath(const std::string& distantDir, int day, int curYear, int curMonth);

// Meteor MSD: the day files of days 1..31 of curMonth/curYear in distantDir. Line k
// (from 0) of a day file holds hour k, its count the trimmed text after the last "|"
// (the whole line without one); only the first 24 lines count. A missing day file
// leaves its day at -1 without a message. Progress +25 per line, back to 0 at 100.
// Returns the path of the day-31 file, which the caller keeps as its SourcePath.
// Raises files::EInOutError when a day file that exists cannot be read.
std::string ImportMsd(const std::string& distantDir, int curYear, int curMonth, month_table::MonthTable& table,
                      const Hooks& hooks = {});

// The Spectrum Lab month file that the live tick reads: distantDir + "/ZORL-" + YYYY +
// MM + ".dat".
std::string SpectrumLabMonthFilePath(const std::string& distantDir, const std::string& curYearText,
                                     const std::string& curMonthText);

// The Meteor v 8 day stamp DDMMYYYY and the day file of that stamp in distantDir
// (distantDir + "/" + DDMMYYYY + ".sta").
std::string MeteorDayStamp(const std::string& curDayText, const std::string& curMonthText,
                           const std::string& curYearText);
std::string MeteorV8DayFilePath(const std::string& distantDir, const std::string& meteorDayStamp);

// Meteor v 8 day file: the stamp's characters 1-2 are the day, 3-4 the month, 5-8 the
// year. Unless the stamp lies in curMonth/curYear (and its day in 1..31) the file is
// not opened and the table stays all -1. Otherwise characters 1-2 of each line are the
// hour and the count is the trimmed text of at most 6 characters after the last ";"
// (the first 6 characters of a line without one); counts go to the stamp's day only.
// Progress +1 per line, back to 0 at 100.
// Raises files::EInOutError when the stamp is of the current month and sourcePath
// cannot be opened or read.
void ImportMeteorV8(const std::string& sourcePath, const std::string& meteorDayStamp, int curYear, int curMonth,
                    month_table::MonthTable& table, const Hooks& hooks = {});

} // namespace importers

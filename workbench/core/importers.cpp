#include "workbench/core/importers.h"

#include "platform/files.h"
#include "platform/text.h"

using namespace month_table;

namespace importers {

namespace {

// Characters first..first+count-1 of s (counting from 1), cut at its end.
std::string Chars(const std::string& s, std::size_t first, std::size_t count)
{
    if (first < 1 || first > s.size())
        return {};
    return s.substr(first - 1, count);
}

// The count of a line: the text after the last `sep` (the whole line when there is
// none), cut to `maxChars`, trimmed, read leniently. A count beyond the signed 32-bit
// range saturates at INT32_MAX, so it never wraps to a negative value that would read
// as "no data".
int32_t CountAfterLast(const std::string& line, char sep, std::size_t maxChars = std::string::npos)
{
    const std::size_t pos = text::LastPos(line, sep);
    const std::size_t start = pos == std::string::npos ? 0 : pos + 1;
    return text::LenientInt(text::Trim(line.substr(start, maxChars)));
}

// The progress bar as the importers step it: before each line the position grows by
// the step and falls back to 0 at 100. The position is read from the bar each time,
// because a handler run by the pump may have moved it.
class Progress {
public:
    Progress(const Hooks& hooks, int step) : hooks_(hooks), step_(step) {}

    void Step()
    {
        int pos = (hooks_.position ? hooks_.position() : last_) + step_;
        if (pos >= 100)
            pos = 0;
        Set(pos);
    }
    void Reset() { Set(0); }

private:
    void Set(int pos)
    {
        last_ = pos;
        if (hooks_.progress)
            hooks_.progress(pos);
    }

    const Hooks& hooks_;
    int step_;
    int last_ = 0;
};

void BeginImport(const Hooks& hooks, MonthTable& table)
{
    // The pump runs before the clear: a handler it dispatches sees the table as it was.
    if (hooks.pump)
        hooks.pump();
    table.Fill(MonthTable::kNoData);
}

// Reads every line of `path` to the end, stepping the bar before each one.
// Raises files::EInOutError when the file cannot be opened or read.
template <typename OnLine>
void ReadLines(const std::string& path, Progress& progress, OnLine onLine)
{
    files::TextReader reader(path);
    while (!reader.Eof()) {
        progress.Step();
        onLine(reader.ReadLine());
    }
    reader.Close();
}

// The MAnalyzer and Spectrum Lab line: YYYYMMDDHH in characters 1-10, the count after
// the last ",".
void ImportDatedLines(const std::string& sourcePath, int curYear, int curMonth, MonthTable& table,
                      const Hooks& hooks, std::size_t countChars, int progressStep)
{
    BeginImport(hooks, table);
    Progress progress(hooks, progressStep);
    ReadLines(sourcePath, progress, [&](const std::string& line) {
        const int year = text::LenientInt(Chars(line, 1, 4));
        const int month = text::LenientInt(Chars(line, 5, 2));
        const int day = text::LenientInt(Chars(line, 7, 2));
        const int hour = text::LenientInt(Chars(line, 9, 2));
        if (year != curYear || month != curMonth || !MonthTable::InTable(day, hour))
            return;
        table.at(day, hour) = CountAfterLast(line, ',', countChars);
    });
    progress.Reset();
}

} // namespace

void ImportMhdata(const std::string& sourcePath, int curYear, int curMonth, MonthTable& table, const Hooks& hooks)
{
    ImportDatedLines(sourcePath, curYear, curMonth, table, hooks, std::string::npos, 25);
}

void ImportSpectrumLab(const std::string& sourcePath, int curYear, int curMonth, MonthTable& table,
                       const Hooks& hooks)
{
    ImportDatedLines(sourcePath, curYear, curMonth, table, hooks, 6, 1);
}

std::string MsdDayFilePath(const std::string& distantDir, int day, int curYear, int curMonth)
{
    return distantDir + "\\" + text::IntToStr(day) + "-" + text::IntToStr(curMonth) + "-" +
           text::IntToStr(curYear - 2000) + ".hor";
}

std::string ImportMsd(const std::string& distantDir, int curYear, int curMonth, MonthTable& table,
                      const Hooks& hooks)
{
    BeginImport(hooks, table);
    Progress progress(hooks, 25);
    std::string path;
    for (int day = 1; day <= MonthTable::kDays; ++day) {
        path = MsdDayFilePath(distantDir, day, curYear, curMonth);
        if (!files::FileExists(path))
            continue;
        // The lines carry no date: line k holds hour k.
        int hour = 0;
        ReadLines(path, progress, [&](const std::string& line) {
            if (hour < MonthTable::kHours)
                table.at(day, hour) = CountAfterLast(line, '|');
            ++hour;
        });
    }
    progress.Reset();
    return path;
}

std::string SpectrumLabMonthFilePath(const std::string& distantDir, const std::string& curYearText,
                                     const std::string& curMonthText)
{
    return distantDir + "/ZORL-" + curYearText + curMonthText + ".dat";
}

std::string MeteorDayStamp(const std::string& curDayText, const std::string& curMonthText,
                           const std::string& curYearText)
{
    return curDayText + curMonthText + curYearText;
}

std::string MeteorV8DayFilePath(const std::string& distantDir, const std::string& meteorDayStamp)
{
    return distantDir + "/" + meteorDayStamp + ".sta";
}

void ImportMeteorV8(const std::string& sourcePath, const std::string& meteorDayStamp, int curYear, int curMonth,
                    MonthTable& table, const Hooks& hooks)
{
    BeginImport(hooks, table);
    Progress progress(hooks, 1);
    const int year = text::LenientInt(Chars(meteorDayStamp, 5, 4));
    const int month = text::LenientInt(Chars(meteorDayStamp, 3, 2));
    const int day = text::LenientInt(Chars(meteorDayStamp, 1, 2));
    if (year == curYear && month == curMonth && day >= 1 && day <= MonthTable::kDays) {
        ReadLines(sourcePath, progress, [&](const std::string& line) {
            // A header line reads as hour 0; a later line for hour 0 replaces its count.
            const int hour = text::LenientInt(Chars(line, 1, 2));
            if (MonthTable::InTable(day, hour))
                table.at(day, hour) = CountAfterLast(line, ';', 6);
        });
    }
    progress.Reset();
}

} // namespace importers

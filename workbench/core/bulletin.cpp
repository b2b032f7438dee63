#include "workbench/core/bulletin.h"

#include "platform/files.h"
#include "platform/text.h"
#include "workbench/core/observer.h"
#include "workbench/core/settings.h"

using namespace month_table;
using namespace observer;
using namespace settings_files;

namespace zorl {

namespace {

constexpr const char* kSoftwareName = "Orvane v 3.0";

// Degrees of the observer block: the trimmed text read leniently, brought to three
// digits in front of the number's own text (5 -> 005, -5 -> 00-5).
std::string BlockDegrees(const std::string& stored)
{
    return FormatPositionField(text::Trim(stored), true);
}

// One cell of a bulletin line: "???" and a cell with no characters are missing, any
// other text reads by the lenient rule (blanks only give 0, "12ab" gives 12). A number
// beyond 32 bits saturates at INT32_MAX (INT32_MIN for a huge negative one, which a
// later save writes as missing, as any negative count).
int32_t CellValue(const std::string& cell)
{
    if (cell.empty())
        return MonthTable::kNoData;
    const std::string t = text::Trim(cell);
    if (t == "???")
        return MonthTable::kNoData;
    return text::LenientInt(t);
}

// Applies one day line to the table; a day field outside 1..31 changes nothing, so no
// line can reach outside the table.
void ApplyDayLine(const std::string& line, MonthTable& table)
{
    const std::size_t bar = line.find('|');
    const int32_t day = text::LenientInt(text::Trim(bar == std::string::npos ? std::string() : line.substr(0, bar)));
    std::size_t pos = bar == std::string::npos ? 0 : bar + 1;

    DayRow row;
    for (int h = 0; h < MonthTable::kHours; ++h) {
        const std::size_t next = line.find('|', pos);
        if (next == std::string::npos) {
            row[h] = CellValue(std::string());
            continue;
        }
        row[h] = CellValue(line.substr(pos, next - pos));
        pos = next + 1;
    }
    if (day >= 1 && day <= MonthTable::kDays)
        table.cells[day - 1] = row;
}

} // namespace

std::string SaveMonthText(const std::string& monthPicker)
{
    if (monthPicker.size() == 1 && monthPicker[0] >= '1' && monthPicker[0] <= '9')
        return "0" + monthPicker;
    return monthPicker;
}

std::string MonthWord(int month)
{
    static const char* const kWords[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                           "jul", "aug", "sep", "oct", "nov", "dec"};
    return month >= 1 && month <= 12 ? kWords[month - 1] : "";
}

std::string TitleMonth(const std::string& monthText)
{
    const std::string word = MonthWord(text::LenientInt(monthText));
    return word.empty() ? monthText : word;
}

std::string TitleLine(const std::string& titleMonth)
{
    std::string line = titleMonth + "|";
    for (int h = 0; h < MonthTable::kHours; ++h)
        line += " " + text::TwoDigits(h) + "h|";
    return line;
}

std::string Cell(int32_t value, CellLayout layout)
{
    if (value < 0 && layout == CellLayout::Save)
        return kMissingCell;
    const std::string digits = text::IntToStr(value);
    if (digits.size() >= 4)
        return digits;
    // Save layout: one blank in front of one or two digits. Pad4: two blanks in front
    // of one or two characters, one in front of three. The rest of the four goes behind.
    std::size_t front = digits.size() < 3 ? 1 : 0;
    if (layout == CellLayout::Pad4)
        front = digits.size() < 3 ? 2 : 1;
    return std::string(front, ' ') + digits + std::string(4 - front - digits.size(), ' ');
}

namespace {

// " DD|" and each hour's cell followed by "|".
template <class Row, class CellOf>
std::string JoinDayLine(int day, const Row& row, CellOf cellOf)
{
    std::string line = " " + text::TwoDigits(day) + "|";
    for (const auto& v : row)
        line += cellOf(v) + "|";
    return line;
}

} // namespace

std::string DayLine(int day, const DayRow& row, CellLayout layout)
{
    return JoinDayLine(day, row, [layout](int32_t v) { return Cell(v, layout); });
}

std::string Pad4DayLine(int day, const Pad4Row& row)
{
    return JoinDayLine(day, row, [](const std::optional<int32_t>& v) {
        return v ? Cell(*v, CellLayout::Pad4) : std::string(kMissingCell);
    });
}

std::vector<std::string> ObserverBlock(StationRecord& r)
{
    r.longDeg = BlockDegrees(r.longDeg);
    r.latDeg = BlockDegrees(r.latDeg);
    const std::string east = text::Trim(r.longSign) == "-" ? " E" : " W";
    const std::string south = text::Trim(r.latSign) == "-" ? " S" : " N";
    return {
        "[Observer]" + r.firstName + " " + r.fileName,
        "[Country]" + r.country,
        "[City]" + r.city,
        "[Longitude]" + r.longDeg + kDegreeSign + r.longMin + r.longSec + east,
        "[Latitude ]" + r.latDeg + kDegreeSign + r.latMin + r.latSec + south,
        "[Longitude GMAP]" + r.longitudeMap,
        "[Latitude GMAP]" + r.latitudeMap,
        "[Frequencies]" + r.frequency,
        "[Antenna]" + r.antenna,
        "[Azimut Antenna]" + r.azimuth,
        "[Elevation Antenna]" + r.elevation,
        "[Pre-Amplifier]" + r.preAmplifier,
        "[Receiver]" + r.receiver,
        "[Observing Method]" + r.method,
        "[Remarks]" + r.remarks,
        std::string("[Soft FTP]") + kSoftwareName,
        "[E]" + r.emailScrambled,
    };
}

void WriteObserverBlock(files::TextWriter& file, StationRecord& record)
{
    for (const std::string& line : ObserverBlock(record))
        file.WriteLine(line);
}

void WriteBulletin(const std::string& path, const std::string& monthText, const MonthTable& table,
                   StationRecord& record)
{
    files::TextWriter w(path);
    w.WriteLine(TitleLine(TitleMonth(monthText)));
    for (int d = 1; d <= MonthTable::kDays; ++d)
        w.WriteLine(DayLine(d, table.cells[d - 1], CellLayout::Save));
    WriteObserverBlock(w, record);
    w.Close();
}

void ReadBulletin(const std::string& path, MonthTable& table)
{
    files::TextReader r(path);
    r.ReadLine(); // the title is never checked
    for (int i = 0; i < MonthTable::kDays; ++i)
        ApplyDayLine(r.ReadLine(), table);
    r.Close();
}

std::optional<MonthYear> FindMonthInPath(const std::string& path)
{
    std::optional<MonthYear> hit;
    for (int m = 1; m <= 12; ++m) {
        for (int y = 1993; y <= 2100; ++y) {
            const std::string mm = text::TwoDigits(m);
            const std::string yyyy = text::IntToStr(y);
            if (path.find(mm + yyyy) != std::string::npos)
                hit = MonthYear{mm, yyyy};
        }
    }
    return hit;
}

} // namespace zorl

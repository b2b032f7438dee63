/*
 * Rebuilds one month's seven text files from up to 31 day files. WriteThresholdFiles opens all
 * seven writers first, then goes day by day: ReadDayFile adds a day's lines up into hourly sums,
 * those become seven rows of 24 cells, and each row goes to its own writer. One index ties
 * everything together: position k in kSuffixes, in the sums, in the rows and in kMethodTexts means
 * the same series, with 6 for the bulletin. Trailers follow the last day, and closing comes at the
 * very end.
 */
#include "workbench/core/threshold.h"

#include "platform/files.h"
#include "platform/text.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/settings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

using namespace settings_files;

namespace threshold {

namespace {

constexpr int kMaxDayLines = 150;

// Same order as the first six entries of kSuffixes. WriteTrailer joins the text to the station's
// method without a separator.
const char* const kMethodTexts[6] = {"10dB Count Datas",  "20dB Count Datas",  "30dB Count Datas",
                                     "10dB Length Datas", "20dB Length Datas", "30dB Length Datas"};

// Seven fields split at TABs, each trimmed; the seventh is all the rest of the line.
std::array<std::string, 7> Fields(const std::string& line)
{
    std::array<std::string, 7> f;
    std::size_t pos = 0;
    for (int i = 0; i < 7; ++i) {
        // A position past the end means the line is used up, and substr would throw there. A
        // position equal to the size is still valid: it is the empty field after a closing TAB.
        // "07:10", TAB, "?" fills f[0] and f[1] and leaves the other five empty.
        if (pos > line.size())
            break;
        const std::size_t tab = i < 6 ? line.find('\t', pos) : std::string::npos;
        f[i] = text::Trim(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
        pos = tab == std::string::npos ? line.size() + 1 : tab + 1;
    }
    return f;
}

// An hourly sum as a cell value; sums beyond 32 bits stay at the largest count of
// their sign.
int32_t CellValue(int64_t sum)
{
    // The clamp works in 64 bits, before the narrowing, so a sum of 3000000000 becomes 2147483647
    // and does not wrap to a negative count.
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void WriteTrailer(files::TextWriter& w, const StationRecord& r, const char* methodText)
{
    const std::string deg(1, zorl::kDegreeSign);
    w.WriteLine("[Observer]" + r.fileName);
    w.WriteLine("[Country]" + r.country);
    w.WriteLine("[City]" + r.city);
    w.WriteLine("[Longitude]" + r.longDeg + deg + r.longMin + r.longSec);
    w.WriteLine("[Latitude]" + r.latDeg + deg + r.latMin + r.latSec);
    w.WriteLine("[Frequencies]" + r.frequency);
    w.WriteLine("[Antenna]" + r.antenna);
    w.WriteLine("[Azimut Antenna]" + r.azimuth);
    w.WriteLine("[Elevation Antenna]" + r.elevation);
    w.WriteLine("[Pre-Amplifier]" + r.preAmplifier);
    w.WriteLine("[Receiver]" + r.receiver);
    w.WriteLine("[Observing Method]" + r.method + methodText);
    w.WriteLine("[Remarks]" + r.remarks);
}

} // namespace

DaySums ReadDayFile(const std::string& path)
{
    DaySums d;
    files::TextReader r(path);
    r.ReadLine();
    // Lines dropped below for their hour count toward the limit too.
    for (int n = 0; n < kMaxDayLines && !r.Eof(); ++n) {
        const auto f = Fields(r.ReadLine());
        // The hour is the first two characters of the first field, 7 for "07:10". The range check
        // must stay ahead of the sums, as the hour indexes arrays of 24.
        const int32_t hour = text::LenientInt(f[0].substr(0, 2));
        if (hour < 0 || hour > 23)
            continue;
        // Only the first value column tells a missing slot. The line is still added to the sums
        // below.
        if (f[1] == "?")
            ++d.missing[hour];
        for (int k = 0; k < 6; ++k)
            d.sums[k][hour] += text::LenientInt(f[k + 1]);
    }
    return d;
}

void WriteThresholdFiles(const std::string& programDir, const std::string& monthText, int32_t imageYear,
                         StationRecord& record)
{
    const std::string yyyy = text::IntToStr(imageYear);
    const std::string word = zorl::MonthWord(text::LenientInt(monthText));
    const std::string title = zorl::TitleLine(zorl::TitleMonth(monthText));

    std::vector<std::unique_ptr<files::TextWriter>> out;
    for (const char* suffix : kSuffixes) {
        out.push_back(std::make_unique<files::TextWriter>(programDir + "/zorl/" + record.fileName + "_" + monthText +
                                                          yyyy + suffix));
        out.back()->WriteLine(title);
    }

    // Each month gets 31 rows; in a 30-day month, row 31 stays missing unless a day file of that
    // name exists.
    for (int day = 1; day <= 31; ++day) {
        const std::string dayPath =
            programDir + "/data/" + record.fileName + "_" + word + text::TwoDigits(day) + yyyy + ".dat";
        // A day without its file is missing in every hour; a sum is written whatever
        // its sign, so only the missing-slot count makes an hour missing.
        std::array<zorl::Pad4Row, 7> rows{};
        if (files::FileExists(dayPath)) {
            const DaySums d = ReadDayFile(dayPath);
            for (int h = 0; h < 24; ++h) {
                // With six "?" lines in hour 5, rows 0 and 6 have no value there while rows 1 to 5
                // get their sums; in hour 23 all seven stay without one.
                const bool allMissing = d.missing[h] == 6;
                for (int k = 0; k < 6; ++k) {
                    // The 10 dB count file and the bulletin mark every fully missing
                    // hour; the other files only hour 23.
                    const bool marks = k == 0 || h == 23;
                    if (!(marks && allMissing))
                        rows[k][h] = CellValue(d.sums[k][h]);
                }
                // Copied after the inner loop, so the bulletin takes over the 10 dB counts
                // together with their missing marks.
                rows[6][h] = rows[0][h];
            }
        }
        for (int k = 0; k < 7; ++k)
            out[k]->WriteLine(zorl::Pad4DayLine(day, rows[k]));
    }

    for (int k = 0; k < 6; ++k)
        WriteTrailer(*out[k], record, kMethodTexts[k]);
    // This call may change the record's degrees, so it follows the six trailers, which show them
    // as the caller passed them.
    zorl::WriteObserverBlock(*out[6], record);
    // No writer is closed until all seven have their full content, so a day file that cannot be
    // read raises before the first is finished.
    for (auto& w : out)
        w->Close();
}

} // namespace threshold

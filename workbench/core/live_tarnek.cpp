/*
 * Works out which image file a live session waits for and whether it is there. Image names are
 * read from their end, where two digits each for year, month, day, hour and minute stand before a
 * four-character extension, so folder and prefix may vary in length. ComputeAwaitedSlot builds
 * such a name from a stem and a shifted time, and SlotWatch remembers the last path between ticks.
 */
#include "workbench/core/live_tarnek.h"

#include "platform/files.h"
#include "platform/text.h"
#include "workbench/core/matlib.h"
#include "workbench/core/timlib.h"

#include <cctype>
#include <stdexcept>

using namespace angles;
using namespace calendar;

namespace live {

namespace {

bool IsDecimal(const std::string& s)
{
    if (s.empty())
        return false;
    // The cast matters because isdigit is undefined for negative char values, which accented
    // letters can have.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

bool IsCheckMinute(int32_t m)
{
    return m >= 0 && m <= 50 && m % 10 == 0;
}

bool IsTriggerMinute(int32_t m)
{
    return m >= 4 && m <= 54 && m % 10 == 4;
}

bool UploadTriggered(int32_t previousTickMinute, bool noInternet)
{
    // Looks at the minute of the previous tick, so the trigger comes on the tick after one in
    // minute 4, 14 and so on up to 54.
    return !noInternet && IsTriggerMinute(previousTickMinute);
}

bool LedsTurnRed(bool led2WasGrey)
{
    return led2WasGrey;
}

std::string CharsFromEnd(const std::string& path, size_t k)
{
    // Signed, because a short path makes the index negative; such positions are skipped and the
    // result is shorter. For "AB1103051234.PNG" and k = 5 this is 10, giving "34".
    const long first = static_cast<long>(path.size()) - static_cast<long>(k) - 1; // index of position L-k
    std::string out;
    for (long i = first; i <= first + 1; ++i)
        if (i >= 0 && i < static_cast<long>(path.size()))
            out += path[static_cast<size_t>(i)];
    return out;
}

std::string ImagePathStem(const std::string& p)
{
    // Only two decimal digits count as the number: "1A" is no prefix number.
    const std::string two = CharsFromEnd(p, 15);
    const int32_t n = IsDecimal(two) && two.size() == 2 ? text::LenientInt(two) : 0;
    // "AB121103051234.PNG" has "12" before the date and keeps "AB12"; "AB1103051234.PNG" has "AB"
    // there and keeps "AB".
    const size_t prefix = n == 0 ? 2 : 4;
    const size_t sep = p.find_last_of("\\/");
    const size_t folderEnd = sep == std::string::npos ? 0 : sep + 1;
    return p.substr(0, folderEnd) + p.substr(folderEnd, prefix);
}

ImageDate ImageDateOf(const std::string& p)
{
    return {CharsFromEnd(p, 9), CharsFromEnd(p, 11), 2000 + text::LenientInt(CharsFromEnd(p, 13))};
}

void CheckImageTime(const std::string& p)
{
    // Minute first, then hour. An empty text fails too, but the range is not checked.
    for (size_t k : {5u, 7u}) {
        const std::string s = text::Trim(CharsFromEnd(p, k));
        if (!IsDecimal(s))
            throw std::invalid_argument("'" + s + "' is not a valid integer value");
    }
}

std::string MonthImagePattern(const std::string& yearShortText, const std::string& monthText)
{
    return "*" + yearShortText + monthText + "*.PNG";
}

AwaitedSlot ComputeAwaitedSlot(const std::string& stem, int32_t day, int32_t month, int32_t year, int32_t hour,
                               int32_t minute)
{
    double h = 0;
    DmsToDeg(hour, minute, 0.0, h);
    double t = CalendarToMjd(day, month, year, h);
    // Shifting the day count lets the conversion back carry across midnight, month ends and year
    // ends.
    t = t - kSlotDelayDays;
    AwaitedSlot s;
    double slotHour = 0;
    MjdToCalendar(t, s.day, s.month, s.year, slotHour);
    int32_t H = 0, M = 0;
    double sec = 0;
    DegToDms(slotHour, H, M, sec);
    s.hour = H;
    s.minute = M - 1 < 0 ? M - 1 + 60 : M - 1; // no borrow into the hour
    s.yearText = text::IntToStr(s.year);
    s.monthText = text::TwoDigits(s.month);
    s.dayText = text::TwoDigits(s.day);
    const std::string yy = s.yearText.size() >= 4 ? s.yearText.substr(2, 2) : s.yearText;
    s.path = stem + yy + s.monthText + s.dayText + text::TwoDigits(s.hour) + text::TwoDigits(s.minute) + ".PNG";
    return s;
}

bool SlotWatch::Ready(int32_t em, const std::string& path)
{
    if (!IsCheckMinute(em))
        return false;
    if (path != LastExpectedImagePath)
        NewSlotPending = true;
    LastExpectedImagePath = path;
    if (!NewSlotPending)
        return false;
    // Cleared before the file test, so each change of path gets one test, whether or not the file
    // exists.
    NewSlotPending = false;
    return files::FileExists(path);
}

} // namespace live

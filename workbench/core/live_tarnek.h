#pragma once
// Live recorder mode without widgets: which image the recorder should just have
// saved, the one-shot test of each awaited image, the names taken from an image
// path, and the small decisions of the tick.
//
// The recorder saves folder + StationPrefix + YYMMDDhhmm + ".png" every ten minutes,
// hh mm being the slot's start. The tick awaits, one minute after each save, the
// image of the slot that ended then.
#include <cstdint>
#include <string>

namespace live {

// Subtracted from the clock to reach the awaited slot (9 min 21.6 s).
inline constexpr double kSlotDelayDays = 0.0065;

// The executable the start looks for.
inline constexpr const char* kRecorderExe = "Tarnek100f.exe";

// The awaited minutes 0, 10, .., 50: the ticks that test for an image.
bool IsCheckMinute(int32_t awaitedMinute);
// The previous tick's minutes 4, 14, .., 54: the next minute arms the upload decision.
bool IsTriggerMinute(int32_t previousTickMinute);
// Whether the first tick of a new minute arms the upload decision.
bool UploadTriggered(int32_t previousTickMinute, bool noInternet);
// Both LEDs turn red when led2 was grey before the tick, grey otherwise.
bool LedsTurnRed(bool led2WasGrey);

// Characters at positions L-k and L-k+1 of `path` (L its length, counted from 1);
// fewer where the path is too short.
std::string CharsFromEnd(const std::string& path, size_t k);

// Folder of the chosen image with its final separator and the station prefix: 4
// characters when the two in front of the year form a number other than 0, else 2.
std::string ImagePathStem(const std::string& chosenPath);

// The image's day and month texts and its year (2000 + YY, read leniently).
struct ImageDate {
    std::string dayText, monthText;
    int32_t imageYear = 0;
};
ImageDate ImageDateOf(const std::string& imagePath);

// The hour and minute of the image's name, trimmed, converted strictly: raises
// std::invalid_argument ("'<text>' is not a valid integer value") when either is not
// a decimal number.
void CheckImageTime(const std::string& imagePath);

// The open dialog's pattern for the current month's images, e.g. "*2406*.PNG".
std::string MonthImagePattern(const std::string& yearShortText, const std::string& monthText);

// The slot awaited at the clock's date, hour and minute (seconds dropped): the
// clock less kSlotDelayDays through the Julian-date routines; `minute` is the
// awaited minute, one less than the slot's (59 without a borrow into the hour).
struct AwaitedSlot {
    int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0;
    std::string dayText, monthText, yearText; // two, two and four digits
    std::string path;                         // stem + YYMMDD + hh + mm + ".PNG"
};
AwaitedSlot ComputeAwaitedSlot(const std::string& stem, int32_t day, int32_t month, int32_t year, int32_t hour,
                               int32_t minute);

// The one-shot test: each new awaited path of a check minute is tested for an
// existing file once, at the first tick that brings it.
struct SlotWatch {
    std::string LastExpectedImagePath;
    bool NewSlotPending = false;
    bool Ready(int32_t awaitedMinute, const std::string& expectedImagePath);
};

} // namespace live

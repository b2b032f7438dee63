#pragma once
// What the live starts and ticks of the outside programs' sources decide without a
// widget: the open dialog's masks and filters, which passes a tick runs, the path of
// the program's own bulletin and the lamp's blink.
#include "platform/clock.h"
#include "platform/picture.h"
#include "workbench/core/date_working_set.h"

#include <string>

namespace live {

// The four outside programs whose count files a live mode follows.
enum class CountSource { MAnalyzer, Msd, SpectrumLab, MeteorV8 };

struct CountSourceInfo {
    const char* label;       // ClientAppli and the station's observing method
    const char* filterName;  // the open dialog's filter text up to its mask
    const char* liveCaption; // the menu's running-mode text; empty: the menus stay
};
const CountSourceInfo& Info(CountSource source);

// The file mask that the start's open dialog offers, from the date working set
// (MSD: "*-" + month + "-" + (year - 2000) + ".hor" in plain numbers, May 2016 gives
// *-5-16.hor; Spectrum Lab: ZORL-YYYYMM.dat; Meteor v 8: DDMMYYYY.sta).
std::string SourceMask(CountSource source, const dates::DateWorkingSet& date);
// filterName + mask + ")|" + mask.
std::string DialogFilter(const std::string& filterName, const std::string& mask);
inline constexpr const char* kZorlFilter = "ZORL files (*.TXT)|*.TXT";
inline constexpr const char* kZorlLabel = "ZORL FILE";
inline constexpr const char* kZorlCaption = "Live mode ZORL is Running !";

// What a count-file tick runs besides the lamp: the upload trigger at a new minute,
// the reload of the own bulletin in the ten-minute minutes (0, 10, .., 50) and, at
// the first tick of another hour than the last hourly pass, the hourly import and save.
struct CountTickPlan {
    bool newMinute = false;
    bool tenMinuteReload = false;
    bool hourlyPass = false;
};
CountTickPlan PlanCountTick(int curHour, int curMin, int lastTickMinute, int lastSlotHour);

// The ZORL-file tick: a reload and the upload trigger at a new minute, the ten-minute
// pass at every tick of a ten-minute minute; it has no hourly pass.
struct ZorlTickPlan {
    bool newMinute = false;
    bool tenMinutePass = false;
};
ZorlTickPlan PlanZorlTick(int curMin, int lastTickMinute);

// The program's own bulletin of a month: programDir\zorl\<Name>_<MM><YYYY>zorl.TXT.
std::string OwnBulletinPath(const std::string& programDir, const std::string& obsFileName,
                            const std::string& monthText, const std::string& yearText);

// The live lamp blinks between gray and red; any other colour stays.
pic::Colour NextLampColour(const pic::Colour& current);

} // namespace live

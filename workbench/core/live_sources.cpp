/*
 * Turns the date working set and the tick's clock values into the choices a live mode acts on:
 * dialog mask and filter, passes to run, bulletin path and lamp colour. The functions keep no
 * state between calls, so the caller holds the last tick minute and slot hour and hands them in.
 */
#include "workbench/core/live_sources.h"

#include "platform/text.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/importers.h"
#include "workbench/core/live_tarnek.h"
#include "workbench/core/program_folder.h"

using namespace dates;

namespace live {

const CountSourceInfo& Info(CountSource source)
{
    // Indexed by the enum's value, so the rows must stay in the order of CountSource.
    static const CountSourceInfo kInfo[] = {
        {"MAnalyzer", "mhdata files (", "Live mode MAnalyzer is Running !"},
        {"MSD", ".hor files (", "Live mode Meteor MSD Soft is Running !"},
        {"Spectrum Lab", ".dat files (", "Live mode Spectrum Lab is Running !"},
        {"Meteor v 8", ".sta files (", ""},
    };
    return kInfo[static_cast<int>(source)];
}

std::string SourceMask(CountSource source, const DateWorkingSet& date)
{
    switch (source) {
    case CountSource::MAnalyzer: return "*.DAT";
    case CountSource::Msd:
        return "*-" + text::IntToStr(date.CurMonth) + "-" + text::IntToStr(date.CurYear - 2000) + ".hor";
    case CountSource::SpectrumLab: return "ZORL-" + date.CurYearText + date.CurMonthText + ".dat";
    case CountSource::MeteorV8:
        return importers::MeteorDayStamp(date.CurDayText, date.CurMonthText, date.CurYearText) + ".sta";
    }
    return {};
}

std::string DialogFilter(const std::string& filterName, const std::string& mask)
{
    // "mhdata files (" with "*.DAT" gives "mhdata files (*.DAT)|*.DAT"; the bracket opened in
    // filterName is closed here.
    return filterName + mask + ")|" + mask;
}

CountTickPlan PlanCountTick(int curHour, int curMin, int lastTickMinute, int lastSlotHour)
{
    CountTickPlan plan;
    plan.newMinute = curMin != lastTickMinute;
    // Depends on the minute alone, so several ticks within minute 10 each set it, while newMinute
    // is set only when the minute differs from the last tick's.
    plan.tenMinuteReload = IsCheckMinute(curMin);
    plan.hourlyPass = curHour != lastSlotHour;
    return plan;
}

ZorlTickPlan PlanZorlTick(int curMin, int lastTickMinute)
{
    ZorlTickPlan plan;
    plan.newMinute = curMin != lastTickMinute;
    plan.tenMinutePass = IsCheckMinute(curMin);
    return plan;
}

std::string OwnBulletinPath(const std::string& programDir, const std::string& obsFileName,
                            const std::string& monthText, const std::string& yearText)
{
    return program_folder::BulletinPath(programDir, program_folder::BulletinFileName(obsFileName, monthText, yearText));
}

pic::Colour NextLampColour(const pic::Colour& current)
{
    if (current == pic::kGray)
        return pic::kRed;
    if (current == pic::kRed)
        return pic::kGray;
    return current;
}

} // namespace live

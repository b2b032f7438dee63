#pragma once
// Everything the workbench holds besides its controls: settings, station record,
// month table, date working set, the live modes' progress and the upload's counts.
// One value, so a live start that does not go through can put it back whole.
#include "workbench/core/date_working_set.h"
#include "workbench/core/live_tarnek.h"
#include "workbench/core/month_table.h"
#include "workbench/core/settings.h"
#include "workbench/core/site_settings.h"

#include <cstdint>
#include <string>

namespace workbench_state {

struct WorkbenchState {
    settings_files::ProgramSettings settings;
    settings_files::StationRecord station;
    site_settings::SiteSettings site;
    month_table::MonthTable monthTable;
    dates::DateWorkingSet date;
    int32_t ScaleMax = -1;
    uint8_t SourceLoaded = 0;
    int32_t LastTickMinute = 0, LastSlotHour = 0, LastProcessedMonth = 0;
    std::string BulletinFileName, PictureFileName;
    std::string MonthScanSource;
    int32_t ImageYear = 0;
    std::string SourcePath;
    std::string UploadPictureMonth; // MM + YYYY of the table the upload picture shows

    // Live recorder mode.
    std::string ImagePathStem, ExpectedImagePath;
    live::SlotWatch slotWatch;     // LastExpectedImagePath, NewSlotPending
    std::string LastScannedSource; // MonthScanSource of the last month analysis

    // The outside programs' live modes.
    std::string MAnalyzerSourcePath; // the mhdata file chosen at the start, imported every hour
    std::string MeteorDayStamp;      // DDMMYYYY
    bool LiveTickRunning = false;    // a count-file or ZORL-file pass is running

    // Uploads carried to their report, and failed ones; every live start zeroes both.
    int32_t TransferCount = 0, TransferAbortCount = 0;
    std::string BulletinUploadPath;
    // File-name parts of the files of the last upload that reached its sending steps.
    std::string UploadedBulletinName, UploadedPictureName;
    // An upload decision that fired inside a running pass waits for its end with the
    // trigger's hour and minute (-1: none waiting).
    int16_t DeferredTriggerHour = -1, DeferredTriggerMinute = -1;
    // A live start of this run has switched its timer on, and no later start or
    // opened ZORL file has switched it off.
    bool LiveModeRunning = false;
};

} // namespace workbench_state

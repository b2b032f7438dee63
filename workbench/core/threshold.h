#pragma once
// The month's six threshold files and its bulletin, rebuilt from the day data files:
// hourly sums of the echo counts and lengths at 10, 20 and 30 dB.
#include <cstdint>
#include <string>

namespace settings_files {
struct StationRecord;
}

namespace threshold {

// The file suffixes in the order the files are written; the seventh is the bulletin.
inline constexpr const char* kSuffixes[7] = {"zorl_10db.TXT",     "zorl_20db.TXT",     "zorl_30db.TXT",
                                             "zorl_len_10db.TXT", "zorl_len_20db.TXT", "zorl_len_30db.TXT",
                                             "zorl.TXT"};

// What one day data file gives: per hour the six sums (the day file's column order)
// and the number of missing-slot lines.
struct DaySums {
    int64_t sums[6][24] = {};
    int missing[24] = {};
};

// Reads a day data file: the header skipped, then at most 150 lines, each split at
// TABs into seven trimmed fields. Raises files::EInOutError when it cannot be read.
DaySums ReadDayFile(const std::string& path);

// Writes the seven files of month `monthText` ("01".."12") and year `imageYear` into
// programDir/zorl from the day data files in programDir/data. Each file is written
// whole and then renamed over its previous version, so a failure leaves the earlier
// files intact. The bulletin's observer block normalises the record's degrees.
// Raises files::EInOutError.
void WriteThresholdFiles(const std::string& programDir, const std::string& monthText, int32_t imageYear,
                         settings_files::StationRecord& record);

} // namespace threshold

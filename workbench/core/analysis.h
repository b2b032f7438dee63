#pragma once
// Spectrogram image analysis and the day data files.
//
// The recorder marks each one-second column of its spectrogram on three level rows
// (10, 20 and 30 pixels above the bottom): yellow where the band level reached the
// row's level, gray where it did not. The analysis counts the separate yellow
// stretches (echoes) and the yellow pixels (echo length in seconds) of each row, and
// the month scan stores the six numbers of every ten-minute image in the day data
// file of its day: data/<ObsFileName>_<mon><DD><YYYY>.dat, a header line and 144
// TAB-separated slot lines, CR LF.
#include "platform/picture.h"
#include "workbench/core/date_working_set.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace analysis {

// ---- Colour classes of a level-row pixel (all tests strict)

enum class PixelClass {
    Yellow,  // r > 240, g > 240, b < 10: the level was reached
    Black,   // r, g, b < 10: ends an echo
    Aqua,    // r < 10, g > 240, b > 240: ends an echo
    Other,   // r < 240, g < 240, b > 10 (the recorder's gray): ends an echo
    Neutral, // anything else: neither starts nor ends an echo
};
PixelClass Classify(uint8_t r, uint8_t g, uint8_t b);

// ---- One image

// Indices of the six slot counts, in the order the day file stores them.
enum SlotField { kCount10, kCount20, kCount30, kLength10, kLength20, kLength30, kSlotFields };
using SlotCounts = std::array<int32_t, kSlotFields>;

struct ImageAnalysis {
    SlotCounts counts{};
    std::vector<int> ticks; // columns at which the 10 dB row is yellow, left to right
};

// Columns 20 .. width - 10 of the three level rows, each `width` pixels of r, g, b.
// A missing row (nullptr) reads as black. The 20 and 30 dB rows count only where
// the 10 dB row is yellow; each row's echo is ended by its own black, aqua or other
// pixels in any column.
ImageAnalysis AnalyseRows(const uint8_t* row10, const uint8_t* row20, const uint8_t* row30, int width);

// The level rows of a picture of height H: H-10, H-20, H-30.
int LevelRow(int height, int level); // level 10, 20 or 30
// Reads only the three level rows. A picture lower than 30 pixels lacks the upper
// level rows; rows above the picture's top read as black (they never count).
ImageAnalysis AnalyseImage(const pic::Picture& picture);

// The three level rows of a PNG file; the other rows are decoded and dropped, so a
// file damaged anywhere fails as a whole-picture load does. Raises files::EInOutError
// naming the file when it is missing or cannot be read as a PNG picture. Any colour type and
// bit depth arrives as 8-bit r, g, b.
struct LevelRows {
    int width = 0, height = 0;
    std::vector<uint8_t> rows[3]; // 10, 20 and 30 dB rows; empty when outside the picture
};
// A file as the system knows it; any change to its content changes one of these.
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    int64_t size = -1;
    int64_t mtimeNs = 0; // modification time in nanoseconds
    bool operator==(const FileIdentity&) const = default;
};
// The recorder's own form (8-bit RGB, not interlaced) is inflated with libdeflate;
// every other file, and every damaged one, goes through libpng. `identity`, when
// given, receives that of the file read.
LevelRows LoadLevelRows(const std::string& path, FileIdentity* identity = nullptr);
ImageAnalysis AnalyseLevelRows(const LevelRows& rows);

// ---- Names

// What the scan takes from MonthScanSource, a path ending in YYMMDDhhmm and a
// four-character extension: the stem (all but the last ten characters: folder,
// station prefix, YY and MM), the month digits and the year. A path shorter than
// fourteen characters gives the characters it has at those positions.
struct MonthScanName {
    std::string stem;
    std::string monthText; // CurMonthText
    std::string yearText;  // CurYearText
    int32_t imageYear = 0; // ImageYear: 2000 + YY (read leniently)
};
MonthScanName ParseMonthScanSource(const std::string& source);

// stem + DD + hh + mm + ".png"; the extension is always lower case.
std::string CandidateName(const std::string& stem, int day, int hour, int minute);

// ProgramDir/data/<ObsFileName>_<mon><DD><YYYY>.dat. A month text that does not read
// as 1..12 has no month word; the name then goes without it, as the threshold files'
// reader looks for it.
std::string DayFileName(const std::string& obsFileName, const std::string& monthText, const std::string& dd,
                        const std::string& yyyy);
std::string DayFilePath(const std::string& programDir, const std::string& obsFileName,
                        const std::string& monthText, const std::string& dd, const std::string& yyyy);

// ---- Day data file

inline constexpr int kSlotsPerDay = 144;
inline constexpr int kMaxPreviousLines = 1001;
extern const char* const kDayFileHeader; // "H UT\t10dB c\t...\t30dB L"

// "hh:mm" and the six counts, TAB-separated.
std::string SlotLine(int hour, int minute, const SlotCounts& counts);
// "hh:mm" and six times TAB "?".
std::string NoDataLine(int hour, int minute);

// The counts carried from the analysis to the day file: [field][hour 0..24][slot 0..6],
// all zero between two images (row 24 and column 6 are never used).
struct DaySlotTable {
    int32_t cells[kSlotFields][25][7] = {};
    void Store(int hour, int slot, const SlotCounts& counts);
    SlotCounts At(int hour, int slot) const;
    void Clear();
};

// The lines after the header of an existing day file, in file order, at most
// kMaxPreviousLines (reading stops there: only the first 144 are ever written back).
// Empty when there is no file. Raises files::EInOutError when it cannot be read.
std::vector<std::string> ReadPreviousLines(const std::string& path);

// Line p (0..143) of a rewritten day file: `slot` when given, else the previous line
// at p when it is longer than five characters, else the no-data line. A previous line
// of exactly five characters ("hh:mm" with no counts) holds no data and is replaced
// by the no-data line.
std::string DayLineAt(int p, const std::vector<std::string>& previous, const SlotCounts* slot);

// Rewrites the day file at `path` with the counts of table[hour][slot] in their slot
// line and the other lines carried by position or marked as no data, then clears the
// table. The new file is written whole beside the old one and renamed over it, so a
// failure leaves the previous version intact. Raises files::EInOutError.
void RewriteDayFile(const std::string& path, int hour, int slot, DaySlotTable& table);

// ---- The month scan

// What the running program keeps of the images it analysed, so that a later scan
// decodes only the images that changed: each image's counts and 10 dB ticks under
// its path and file identity. A damaged image is never kept, so every scan meets it.
// After a scan that went through, it holds that scan's images only.
class DecodeCache {
public:
    struct Entry {
        FileIdentity identity;
        SlotCounts counts{};
        std::vector<uint16_t> ticks;
    };
    std::size_t Size() const { return entries_.size(); }
    // Images decoded by the scans that used this cache (the others came from it).
    long long Decodes() const { return decodes_; }

private:
    friend class CacheUse;
    std::unordered_map<std::string, Entry> entries_; // by the image's path on disk
    long long decodes_ = 0;
};

struct ScanInput {
    std::string monthScanSource; // MonthScanSource
    std::string programDir;      // ProgramDir
    std::string obsFileName;     // ObsFileName
    DecodeCache* cache = nullptr; // ScanMonth only; none: every image is decoded
};

// What the form shows while a scan runs. The strip is Image2's picture (629 x 6),
// drawn on directly: black, and the red ticks of the day being watched.
class ScanView {
public:
    virtual ~ScanView() = default;
    virtual void Processbar(int position) = 0; // 0..100
    virtual void Pb1(int position) = 0;        // day 0..31; the bar holds at its maximum of 30
    virtual void EditF(const std::string& text) = 0;
    virtual pic::Picture& Strip() = 0;
};

// The strip all black; the red tick of image column x (the strip's bottom five pixels).
void ClearStrip(pic::Picture& strip);
void TickStrip(pic::Picture& strip, int x);

// Scans the month of in.monthScanSource: every day 1..31, hour and ten-minute slot
// whose image exists (names matched without regard to letter case) is analysed and
// stored in its day file. Reads date.CurDay (the day whose ticks the strip shows);
// leaves date.CurDayText "31", date.CurMonthText, date.CurYearText and imageYear
// those of the source, the processbar at 0, pb1 full, Edit_f the last image's name.
// An image that cannot be read ends the scan there with its error: the day files of
// the images before it are rewritten, its own day's file holds only those, and the
// view shows what it showed when the error came.
//
// ScanMonth decodes the images on every CPU it may run on and writes each day file
// once with the content that the image-by-image rewrites leave; the tests' reference
// scan takes the steps one image at a time. Both leave the same files, values and view.
//
// ScanMonth's workers are started through `start`; when the system refuses a thread
// the scan goes on with those it has, with none decoding on the calling thread.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;
std::thread StartThread(std::function<void()> work);
void ScanMonth(const ScanInput& in, dates::DateWorkingSet& date, int32_t& imageYear, ScanView& view,
               const ThreadStarter& start = StartThread);

} // namespace analysis

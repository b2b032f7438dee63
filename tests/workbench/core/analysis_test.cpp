#include "workbench/core/analysis.h"

#include "platform/cpus.h"
#include "platform/files.h"
#include "platform/png_io.h"
#include "platform/text.h"
#include "recorder/core/slot_image.h"
#include "tests/common/cpu_mask.h"
#include "tests/common/temp_dir.h"
#include "tests/platform/png_bytes.h"
#include "tests/support/reference_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <thread>

using namespace dates;

using analysis::SlotCounts;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

constexpr pic::Colour kLimeNeutral{0, 255, 0};

// The recorder's picture after its start-up frame.
rec::RecorderState NewRecorder(const TempDir& dir)
{
    WriteAll(dir.file("Header.txt"), "\r\nStation test\r\n");
    rec::RecorderState st;
    rec::DrawFrame(st, dir.file("Header.txt"));
    return st;
}

// Columns 20, 21, ... as the recorder draws them: the spectrum, then the marks with
// band level d. A level below -100 leaves the column in progress (spectrum only).
void DrawColumns(rec::RecorderState& st, const std::vector<int>& levels, double power = 50)
{
    for (std::size_t i = 0; i < levels.size(); ++i) {
        st.ColumnX = rec::kFirstColumn + int(i);
        st.PeakPower.fill(power);
        st.PeakPower[10] = 110; // row 390: lime (neutral) unless the marks cover it
        rec::DrawBufferColumn(st);
        if (levels[i] > -100)
            rec::DrawColumnMarks(st, levels[i]);
    }
}

std::vector<int> Repeat(std::vector<int> pattern, int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(pattern[std::size_t(i) % pattern.size()]);
    return v;
}

} // namespace

TEST(AnalysisNames, MonthScanSourceGivesStemCandidatesAndDayFile)
{
    const analysis::MonthScanName n = analysis::ParseMonthScanSource("/rec/AB2401031210.PNG");
    EXPECT_EQ(n.stem, "/rec/AB2401");
    EXPECT_EQ(n.monthText, "01");
    EXPECT_EQ(n.yearText, "2024");
    EXPECT_EQ(n.imageYear, 2024);
    EXPECT_EQ(analysis::CandidateName(n.stem, 1, 0, 0), "/rec/AB2401010000.png");
    EXPECT_EQ(analysis::CandidateName(n.stem, 31, 23, 50), "/rec/AB2401312350.png");
    EXPECT_EQ(analysis::DayFilePath("/prog", "Obs", n.monthText, "03", n.yearText), "/prog/data/Obs_jan032024.dat");
    EXPECT_EQ(analysis::DayFileName("Obs", "12", "31", "2023"), "Obs_dec312023.dat");
    // No month word for month digits outside 01..12: the name goes without it.
    EXPECT_EQ(analysis::DayFileName("Obs", "13", "05", "2024"), "Obs_052024.dat");
    // A path too short for its fields keeps what it has.
    const analysis::MonthScanName s = analysis::ParseMonthScanSource("1210.png");
    EXPECT_EQ(s.stem, "");
    EXPECT_EQ(s.imageYear, 2000);
}

TEST(AnalysisImage, ColourClassesAreStrict)
{
    using analysis::PixelClass;
    const struct {
        uint8_t r, g, b;
        PixelClass c;
    } cases[] = {
        {255, 255, 0, PixelClass::Yellow},    {241, 241, 9, PixelClass::Yellow},
        {240, 255, 0, PixelClass::Neutral},   {255, 255, 10, PixelClass::Neutral},
        {0, 0, 0, PixelClass::Black},         {9, 9, 9, PixelClass::Black},
        {10, 0, 0, PixelClass::Neutral},      {0, 255, 255, PixelClass::Aqua},
        {9, 241, 241, PixelClass::Aqua},      {128, 128, 128, PixelClass::Other},
        {0, 0, 64, PixelClass::Other},        {239, 239, 11, PixelClass::Other},
        {0, 255, 0, PixelClass::Neutral},     {255, 128, 0, PixelClass::Neutral},
        {0, 240, 255, PixelClass::Neutral},   {255, 0, 128, PixelClass::Neutral},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::Classify(c.r, c.g, c.b), c.c) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(AnalysisImage, RecorderSlotsGiveTheirCountsAndTicks)
{
    TempDir dir;
    const struct {
        const char* name;
        std::vector<int> levels;
        SlotCounts counts;
    } cases[] = {
        {"600 yellow columns", Repeat({10}, 600), {1, 0, 0, 600, 0, 0}},
        {"yellow and gray alternating", Repeat({12, 0}, 600), {300, 0, 0, 300, 0, 0}},
        {"neutral green inside an echo", {15, -1000, 15}, {1, 0, 0, 2, 0, 0}},
        {"aqua ends an echo", {10, 5, 10}, {2, 0, 0, 2, 0, 0}},
        {"levels 10, 20 and 30", {10, 25, 35, 35, 0, 31, 9, 20}, {3, 3, 2, 6, 5, 3}},
    };
    for (const auto& c : cases) {
        rec::RecorderState st = NewRecorder(dir);
        DrawColumns(st, c.levels);
        const analysis::ImageAnalysis a = analysis::AnalyseImage(st.Image);
        EXPECT_EQ(a.counts, c.counts) << c.name;
        std::vector<int> ticks;
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            if (c.levels[i] >= 10)
                ticks.push_back(rec::kFirstColumn + int(i));
        EXPECT_EQ(a.ticks, ticks) << c.name;

        // Saved and read back through the row decoder: the same.
        png_io::WritePng(st.Image, dir.file("slot.png"));
        const analysis::ImageAnalysis b = analysis::AnalyseLevelRows(analysis::LoadLevelRows(dir.file("slot.png")));
        EXPECT_EQ(b.counts, a.counts) << c.name;
        EXPECT_EQ(b.ticks, a.ticks) << c.name;
    }
}

TEST(AnalysisImage, FlagsAndGatingOnHandSetRows)
{
    // Columns 20.. of rows 390/380/370 in a 629 x 400 black picture.
    auto analyse = [](const std::vector<std::array<pic::Colour, 3>>& columns, int width = 629, int height = 400) {
        pic::Picture p(width, height, pic::kBlack);
        for (std::size_t i = 0; i < columns.size(); ++i)
            for (int k = 0; k < 3; ++k)
                p.SetPixel(20 + int(i), height - 10 * (k + 1), columns[i][std::size_t(k)]);
        return analysis::AnalyseImage(p).counts;
    };
    const pic::Colour Y = pic::kYellow, G = pic::kGray, N = kLimeNeutral;
    // R20 yellow under a gray R10 is not counted.
    EXPECT_EQ(analyse({{G, Y, Y}, {G, Y, Y}}), (SlotCounts{0, 0, 0, 0, 0, 0}));
    // 30 dB is gated by 10 dB only, not by 20 dB.
    EXPECT_EQ(analyse({{Y, G, Y}}), (SlotCounts{1, 0, 1, 1, 0, 1}));
    // A gray R10 ends the 10 dB echo; R20 stays yellow there, so its echo goes on.
    EXPECT_EQ(analyse({{Y, Y, G}, {G, Y, G}, {Y, Y, G}}), (SlotCounts{2, 1, 0, 2, 2, 0}));
    // R20's own gray ends its echo even where R10 is not yellow.
    EXPECT_EQ(analyse({{Y, Y, G}, {G, G, G}, {Y, Y, G}}), (SlotCounts{2, 2, 0, 2, 2, 0}));
    // Neutral pixels neither end nor split, on every row.
    EXPECT_EQ(analyse({{Y, Y, Y}, {N, N, N}, {Y, Y, Y}}), (SlotCounts{1, 1, 1, 2, 2, 2}));

    // Width: columns 20..W-10; below 30 there is no column at all.
    const std::vector<std::array<pic::Colour, 3>> yellow(30, {Y, Y, Y});
    EXPECT_EQ(analyse(yellow, 29), (SlotCounts{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(analyse(yellow, 30), (SlotCounts{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(analyse(yellow, 35), (SlotCounts{1, 1, 1, 6, 6, 6}));
    // Heights: rows above the top read as black.
    EXPECT_EQ(analyse(yellow, 629, 30), (SlotCounts{1, 1, 1, 30, 30, 30}));
    pic::Picture low(629, 25, pic::kBlack);
    for (int x = 20; x < 50; ++x)
        low.SetPixel(x, 15, Y), low.SetPixel(x, 5, Y);
    EXPECT_EQ(analysis::AnalyseImage(low).counts, (SlotCounts{1, 1, 0, 30, 30, 0}));
    EXPECT_EQ(analysis::AnalyseImage(pic::Picture(629, 8, Y)).counts, (SlotCounts{0, 0, 0, 0, 0, 0}));
}

TEST(AnalysisImage, DamagedFileRaisesNamingIt)
{
    TempDir dir;
    rec::RecorderState st = NewRecorder(dir);
    png_io::WritePng(st.Image, dir.file("good.png"));
    const std::string bytes = ReadAll(dir.file("good.png"));
    WriteAll(dir.file("half.png"), bytes.substr(0, bytes.size() / 2));
    WriteAll(dir.file("text.png"), "not a picture");
    // A broken check sum at the end of the image data (before the last chunk's CRC and
    // IEND): the level rows decode, the whole picture does not.
    std::string tail = bytes;
    tail[tail.size() - 18] ^= 0x5A;
    WriteAll(dir.file("tail.png"), tail);
    EXPECT_THROW(png_io::ReadPng(dir.file("tail.png")), files::EInOutError);
    // 69 bytes declaring 629 x 1,000,000 pixels.
    WriteAll(dir.file("tall.png"), png_bytes::Png(png_bytes::Ihdr(629, 1000000), png_bytes::Zlib(std::string(4, '\0'))));
    for (const char* name : {"half.png", "tail.png", "text.png", "missing.png", "tall.png"}) {
        try {
            analysis::LoadLevelRows(dir.file(name));
            ADD_FAILURE() << name;
        } catch (const files::EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.file(name)), std::string::npos) << e.what();
        }
    }
}

// ---------------------------------------------------------------- day data file

namespace {

std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

void Rewrite(const std::string& path, int hour, int slot, const SlotCounts& counts)
{
    analysis::DaySlotTable table;
    table.Store(hour, slot, counts);
    analysis::RewriteDayFile(path, hour, slot, table);
    EXPECT_EQ(table.At(hour, slot), (SlotCounts{})) << "cleared after the rewrite";
}

} // namespace

TEST(DayFile, FirstImageOfADayGives145Lines)
{
    TempDir dir;
    const std::string path = dir.file("Obs_jan032024.dat");
    Rewrite(path, 0, 1, {4, 2, 0, 9, 3, 0});
    const std::vector<std::string> lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 145u);
    EXPECT_EQ(lines[0], "H UT\t10dB c\t20dB c\t30dB c\t10dB L\t20dB L\t30dB L");
    EXPECT_EQ(lines[0].size(), 46u);
    EXPECT_EQ(lines[1], "00:00\t?\t?\t?\t?\t?\t?");
    EXPECT_EQ(lines[1].size(), 17u);
    EXPECT_EQ(lines[2], "00:10\t4\t2\t0\t9\t3\t0");
    EXPECT_EQ(lines[144], "23:50\t?\t?\t?\t?\t?\t?");
    int noData = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        noData += lines[i].find('?') != std::string::npos;
    EXPECT_EQ(noData, 143);
    EXPECT_FALSE(testing_support::Exists(path + ".new"));
}

TEST(DayFile, PreviousLinesAreCarriedByPosition)
{
    TempDir dir;
    const std::string path = dir.file("day.dat");
    // Out of order, a five-character line, a short one, an empty one; then the file ends.
    WriteAll(path, "old header\r\n"
                   "05:00\t1\t1\t1\t1\t1\t1\r\n"   // p 0: carried as it is
                   "00:10\t7\t0\t0\t7\t0\t0\r\n"   // p 1: the analysed slot replaces it
                   "00:20\r\n"                     // p 2: exactly five characters
                   "abcd\r\n"                      // p 3: shorter
                   "\r\n"                          // p 4: empty
                   "xxxxxx");                      // p 5: six characters, no line end
    Rewrite(path, 0, 1, {1, 0, 0, 2, 0, 0});
    const std::vector<std::string> lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 145u);
    EXPECT_EQ(lines[0], analysis::kDayFileHeader);
    EXPECT_EQ(lines[1], "05:00\t1\t1\t1\t1\t1\t1");
    EXPECT_EQ(lines[2], "00:10\t1\t0\t0\t2\t0\t0");
    EXPECT_EQ(lines[3], "00:20\t?\t?\t?\t?\t?\t?");
    EXPECT_EQ(lines[4], "00:30\t?\t?\t?\t?\t?\t?");
    EXPECT_EQ(lines[5], "00:40\t?\t?\t?\t?\t?\t?");
    EXPECT_EQ(lines[6], "xxxxxx");
    EXPECT_EQ(lines[7], "01:00\t?\t?\t?\t?\t?\t?");

    // A later rewrite of another slot keeps every line, the earlier slot line too.
    Rewrite(path, 23, 5, {0, 0, 0, 0, 0, 0});
    const std::vector<std::string> again = Lines(ReadAll(path));
    ASSERT_EQ(again.size(), 145u);
    EXPECT_TRUE(std::equal(lines.begin(), lines.end() - 1, again.begin()));
    EXPECT_EQ(again[144], "23:50\t0\t0\t0\t0\t0\t0");
}

TEST(DayFile, LongPreviousFileKeepsOnly144Lines)
{
    TempDir dir;
    const std::string path = dir.file("day.dat");
    std::string bytes = "h\r\n";
    for (int i = 0; i < 1500; ++i)
        bytes += "line " + text::IntToStr(i) + "\r\n";
    WriteAll(path, bytes);
    EXPECT_EQ(analysis::ReadPreviousLines(path).size(), 1001u);
    Rewrite(path, 12, 0, {1, 1, 1, 1, 1, 1});
    const std::vector<std::string> lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 145u);
    EXPECT_EQ(lines[1], "line 0");
    EXPECT_EQ(lines[73], "12:00\t1\t1\t1\t1\t1\t1");
    EXPECT_EQ(lines[144], "line 143");
}

TEST(DayFile, FailedRewriteLeavesThePreviousVersion)
{
    TempDir dir;
    const std::string path = dir.file("day.dat");
    Rewrite(path, 0, 0, {1, 2, 3, 4, 5, 6});
    const std::string before = ReadAll(path);
    // The file cannot be replaced: its owner may not write it.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    analysis::DaySlotTable table;
    table.Store(1, 0, {9, 9, 9, 9, 9, 9});
    EXPECT_THROW(analysis::RewriteDayFile(path, 1, 0, table), files::EInOutError);
    EXPECT_EQ(ReadAll(path), before);
}

// ---------------------------------------------------------------- the month scan

namespace {

struct RecordingView : analysis::ScanView {
    int processbar = -1, pb1 = -1;
    std::string editF = "unset";
    pic::Picture strip{629, 6, pic::kWhite};
    void Processbar(int p) override { processbar = p; }
    void Pb1(int p) override { pb1 = p; }
    void EditF(const std::string& t) override { editF = t; }
    pic::Picture& Strip() override { return strip; }
};

// Everything a scan leaves: view, values and the day files.
struct Outcome {
    RecordingView view;
    DateWorkingSet date;
    int32_t imageYear = 0;
    std::string error;
    std::map<std::string, std::string> dayFiles;
};

using Scanner = std::function<void(const analysis::ScanInput&, DateWorkingSet&, int32_t&, analysis::ScanView&)>;

void Parallel(const analysis::ScanInput& in, DateWorkingSet& date, int32_t& year, analysis::ScanView& view)
{
    analysis::ScanMonth(in, date, year, view);
}

// A program folder and an image folder of one month.
class MonthScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.file("prog/data"));
        std::filesystem::create_directories(dir.file("rec"));
        recorder = NewRecorder(dir);
    }
    std::string Image(const std::string& name) const { return dir.file("rec/" + name); }
    // Saves the recorder's picture after drawing a slot with these levels; gives
    // what the picture holds.
    analysis::ImageAnalysis Save(const std::string& name, const std::vector<int>& levels)
    {
        DrawColumns(recorder, levels);
        png_io::WritePng(recorder.Image, Image(name));
        return analysis::AnalyseImage(recorder.Image);
    }
    std::string DayFile(const std::string& name) const { return dir.file("prog/data/" + name); }

    Outcome Run(Scanner scan, const std::string& source, int curDay, const std::string& program = "prog")
    {
        Outcome o;
        o.date.CurDay = int16_t(curDay);
        try {
            scan({source, dir.file(program), "Obs"}, o.date, o.imageYear, o.view);
        } catch (const files::EInOutError& e) {
            o.error = e.what();
        }
        for (const auto& e : std::filesystem::directory_iterator(dir.file(program + "/data")))
            o.dayFiles[e.path().filename().string()] = ReadAll(e.path().string());
        return o;
    }

    static void ExpectSame(const Outcome& a, const Outcome& b)
    {
        EXPECT_EQ(a.error, b.error);
        EXPECT_EQ(a.view.processbar, b.view.processbar);
        EXPECT_EQ(a.view.pb1, b.view.pb1);
        EXPECT_EQ(a.view.editF, b.view.editF);
        EXPECT_TRUE(a.view.strip.Data() == b.view.strip.Data()) << "strip";
        EXPECT_EQ(a.date.CurDayText, b.date.CurDayText);
        EXPECT_EQ(a.date.CurMonthText, b.date.CurMonthText);
        EXPECT_EQ(a.date.CurYearText, b.date.CurYearText);
        EXPECT_EQ(a.imageYear, b.imageYear);
        EXPECT_EQ(a.dayFiles, b.dayFiles);
    }

    // Scans the current folders with both scanners (the sequential one on a copy
    // of the program folder) and checks they agree.
    Outcome RunBoth(const std::string& source, int curDay)
    {
        std::filesystem::remove_all(dir.file("copy"));
        std::filesystem::copy(dir.file("prog"), dir.file("copy"), std::filesystem::copy_options::recursive);
        Outcome parallel = Run(Parallel, source, curDay);
        Outcome sequential = Run(analysis::ScanMonthSequential, source, curDay, "copy");
        ExpectSame(parallel, sequential);
        return parallel;
    }

    static std::vector<int> Ticks(const pic::Picture& strip)
    {
        std::vector<int> xs;
        for (int x = 0; x < strip.Width(); ++x) {
            const pic::Colour c = strip.Pixel(x, 5);
            EXPECT_TRUE(c == pic::kRed || c == pic::kBlack);
            if (c == pic::kRed) {
                xs.push_back(x);
                EXPECT_EQ(strip.Pixel(x, 1), pic::kRed);
                EXPECT_EQ(strip.Pixel(x, 0), pic::kBlack);
            }
        }
        return xs;
    }

    TempDir dir;
    rec::RecorderState recorder;
};

} // namespace

TEST_F(MonthScan, ImagesOfAMonthGoToTheirDayFiles)
{
    // April has 30 days; day 31 is scanned all the same. The .PNG image is found too.
    Save("AB2404031210.png", Repeat({10}, 30));
    // Later on the watched day; the picture still holds columns 27..49 of 12:10
    // (the cursor of its last column blackened 25 and 26).
    const auto day3Last = Save("AB2404031230.png", {0, 0, 10, 10, 0});
    Save("AB2404040000.PNG", Repeat({20, 0}, 600));
    const auto day31 = Save("AB2404312350.png", {10});
    Save("AB2404051005.png", {10}); // not a ten-minute name: never found
    Save("AB2405010000.png", {10}); // another month
    WriteAll(DayFile("Obs_apr042024.dat"), "header\r\nkept line 0\r\n");

    const Outcome o = RunBoth(Image("AB2404031210.PNG"), 3);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.date.CurDayText, "31");
    EXPECT_EQ(o.date.CurMonthText, "04");
    EXPECT_EQ(o.date.CurYearText, "2024");
    EXPECT_EQ(o.imageYear, 2024);
    EXPECT_EQ(o.view.processbar, 0);
    EXPECT_EQ(o.view.pb1, 31);
    EXPECT_EQ(o.view.editF, Image("AB2404312350.png"));
    EXPECT_EQ(Ticks(o.view.strip), day3Last.ticks);
    EXPECT_EQ(day3Last.ticks.size(), 2u + 23u);

    ASSERT_EQ(o.dayFiles.size(), 3u);
    const auto day3 = Lines(o.dayFiles.at("Obs_apr032024.dat"));
    ASSERT_EQ(day3.size(), 145u);
    EXPECT_EQ(day3[1 + 6 * 12 + 1], "12:10\t1\t0\t0\t30\t0\t0");
    EXPECT_EQ(day3[1 + 6 * 12 + 3], "12:30\t2\t0\t0\t25\t0\t0");
    EXPECT_EQ(day3[1 + 6 * 12 + 2], "12:20\t?\t?\t?\t?\t?\t?");
    const auto day4 = Lines(o.dayFiles.at("Obs_apr042024.dat"));
    EXPECT_EQ(day4[1], "00:00\t300\t300\t0\t300\t300\t0"); // replaces "kept line 0" at its position
    EXPECT_EQ(day4[2], "00:10\t?\t?\t?\t?\t?\t?");
    EXPECT_EQ(Lines(o.dayFiles.at("Obs_apr312024.dat"))[144], analysis::SlotLine(23, 50, day31.counts));
    // Column 20 over the 4th's pattern, whose column 22 its cursor blackened.
    EXPECT_EQ(day31.counts, (SlotCounts{299, 298, 0, 299, 298, 0}));
}

TEST_F(MonthScan, StripShowsOnlyTheWatchedDay)
{
    Save("AB2404020000.png", {10, 10});
    Save("AB2404040000.png", {0, 0, 0, 10});
    for (int watched : {2, 3, 4}) {
        const Outcome o = RunBoth(Image("AB2404020000.png"), watched);
        const std::vector<int> expected = watched == 2 ? std::vector<int>{20, 21}
                                          : watched == 4 ? std::vector<int>{23}
                                                         : std::vector<int>{};
        EXPECT_EQ(Ticks(o.view.strip), expected) << watched;
    }
}

TEST_F(MonthScan, EmptyMonthWritesNothing)
{
    const Outcome o = RunBoth(Image("AB2404020000.png"), 2);
    EXPECT_EQ(o.view.editF, "");
    EXPECT_TRUE(o.dayFiles.empty());
    EXPECT_EQ(o.date.CurDayText, "31");
    EXPECT_EQ(o.view.processbar, 0);
    EXPECT_TRUE(Ticks(o.view.strip).empty());
}

TEST_F(MonthScan, DamagedImageEndsTheScanThere)
{
    Save("AB2404020000.png", {10});
    Save("AB2404100000.png", {10});
    Save("AB2404100010.png", {10, 10});
    Save("AB2404200000.png", {10});
    WriteAll(Image("AB2404100020.png"), "damaged");
    Save("AB2404100030.png", {10});
    WriteAll(DayFile("Obs_apr202024.dat"), "untouched");

    for (int watched : {2, 10, 20}) {
        const Outcome o = RunBoth(Image("AB2404100000.png"), watched);
        EXPECT_NE(o.error.find(Image("AB2404100020.png")), std::string::npos) << o.error;
        EXPECT_EQ(o.date.CurDayText, "10");
        EXPECT_EQ(o.view.pb1, 10);
        EXPECT_EQ(o.view.editF, Image("AB2404100010.png"));
        EXPECT_EQ(o.view.processbar, 25); // 25, three images, wrapped at 100, then the damaged one
        // On the damaged image's own day the strip was cleared before the load.
        EXPECT_EQ(Ticks(o.view.strip), watched == 2 ? std::vector<int>{20} : std::vector<int>{}) << watched;
        const auto day10 = Lines(o.dayFiles.at("Obs_apr102024.dat"));
        EXPECT_EQ(day10[1], "00:00\t1\t0\t0\t1\t0\t0");
        EXPECT_EQ(day10[2], "00:10\t1\t0\t0\t2\t0\t0");
        EXPECT_EQ(day10[3], "00:20\t?\t?\t?\t?\t?\t?");
        EXPECT_EQ(day10[4], "00:30\t?\t?\t?\t?\t?\t?");
        EXPECT_EQ(o.dayFiles.at("Obs_apr202024.dat"), "untouched");
        std::filesystem::remove_all(dir.file("prog/data/Obs_apr022024.dat"));
        std::filesystem::remove_all(dir.file("prog/data/Obs_apr102024.dat"));
    }
}

TEST_F(MonthScan, DayFileErrorEndsTheScanAtItsImage)
{
    Save("AB2404020000.png", {10});
    Save("AB2404020010.png", {10});
    // The day file of the 5th cannot be replaced; the 2nd's can.
    Save("AB2404050000.png", {10});
    Save("AB2404050010.png", {10});
    Save("AB2404060000.png", {10});
    WriteAll(DayFile("Obs_apr052024.dat"), "kept\r\n");
    ASSERT_EQ(::chmod(DayFile("Obs_apr052024.dat").c_str(), 0444), 0); // its owner may not write it
    const Outcome o = RunBoth(Image("AB2404020000.png"), 5);
    EXPECT_NE(o.error, "");
    EXPECT_EQ(o.date.CurDayText, "05");
    EXPECT_EQ(o.view.editF, Image("AB2404050000.png"));
    EXPECT_EQ(o.view.processbar, 0);
    EXPECT_EQ(Ticks(o.view.strip), std::vector<int>{20});
    EXPECT_EQ(o.dayFiles.count("Obs_apr022024.dat"), 1u);
    EXPECT_EQ(o.dayFiles.at("Obs_apr052024.dat"), "kept\r\n");
    EXPECT_EQ(o.dayFiles.count("Obs_apr062024.dat"), 0u);

    // No data folder at all: the first image's rewrite fails.
    std::filesystem::remove_all(dir.file("prog/data"));
    std::filesystem::remove_all(dir.file("copy"));
    std::filesystem::create_directory(dir.file("copy"));
    DateWorkingSet d1, d2;
    int32_t y1 = 0, y2 = 0;
    RecordingView v1, v2;
    const analysis::ScanInput in{Image("AB2404020000.png"), dir.file("prog"), "Obs"};
    EXPECT_THROW(analysis::ScanMonth(in, d1, y1, v1), files::EInOutError);
    EXPECT_THROW(analysis::ScanMonthSequential(in, d2, y2, v2), files::EInOutError);
    EXPECT_EQ(v1.editF, Image("AB2404020000.png"));
    EXPECT_EQ(v1.editF, v2.editF);
    EXPECT_EQ(v1.processbar, 50);
    EXPECT_EQ(v1.processbar, v2.processbar);
    EXPECT_EQ(d1.CurDayText, "02");
    EXPECT_EQ(d1.CurDayText, d2.CurDayText);
}

TEST_F(MonthScan, ParallelAndSequentialAgreeOnARandomMonth)
{
    std::mt19937 rng(20240101);
    std::uniform_int_distribution<int> level(-3, 40), len(1, 600), pct(0, 99);
    // Previous day files of every kind: whole, short, odd lines.
    for (int day = 1; day <= 31; day += 3) {
        std::string bytes = "old\r\n";
        const int n = pct(rng) < 30 ? 144 : pct(rng);
        for (int p = 0; p < n; ++p) {
            const int r = pct(rng);
            bytes += r < 20 ? "" : r < 30 ? "12:34" : r < 40 ? "1234" : "old line " + text::IntToStr(p);
            bytes += "\r\n";
        }
        WriteAll(DayFile(analysis::DayFileName("Obs", "07", text::TwoDigits(day), "2025")), bytes);
    }
    int saved = 0;
    for (int day = 1; day <= 31; ++day)
        for (int slot = 0; slot < 144; ++slot) {
            if (pct(rng) >= 4)
                continue;
            std::vector<int> levels(std::size_t(len(rng)));
            for (int& d : levels)
                d = pct(rng) < 90 ? level(rng) % 10 : level(rng);
            const std::string ext = pct(rng) < 20 ? ".PNG" : ".png";
            Save("ST2507" + text::TwoDigits(day) + text::TwoDigits(slot / 6) + text::TwoDigits(slot % 6 * 10) + ext,
                 levels);
            ++saved;
        }
    ASSERT_GT(saved, 100);
    const Outcome o = RunBoth(Image("ST2507150000.png"), 15);
    EXPECT_EQ(o.error, "");
    EXPECT_GE(o.dayFiles.size(), 31u - 2u);
}

// The system refuses every thread after the first k (no memory for a stack, a process
// limit): the scan goes on with the threads it has, down to none, and leaves what the
// image-by-image scan leaves, a damaged image's error included.
TEST_F(MonthScan, GoesOnWithTheThreadsTheSystemGives)
{
    Save("AB2404020000.png", {10});
    Save("AB2404020010.png", {10, 0, 10});
    Save("AB2404100000.png", {20, 20});
    for (int day = 11; day <= 14; ++day)
        Save("AB24041" + text::IntToStr(day - 10) + "0000.png", Repeat({10, 0}, 40 * day));
    const auto fresh = [&](const std::string& program) {
        std::filesystem::remove_all(dir.file(program));
        std::filesystem::create_directories(dir.file(program + "/data"));
    };
    fresh("copy");
    const Outcome reference = Run(analysis::ScanMonthSequential, Image("AB2404020000.png"), 2, "copy");
    WriteAll(Image("AB2404120010.png"), "damaged");
    fresh("copy");
    const Outcome damagedReference = Run(analysis::ScanMonthSequential, Image("AB2404020000.png"), 2, "copy");
    ASSERT_NE(damagedReference.error, "");
    std::filesystem::remove(Image("AB2404120010.png"));

    for (int k : {0, 1, 3}) {
        int started = 0;
        const analysis::ThreadStarter refusing = [&](std::function<void()> work) {
            if (started >= k)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(work));
        };
        const Scanner scan = [&](const analysis::ScanInput& in, DateWorkingSet& date, int32_t& year,
                                 analysis::ScanView& view) { analysis::ScanMonth(in, date, year, view, refusing); };
        fresh("prog");
        ExpectSame(Run(scan, Image("AB2404020000.png"), 2), reference);
        // Never more than one per image and per CPU the scan may run on.
        EXPECT_EQ(started, std::min({k, cpus::Usable(), 7}));

        WriteAll(Image("AB2404120010.png"), "damaged");
        fresh("prog");
        started = 0;
        ExpectSame(Run(scan, Image("AB2404020000.png"), 2), damagedReference);
        std::filesystem::remove(Image("AB2404120010.png"));
    }
}

// Under a CPU mask (a taskset, a container's cpuset) the scan starts a thread for
// each CPU it may run on, not for each the machine has, and leaves the same files.
TEST_F(MonthScan, StartsAThreadForEachCpuItMayRunOn)
{
    for (int day = 1; day <= 8; ++day)
        Save("AB24040" + text::IntToStr(day) + "0000.png", Repeat({10, 0}, 30 * day));
    std::filesystem::create_directories(dir.file("copy/data"));
    const Outcome reference = Run(analysis::ScanMonthSequential, Image("AB2404020000.png"), 2, "copy");

    testing_support::CpuMask mask;
    for (std::size_t cpus : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        if (!mask.Narrow(cpus))
            continue; // fewer CPUs here than the case needs
        SCOPED_TRACE(cpus);
        int started = 0;
        const Scanner counting = [&](const analysis::ScanInput& in, DateWorkingSet& date, int32_t& year,
                                     analysis::ScanView& view) {
            analysis::ScanMonth(in, date, year, view, [&](std::function<void()> work) {
                ++started;
                return std::thread(std::move(work));
            });
        };
        std::filesystem::remove_all(dir.file("prog"));
        std::filesystem::create_directories(dir.file("prog/data"));
        ExpectSame(Run(counting, Image("AB2404020000.png"), 2), reference);
        EXPECT_EQ(started, static_cast<int>(cpus));
    }
}

// The running program's scans decode only the images whose file changed, and leave
// exactly what a scan from nothing leaves: a changed image is decoded again, a
// damaged one fails every scan, a removed one is no longer counted.
TEST_F(MonthScan, CacheDecodesOnlyWhatChanged)
{
    analysis::DecodeCache cache;
    const Scanner cached = [&](const analysis::ScanInput& in, DateWorkingSet& date, int32_t& year,
                               analysis::ScanView& view) {
        analysis::ScanInput withCache = in;
        withCache.cache = &cache;
        analysis::ScanMonth(withCache, date, year, view);
    };
    // Each scan with the cache against the image-by-image scan of the same folders.
    const auto check = [&](int curDay, const char* what) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(dir.file("copy"));
        std::filesystem::copy(dir.file("prog"), dir.file("copy"), std::filesystem::copy_options::recursive);
        const Outcome o = Run(cached, Image("AB2404020000.png"), curDay);
        ExpectSame(o, Run(analysis::ScanMonthSequential, Image("AB2404020000.png"), curDay, "copy"));
        return o;
    };
    Save("AB2404020000.png", {10, 10, 0, 10});
    Save("AB2404020010.png", {20, 0, 30});
    Save("AB2404030000.png", Repeat({10, 0}, 80));
    check(2, "first scan");
    EXPECT_EQ(cache.Decodes(), 3);
    EXPECT_EQ(cache.Size(), 3u);

    check(3, "nothing changed, another day watched");
    EXPECT_EQ(cache.Decodes(), 3);

    // Rewritten in place (same name and inode), with a new time.
    const auto changed = Save("new.png", Repeat({30, 0, 0}, 90));
    std::ofstream(Image("AB2404020010.png"), std::ios::binary | std::ios::trunc) << ReadAll(Image("new.png"));
    std::filesystem::last_write_time(Image("AB2404020010.png"),
                                     std::filesystem::last_write_time(Image("AB2404020000.png")) + std::chrono::seconds(5));
    const Outcome o = check(2, "changed image");
    EXPECT_EQ(cache.Decodes(), 4);
    EXPECT_EQ(Lines(o.dayFiles.at("Obs_apr022024.dat"))[2], analysis::SlotLine(0, 10, changed.counts));

    WriteAll(Image("AB2404020020.png"), "damaged");
    for (const char* pass : {"damaged image", "damaged image again"}) {
        EXPECT_NE(check(2, pass).error.find(Image("AB2404020020.png")), std::string::npos);
        EXPECT_EQ(cache.Decodes(), 4);
    }

    std::filesystem::remove(Image("AB2404020020.png"));
    std::filesystem::remove(Image("AB2404030000.png"));
    EXPECT_EQ(check(3, "removed images").view.editF, Image("AB2404020010.png"));
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Decodes(), 4);
}

// A day file that already holds what the scan would write is left as it is; only the
// days whose lines change are replaced.
TEST_F(MonthScan, DayFilesWhoseLinesDoNotChangeAreLeftAsTheyAre)
{
    Save("AB2404020000.png", {10});
    Save("AB2404030000.png", {10, 10});
    const auto inode = [&](const char* name) {
        struct stat st {};
        ::stat(DayFile(name).c_str(), &st);
        return st.st_ino;
    };
    RunBoth(Image("AB2404020000.png"), 2);
    const auto day2 = inode("Obs_apr022024.dat"), day3 = inode("Obs_apr032024.dat");
    Save("AB2404030010.png", {20});
    RunBoth(Image("AB2404020000.png"), 2);
    EXPECT_EQ(inode("Obs_apr022024.dat"), day2);
    EXPECT_NE(inode("Obs_apr032024.dat"), day3);
}

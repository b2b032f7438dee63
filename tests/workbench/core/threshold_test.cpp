#include "workbench/core/threshold.h"

#include "platform/files.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/settings.h"
#include "tests/common/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <vector>

using namespace month_table;
using namespace settings_files;

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// GoogleTest builds a new fixture for each test, so no day file, output or changed record carries
// over to the next one.
class ThresholdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files::CreateDir(dir.file("data"));
        files::CreateDir(dir.file("zorl"));
        rec.fileName = "Obs";
        // The trailing space must survive: the trailer is expected to read "[Country]France " with
        // it.
        rec.country = "France ";
        rec.city = "Lyon";
        // One digit without padding, so that the trailers ("4") and the bulletin's observer block
        // ("004") can be told apart.
        rec.longDeg = "4";
        rec.longMin = "50";
        rec.longSec = "00";
        rec.latDeg = "45";
        rec.latMin = "45";
        rec.latSec = "00";
        rec.method = "Tarnek";
        rec.frequency = "143.050";
    }

    // Splits an output file at CR LF and drops the terminators. A lone LF stays inside its line,
    // so a wrong line ending makes an exact comparison fail.
    std::vector<std::string> Lines(const std::string& suffix)
    {
        const std::string bytes = ReadAll(dir.file("zorl/Obs_052024" + suffix));
        std::vector<std::string> lines;
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const std::size_t e = bytes.find("\r\n", pos);
            if (e == std::string::npos) {
                // The marker makes a missing final CR LF visible: "a\r\nb" gives "a" and "b<no
                // line end>".
                lines.push_back(bytes.substr(pos) + "<no line end>");
                break;
            }
            lines.push_back(bytes.substr(pos, e - pos));
            // Skips both terminator bytes. After a final CR LF pos equals the size, so the loop
            // ends without adding an empty line.
            pos = e + 2;
        }
        return lines;
    }

    // A day file of 3 May 2024 from its lines after the header.
    void WriteDay(const std::vector<std::string>& lines, int day = 3)
    {
        std::string s = "H UT\t10dB c\t20dB c\t30dB c\t10dB L\t20dB L\t30dB L\r\n";
        for (const auto& l : lines)
            s += l + "\r\n";
        // The day is padded to two digits, so day 3 is written as data/Obs_may032024.dat.
        WriteAll(dir.file("data/Obs_may" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "2024.dat"), s);
    }

    // The caller joins the six values with tabs in the order of the header: counts at 10, 20 and
    // 30 dB, then lengths at 10, 20 and 30 dB.
    static std::string Slot(int h, int m, const std::string& six)
    {
        char t[8];
        std::snprintf(t, sizeof t, "%02d:%02d", h, m);
        return std::string(t) + "\t" + six;
    }
    static std::string NoData(int h, int m) { return Slot(h, m, "?\t?\t?\t?\t?\t?"); }

    // Puts a bar after each copy. A usual cell is four characters plus its bar, so 24 of them
    // after " 03|" make a day line of 4 + 24 * 5 = 124 characters.
    static std::string Repeat(const std::string& cell, int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += cell + "|";
        return s;
    }

    TempDir dir;
    StationRecord rec;
};

} // namespace

TEST_F(ThresholdTest, NoDayFileAtAllMarksEveryDayMissingInAllSeven)
{
    threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec);
    const std::string missingDay3 = " 03|" + Repeat("??? ", 24);
    for (const char* suffix : threshold::kSuffixes) {
        const auto lines = Lines(suffix);
        // The heading and 31 day lines make 32, and the 13 trailer lines bring that to 45; the
        // bulletin has 17 lines after its days, hence 49. ASSERT stops here before a short file is
        // indexed below.
        ASSERT_EQ(lines.size(), std::string(suffix) == "zorl.TXT" ? 49u : 45u) << suffix;
        EXPECT_EQ(lines[0].substr(0, 9), "may| 00h|");
        EXPECT_EQ(lines[3], missingDay3);
        EXPECT_EQ(lines[31].substr(0, 4), " 31|");
    }
    const auto t = Lines("zorl_10db.TXT");
    const std::vector<std::string> trailer(t.begin() + 32, t.end());
    // The literals are split after \xB0 because a hex escape takes in as many hex digits as
    // follow, and the digits of the minutes would be read as part of it.
    const std::vector<std::string> want = {
        "[Observer]Obs", "[Country]France ", "[City]Lyon", "[Longitude]4\xB0" "5000", "[Latitude]45\xB0" "4500",
        "[Frequencies]143.050", "[Antenna]", "[Azimut Antenna]", "[Elevation Antenna]", "[Pre-Amplifier]",
        "[Receiver]", "[Observing Method]Tarnek10dB Count Datas", "[Remarks]",
    };
    EXPECT_EQ(trailer, want);
    // Index 43 is 32 + 11, the twelfth trailer line; its text changes with the threshold and with
    // count or length.
    EXPECT_EQ(Lines("zorl_len_30db.TXT")[43], "[Observing Method]Tarnek30dB Length Datas");
    // The bulletin's observer block normalises the degrees after the trailers.
    EXPECT_EQ(Lines("zorl.TXT")[35], "[Longitude]004\xB0" "5000 W");
    // The writer changes the caller's record, so a second call with the same record starts from
    // the padded degrees.
    EXPECT_EQ(rec.longDeg, "004");
}

TEST_F(ThresholdTest, AllMissingSlotsDifferBetweenTheFiles)
{
    std::vector<std::string> lines;
    // Six slots in 24 hours give 144 lines, which stays under the limit of 150 lines read.
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; m += 10)
            lines.push_back(NoData(h, m));
    WriteDay(lines);
    threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec);
    EXPECT_EQ(Lines("zorl_10db.TXT")[3], " 03|" + Repeat("??? ", 24));
    EXPECT_EQ(Lines("zorl.TXT")[3], " 03|" + Repeat("??? ", 24));
    // Indexes 1 to 5 are the suffixes other than the two checked above. There an hour of six "?"
    // shows its sum 0, except hour 23, which is marked missing.
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(Lines(threshold::kSuffixes[k])[3], " 03|" + Repeat("  0 ", 23) + "??? |");
}

TEST_F(ThresholdTest, EmptyDayFileGivesZeroEverywhere)
{
    // Written directly because WriteDay puts a header in. A file that exists but is empty counts
    // as a day with zeros, unlike an absent file, which marks the day missing.
    WriteAll(dir.file("data/Obs_may032024.dat"), "");
    threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec);
    for (const char* suffix : threshold::kSuffixes)
        EXPECT_EQ(Lines(suffix)[3], " 03|" + Repeat("  0 ", 24)) << suffix;
}

TEST_F(ThresholdTest, HourSumsAndMissingCounts)
{
    std::vector<std::string> lines;
    // Hour 0: five "?" and one analysed slot.
    for (int m = 0; m < 50; m += 10)
        lines.push_back(NoData(0, m));
    // With five "?" the hour is still below the six that mark it missing, so the values of this
    // slot show.
    lines.push_back(Slot(0, 50, "4\t2\t1\t9\t3\t12345"));
    // Hour 1: six "?" plus a duplicated one: seven, so the sum 0 shows.
    for (int m = 0; m < 60; m += 10)
        lines.push_back(NoData(1, m));
    lines.push_back(NoData(1, 50));
    // Hour 2: two slots summed; a five-digit length sum.
    lines.push_back(Slot(2, 0, "10\t0\t0\t6000\t0\t0"));
    lines.push_back(Slot(2, 10, "5\t0\t0\t6000\t0\t0"));
    // Hours 24 and 99 are ignored; a time without digits reads as hour 0.
    lines.push_back(Slot(24, 0, "99\t99\t99\t99\t99\t99"));
    lines.push_back("99:00\t99\t99\t99\t99\t99\t99");
    // Lands in hour 0 and adds 100 to the 10 dB count there: 4 + 100 = 104.
    lines.push_back("xx:00\t100\t0\t0\t0\t0\t0");
    WriteDay(lines);
    threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec);

    const std::string c10 = Lines("zorl_10db.TXT")[3];
    // The prefix and three cells take 4 + 3 * 5 = 19 characters. The third cell is the sum 10 + 5
    // = 15.
    EXPECT_EQ(c10.substr(0, 19), " 03| 104|  0 |  15|");
    const std::string l10 = Lines("zorl_len_10db.TXT")[3];
    EXPECT_EQ(l10.substr(0, 20), " 03|  9 |  0 |12000|");
    // The sum 6000 + 6000 = 12000 needs five digits and is not cut, so the line is one character
    // longer than the usual 124.
    EXPECT_EQ(l10.size(), 125u);
    EXPECT_EQ(Lines("zorl_len_30db.TXT")[3].substr(0, 10), " 03|12345|");
    EXPECT_EQ(Lines("zorl.TXT")[3], c10);
    // The missing day line and a present day line have the same length.
    EXPECT_EQ(c10.size(), Lines("zorl_10db.TXT")[4].size());
}

TEST_F(ThresholdTest, NegativeSumIsWrittenAndOnlySixMissingSlotsMarkAnHour)
{
    std::vector<std::string> lines;
    // Hour 0: a sum of -5 in every column; hour 1: exactly -1, the table's own
    // "no data" value; hour 2: five "?" and one slot of -1234; hour 3: six "?".
    lines.push_back(Slot(0, 0, "-5\t-5\t-5\t-5\t-5\t-5"));
    lines.push_back(Slot(1, 0, "2\t0\t0\t0\t0\t0"));
    // 2 + -3 = -1 in the 10 dB count column; the other columns of hour 1 sum to 0.
    lines.push_back(Slot(1, 10, "-3\t0\t0\t0\t0\t0"));
    for (int m = 0; m < 50; m += 10)
        lines.push_back(NoData(2, m));
    lines.push_back(Slot(2, 50, "-1234\t-20\t0\t-300\t0\t0"));
    for (int m = 0; m < 60; m += 10)
        lines.push_back(NoData(3, m));
    WriteDay(lines);
    threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec);
    struct Case {
        const char* suffix;
        const char* first4; // hours 0 to 3
    };
    const Case cases[] = {
        {"zorl_10db.TXT", " 03|  -5|  -1|-1234|??? |"},
        {"zorl.TXT", " 03|  -5|  -1|-1234|??? |"},
        {"zorl_20db.TXT", " 03|  -5|  0 | -20|  0 |"},
        {"zorl_len_10db.TXT", " 03|  -5|  0 |-300|  0 |"},
        {"zorl_len_30db.TXT", " 03|  -5|  0 |  0 |  0 |"},
    };
    // Compares just as many characters as the expected text has, because -1234 fills five places
    // and makes its row longer.
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.suffix)[3].substr(0, std::string(c.first4).size()), c.first4) << c.suffix;
    // Read back, the bulletin gives the same numbers, and -1 where the hour was missing.
    MonthTable t;
    zorl::ReadBulletin(dir.file("zorl/Obs_052024zorl.TXT"), t);
    EXPECT_EQ(t.at(3, 0), -5);
    EXPECT_EQ(t.at(3, 2), -1234);
    EXPECT_EQ(t.at(3, 3), MonthTable::kNoData);
    EXPECT_EQ(t.at(3, 4), 0);
}

TEST_F(ThresholdTest, OnlyTheFirst150LinesCount)
{
    std::vector<std::string> lines(150, Slot(5, 0, "1\t0\t0\t0\t0\t0"));
    lines.push_back(Slot(5, 0, "1000\t0\t0\t0\t0\t0"));
    WriteDay(lines);
    threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec);
    // Skips the four-character day prefix and the five cells of hours 0 to 4.
    EXPECT_EQ(Lines("zorl_10db.TXT")[3].substr(4 + 5 * 5, 5), " 150|");
}

TEST_F(ThresholdTest, FailureLeavesThePreviousFilesWhole)
{
    threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec);
    const std::string before = ReadAll(dir.file("zorl/Obs_052024zorl.TXT"));
    // The third file cannot be replaced (its owner may not write it): the step fails
    // after starting the first two.
    ASSERT_EQ(::chmod(dir.file("zorl/Obs_052024zorl_30db.TXT").c_str(), 0444), 0);
    EXPECT_THROW(threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec), files::EInOutError);
    EXPECT_EQ(ReadAll(dir.file("zorl/Obs_052024zorl.TXT")), before);
    EXPECT_FALSE(testing_support::Exists(dir.file("zorl/Obs_052024zorl.TXT.new")));
    // The two new files already started are gone as well: the folder holds the seven.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("zorl")), {}), 7);
}

TEST_F(ThresholdTest, NulInTheObserverNameStillGivesSevenFiles)
{
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL; a plain literal would end the string at "Obs".
    WriteAll(dir.file("OBSERVER.INI"), "[FIRST NAME]\r\nAnn\r\n[NAME]\r\nObs\0x\r\n"s);
    ProgramSettings s;
    s.programDir = dir.path();
    ReadObserverIni(s, rec);
    // The NUL has become an underscore. The output names are built from this field, so the test
    // stops here if it differs.
    ASSERT_EQ(rec.fileName, "Obs_x");
    threshold::WriteThresholdFiles(dir.path(), "05", 2024, rec);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("zorl")))
        names.insert(e.path().filename().string());
    std::set<std::string> want;
    for (const char* suffix : threshold::kSuffixes)
        want.insert("Obs_x_052024"s + suffix);
    // Comparing whole sets catches a missing file as well as an extra one, and does not depend on
    // the order of the directory listing.
    EXPECT_EQ(names, want);
    EXPECT_EQ(ReadAll(dir.file("zorl/Obs_x_052024zorl.TXT")).substr(0, 4), "may|");
}

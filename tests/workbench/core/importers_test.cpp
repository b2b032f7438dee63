/*
 * Runs the four count importers on small files in a temporary folder and compares the whole month
 * table with an expected one. Expected turns a short list of cells into a full table whose other
 * cells are "no data", and Diff names the cells that differ, so a stray write fails a case just as
 * a wrong count does. The case tables hold file contents, and the tests loop over them,
 * overwriting one path. The last part checks what the importers share: the pump call, the clearing
 * of the table and the steps of the progress bar.
 */
#include "workbench/core/importers.h"

#include "platform/files.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace month_table;

using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// One filled cell of a month: days count from 1, hours from 0.
struct Cell {
    int day;
    int hour;
    int32_t value;
};

// A case lists only the cells its file must fill, because the rest is set to kNoData here. An
// empty list therefore means a table that was cleared and not written to.
MonthTable Expected(const std::vector<Cell>& cells)
{
    MonthTable t;
    t.Fill(MonthTable::kNoData);
    for (const Cell& c : cells)
        t.at(c.day, c.hour) = c.value;
    return t;
}

// Cells that differ from the expected table, as "day/hour: got (want)".
std::string Diff(const MonthTable& got, const MonthTable& want)
{
    std::string r;
    for (int d = 1; d <= MonthTable::kDays; ++d)
        for (int h = 0; h < MonthTable::kHours; ++h)
            if (got.at(d, h) != want.at(d, h))
                r += std::to_string(d) + "/" + std::to_string(h) + ": " + std::to_string(got.at(d, h)) + " (" +
                     std::to_string(want.at(d, h)) + ") ";
    return r;
}

// Zeros differ from kNoData, so comparing an imported table with Expected also shows that the
// importer cleared what stood there before.
MonthTable ZeroTable()
{
    MonthTable t;
    t.Fill(0);
    return t;
}

const std::string kLongDigits(99989, '7'); // with "2011030521," a line of 100 000 characters

// ---- MAnalyzer and Spectrum Lab: one table of lines, two expectations -------------

struct DatedCase {
    const char* name;
    std::string content;
    std::vector<Cell> mhdata;
    std::vector<Cell> spectrumLab;
};

// Each case is imported as March 2011. The first ten characters are year, month, day and hour in
// fixed columns, and the count is the text after the last comma: "2011030517,x,42" puts 42 at day
// 5, hour 17. Date fields accept hexadecimal prefixes as counts do, so "2011$3$A08" is month 3,
// day 10, hour 8. A count followed by other characters loses its sign, which is why "-3" expects
// -3 but "-3x" expects 3.
const std::vector<DatedCase> kDatedCases = {
    {"example", "2011030517,x,42\r\n", {{5, 17, 42}}, {{5, 17, 42}}},
    {"another month or year", "2011020517,42\r\n2010030517,42\r\n2012030517,42\r\n", {}, {}},
    {"later duplicate wins", "2011030517,42\r\n2011030517,43\r\n", {{5, 17, 43}}, {{5, 17, 43}}},
    {"lenient counts",
     "2011030100,  12  \r\n2011030101,12abc\r\n2011030102,abc\r\n2011030103,-3\r\n2011030104,-3x\r\n",
     {{1, 0, 12}, {1, 1, 12}, {1, 2, 0}, {1, 3, -3}, {1, 4, 3}},
     {{1, 0, 12}, {1, 1, 12}, {1, 2, 0}, {1, 3, -3}, {1, 4, 3}}},
    // The Spectrum Lab field is cut to 6 characters before trimming; MAnalyzer reads it whole.
    {"field longer than 6", "2011030517,1234567\r\n2011030518,  1234567\r\n",
     {{5, 17, 1234567}, {5, 18, 1234567}},
     {{5, 17, 123456}, {5, 18, 1234}}},
    {"no separator: whole line, or its first 6 characters", "2011030517\r\n", {{5, 17, 2011030517}},
     {{5, 17, 201103}}},
    {"empty lines, separators only, header", "\r\n,,,,\r\nYYYYMMDDHH,count\r\n\r\n", {}, {}},
    {"day 0 and 32, hour 24 and 99", "2011030017,5\r\n2011033217,5\r\n2011030524,5\r\n2011030599,5\r\n", {}, {}},
    {"letters in the date: a field without digits reads 0", "2011O30517,5\r\n20110305ab,5\r\n", {{5, 0, 5}},
     {{5, 0, 5}}},
    {"signs in the date", "2011+305+7,9\r\n2011-305+7,9\r\n20110305-1,9\r\n", {{5, 7, 9}}, {{5, 7, 9}}},
    {"hexadecimal prefixes", "2011x3x5x7,0x1F\r\n2011$3$A08,$10\r\n", {{5, 7, 31}, {10, 8, 16}},
     {{5, 7, 31}, {10, 8, 16}}},
    {"8-bit bytes", "2011030518,\xE9\xFF\r\n\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0,5\r\n", {{5, 18, 0}},
     {{5, 18, 0}}},
    {"CR without LF", "2011030519,7\r2011030520,8\r", {{5, 19, 7}, {5, 20, 8}}, {{5, 19, 7}, {5, 20, 8}}},
    // Counts beyond 32 bits saturate rather than wrap to a negative "no data".
    {"line of 100 000 characters", "2011030521," + kLongDigits + "\r\n", {{5, 21, INT32_MAX}},
     {{5, 21, 777777}}},
    {"count beyond 32 bits", "2011030523,99999999999\r\n", {{5, 23, INT32_MAX}}, {{5, 23, 999999}}},
    {"no final line end", "2011030522,11\r\n2011030523,12", {{5, 22, 11}, {5, 23, 12}},
     {{5, 22, 11}, {5, 23, 12}}},
    {"empty file", "", {}, {}},
};

// The file and both tables are renewed for each case, so nothing left by an earlier case can make
// a later one pass. An empty Diff is the pass; otherwise the message lists the cells that differ.
TEST(DatedImporters, ReadEachCaseAsWritten)
{
    TempDir dir;
    const std::string path = dir.file("source.dat");
    for (const DatedCase& c : kDatedCases) {
        WriteAll(path, c.content);
        MonthTable mh = ZeroTable();
        importers::ImportMhdata(path, 2011, 3, mh);
        EXPECT_EQ(Diff(mh, Expected(c.mhdata)), "") << "MAnalyzer: " << c.name;
        MonthTable sl = ZeroTable();
        importers::ImportSpectrumLab(path, 2011, 3, sl);
        EXPECT_EQ(Diff(sl, Expected(c.spectrumLab)), "") << "Spectrum Lab: " << c.name;
    }
}

// The exception comes after the table has been cleared, so a caller who catches it holds "no data"
// and not the previous month.
TEST(DatedImporters, MissingFileRaisesAfterClearing)
{
    TempDir dir;
    // Shared by both imports, so the check at the end covers the two of them.
    std::vector<int> steps;
    importers::Hooks hooks;
    hooks.progress = [&](int p) { steps.push_back(p); };
    MonthTable mh = ZeroTable();
    EXPECT_THROW(importers::ImportMhdata(dir.file("none.DAT"), 2011, 3, mh, hooks), files::EInOutError);
    EXPECT_EQ(Diff(mh, Expected({})), "");
    MonthTable sl = ZeroTable();
    EXPECT_THROW(importers::ImportSpectrumLab(dir.file("ZORL-201103.dat"), 2011, 3, sl, hooks), files::EInOutError);
    EXPECT_EQ(Diff(sl, Expected({})), "");
    EXPECT_TRUE(steps.empty()); // the bar keeps its position
}

TEST(DatedImporters, FileNameMatchedWithoutCase)
{
    TempDir dir;
    WriteAll(dir.file("zorl-201103.DAT"), "2011030517,42\r\n");
    // Needs no filling beforehand, since the import clears the table first.
    MonthTable t;
    importers::ImportSpectrumLab(importers::SpectrumLabMonthFilePath(dir.path(), "2011", "03"), 2011, 3, t);
    EXPECT_EQ(Diff(t, Expected({{5, 17, 42}})), "");
}

// ---- Meteor MSD ---------------------------------------------------------------------

std::string Lines(int n, int first)
{
    // Line k, from 0, carries the count first + k, so Lines(5, 300) gives 300 to 304. The text
    // before the separator is the same in each line because the hour comes from the line's
    // position, not from its text.
    std::string s;
    for (int k = 0; k < n; ++k)
        s += "12:00|" + std::to_string(first + k) + "\r\n";
    return s;
}

// Day, month and year are written without leading zeros, and the year is taken modulo 100, so 2005
// gives "5". The folder is joined with a backslash even when it is written with slashes itself.
TEST(MsdImporter, DayFileNames)
{
    EXPECT_EQ(importers::MsdDayFilePath("C:\\msd", 5, 2011, 3), "C:\\msd\\5-3-11.hor");
    EXPECT_EQ(importers::MsdDayFilePath("/d", 31, 2005, 12), "/d\\31-12-5.hor");
}

// Days without a file raise nothing and stay "no data", as do the hours a short file does not
// reach.
TEST(MsdImporter, MissingDaysShortAndLongFiles)
{
    TempDir dir;
    WriteAll(dir.file("1-3-11.hor"), Lines(30, 100)); // lines 25 to 30 ignored
    WriteAll(dir.file("3-3-11.hor"), Lines(5, 300));  // hours 5..23 stay -1
    WriteAll(dir.file("31-3-11.HOR"), Lines(1, 3100));
    // These two files count from 1 to 24, values found in none of the others, so a name matched by
    // mistake stands out in the diff.
    WriteAll(dir.file("2-4-11.hor"), Lines(24, 1));   // another month
    WriteAll(dir.file("02-03-11.hor"), Lines(24, 1)); // leading zeros are not the name
    std::vector<Cell> want;
    for (int h = 0; h < 24; ++h)
        want.push_back({1, h, 100 + h});
    for (int h = 0; h < 5; ++h)
        want.push_back({3, h, 300 + h});
    want.push_back({31, 0, 3100});

    MonthTable t = ZeroTable();
    // The returned path carries the built name with ".hor", although the file on disk ends in
    // ".HOR".
    const std::string last = importers::ImportMsd(dir.path(), 2011, 3, t);
    EXPECT_EQ(Diff(t, Expected(want)), "");
    EXPECT_EQ(last, dir.path() + "\\31-3-11.hor");
}

// For 2005 the year part is "5", so the count 7 has to come from "5-3-5.hor", while "6-3-05.hor"
// must leave day 6 without data.
TEST(MsdImporter, OneDigitYear)
{
    TempDir dir;
    WriteAll(dir.file("5-3-5.hor"), Lines(1, 7));
    WriteAll(dir.file("6-3-05.hor"), Lines(1, 8));
    MonthTable t;
    importers::ImportMsd(dir.path(), 2005, 3, t);
    EXPECT_EQ(Diff(t, Expected({{5, 0, 7}})), "");
}

struct MsdCase {
    const char* name;
    std::string content;
    std::vector<Cell> cells; // of day 1
};

// The hour is the line's index from 0 and the count is the text after the last "|". A line without
// "|" is read whole, so "12 x" gives 12. An empty line or a header still uses up its hour with a
// count of 0, and the line after it belongs to the next hour. A count too large for 32 bits stops
// at INT32_MAX.
const std::vector<MsdCase> kMsdCases = {
    {"empty file", "", {}},
    {"one empty line", "\r\n", {{1, 0, 0}}},
    {"header takes hour 0", "Hour|Count\r\n|5\r\n", {{1, 0, 0}, {1, 1, 5}}},
    {"no separator: whole line", "no separator 12\r\n12 x\r\n1,5\r\n", {{1, 0, 0}, {1, 1, 12}, {1, 2, 1}}},
    {"last separator", "a|b|12\r\n|||\r\n12|\r\n", {{1, 0, 12}, {1, 1, 0}, {1, 2, 0}}},
    {"lenient counts", "|  12  \r\n|12abc\r\n|abc\r\n| -3\r\n|-3x\r\n",
     {{1, 0, 12}, {1, 1, 12}, {1, 2, 0}, {1, 3, -3}, {1, 4, 3}}},
    {"hexadecimal prefixes", "|0x1F\r\n|$10\r\n|x0a\r\n", {{1, 0, 31}, {1, 1, 16}, {1, 2, 10}}},
    {"8-bit bytes", "\xE9|\xE9\xFF\r\n|\xB0" "5\r\n", {{1, 0, 0}, {1, 1, 0}}},
    {"CR without LF", "|4\r|5\r", {{1, 0, 4}, {1, 1, 5}}},
    {"line of 100 000 characters", "|" + std::string(99999, '9') + "\r\n", {{1, 0, INT32_MAX}}},
    {"no final line end", "|1\r\n|2", {{1, 0, 1}, {1, 1, 2}}},
};

// Only day 1 has a file, so days 2 to 31 must come out as "no data" in each case.
TEST(MsdImporter, ReadEachCaseAsWritten)
{
    TempDir dir;
    for (const MsdCase& c : kMsdCases) {
        WriteAll(dir.file("1-3-11.hor"), c.content);
        MonthTable t = ZeroTable();
        importers::ImportMsd(dir.path(), 2011, 3, t);
        EXPECT_EQ(Diff(t, Expected(c.cells)), "") << c.name;
    }
}

// ---- Meteor v 8 ---------------------------------------------------------------------

TEST(MeteorV8Importer, FileNames)
{
    // The stamp runs day, month and year together, unlike the year-first dates inside the
    // MAnalyzer and Spectrum Lab lines.
    const std::string stamp = importers::MeteorDayStamp("05", "03", "2011");
    EXPECT_EQ(stamp, "05032011");
    EXPECT_EQ(importers::MeteorV8DayFilePath("/d", stamp), "/d/05032011.sta");
}

// The stamp is judged before the file is opened. With day 0 or 32, another month or year, or text
// that is no date, the import clears the table and returns without touching the missing path. The
// last check shows that a valid stamp does open that path and raises.
TEST(MeteorV8Importer, StampOutsideTheMonthOpensNoFile)
{
    TempDir dir;
    const std::string missing = dir.file("missing.sta");
    for (const char* stamp : {"05042011", "05032010", "00032011", "32032011", "", "abc"}) {
        MonthTable t = ZeroTable();
        EXPECT_NO_THROW(importers::ImportMeteorV8(missing, stamp, 2011, 3, t)) << stamp;
        EXPECT_EQ(Diff(t, Expected({})), "") << stamp;
    }
    MonthTable t;
    EXPECT_THROW(importers::ImportMeteorV8(missing, "05032011", 2011, 3, t), files::EInOutError);
}

struct V8Case {
    const char* name;
    std::string content;
    std::vector<Cell> cells; // of the stamp's day 5
};

// The hour is the first two characters and the count is the text after the last ";", cut to six
// characters before it is trimmed, so "  1234567" gives 1234. Without a separator the count is the
// first six characters of the line: "0712345678" gives hour 7 and "071234", that is 71234. A field
// without digits reads as hour 0, so a header or an empty line overwrites hour 0 if it comes
// later. Hours outside 0 to 23 are skipped.
const std::vector<V8Case> kV8Cases = {
    {"example", "17;x;42\r\n", {{5, 17, 42}}},
    {"hour 24 and 99 skipped", "24;5\r\n99;5\r\n-1;5\r\n", {}},
    {"header counts as hour 0, later hour 0 replaces it", "Hour;Count\r\n00;17\r\n", {{5, 0, 17}}},
    {"header after hour 0 wins", "00;17\r\nHour;Count\r\n", {{5, 0, 0}}},
    {"empty line is hour 0", "\r\n", {{5, 0, 0}}},
    {"separators only", ";;;\r\n", {{5, 0, 0}}},
    {"no separator: first 6 characters", "0712345678\r\n", {{5, 7, 71234}}},
    {"field cut to 6", "08;1234567\r\n09;  1234567\r\n", {{5, 8, 123456}, {5, 9, 1234}}},
    {"lenient counts", "00;  12  \r\n01;12abc\r\n02;abc\r\n03;-3\r\n04;-3x\r\n",
     {{5, 0, 12}, {5, 1, 12}, {5, 2, 0}, {5, 3, -3}, {5, 4, 3}}},
    {"letters and signs in the hour", "1a;6\r\n+7;5\r\n0A;4\r\n", {{5, 1, 6}, {5, 7, 5}, {5, 0, 4}}},
    {"hexadecimal prefixes", "x7;0x1F\r\n$A;$10\r\n", {{5, 7, 31}, {5, 10, 16}}},
    {"8-bit bytes", "\xE9\xFF;\xB0\r\n", {{5, 0, 0}}},
    {"CR without LF", "03;4\r04;5\r", {{5, 3, 4}, {5, 4, 5}}},
    {"line of 100 000 characters", "08;" + std::string(99997, '9') + "\r\n", {{5, 8, 999999}}},
    {"no final line end", "10;1\r\n11;6", {{5, 10, 1}, {5, 11, 6}}},
    {"empty file", "", {}},
};

TEST(MeteorV8Importer, ReadEachCaseIntoTheStampsDay)
{
    TempDir dir;
    const std::string path = dir.file("01012000.sta"); // the file's own date plays no part
    for (const V8Case& c : kV8Cases) {
        WriteAll(path, c.content);
        MonthTable t = ZeroTable();
        importers::ImportMeteorV8(path, "05032011", 2011, 3, t);
        EXPECT_EQ(Diff(t, Expected(c.cells)), "") << c.name;
    }
}

// ---- The common frame: pump, clear, progress ------------------------------------------

struct Recorder {
    // Each value passed to progress, in order, including the resets to 0.
    std::vector<int> steps;
    // Plays the part of the bar: position reads it and progress sets it, so each step builds on
    // the one before. A test may set it first to start from another place.
    int bar = 0;
    // The hooks capture this object by address, so it has to stay alive and in place while an
    // import uses them.
    importers::Hooks Hooks()
    {
        importers::Hooks h;
        h.position = [this] { return bar; };
        h.progress = [this](int p) {
            bar = p;
            steps.push_back(p);
        };
        return h;
    }
};

// Both ends are included.
std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

// Each line read reports one step, and a closing 0 follows at the end. The step is 25 for
// MAnalyzer and MSD and 1 for Spectrum Lab and Meteor v 8; a position that reaches 100 is reported
// as 0. Five lines from 0 therefore give 25, 50, 75, 0, 25 and then the closing 0.
TEST(ImporterFrame, ProgressStepsAndReset)
{
    TempDir dir;
    WriteAll(dir.file("m.DAT"), std::string(5, '\n'));
    Recorder mh;
    MonthTable t;
    importers::ImportMhdata(dir.file("m.DAT"), 2011, 3, t, mh.Hooks());
    EXPECT_EQ(mh.steps, (std::vector<int>{25, 50, 75, 0, 25, 0}));

    // The steps go on from where the bar stands; 60 + 25 + 25 reaches 100 and falls to 0.
    Recorder from60;
    from60.bar = 60;
    WriteAll(dir.file("1-3-11.hor"), "|1\r\n");
    WriteAll(dir.file("2-3-11.hor"), "|1\r\n|2\r\n");
    importers::ImportMsd(dir.path(), 2011, 3, t, from60.Hooks());
    EXPECT_EQ(from60.steps, (std::vector<int>{85, 0, 25, 0}));

    WriteAll(dir.file("ZORL-201103.dat"), std::string(101, '\n'));
    Recorder sl;
    importers::ImportSpectrumLab(dir.file("ZORL-201103.dat"), 2011, 3, t, sl.Hooks());
    // Of the 101 lines the first 99 give 1 to 99, the hundredth falls to 0 and the last gives 1,
    // before the closing 0.
    std::vector<int> want = Range(1, 99);
    want.insert(want.end(), {0, 1, 0});
    EXPECT_EQ(sl.steps, want);

    WriteAll(dir.file("05032011.sta"), std::string(3, '\n'));
    Recorder v8;
    v8.bar = 98;
    importers::ImportMeteorV8(dir.file("05032011.sta"), "05032011", 2011, 3, t, v8.Hooks());
    EXPECT_EQ(v8.steps, (std::vector<int>{99, 0, 1, 0}));
}

// The order matters: the pump may run other handlers that change the table, and the clear must
// come after them. The hook writes 7 into day 1, hour 0, a cell none of the files fills, so it
// reads "no data" at the end only if the clear came second.
TEST(ImporterFrame, PumpRunsOnceBeforeTheClear)
{
    TempDir dir;
    WriteAll(dir.file("m.DAT"), "2011030517,42\r\n");
    WriteAll(dir.file("05032011.sta"), "17;42\r\n");
    MonthTable t = ZeroTable();
    int pumps = 0;
    // Only pump is set, so the importers must also run with the position and progress hooks left
    // empty.
    importers::Hooks hooks;
    hooks.pump = [&] {
        ++pumps;
        EXPECT_EQ(t.at(1, 0), 0); // still the table as it was
        t.at(1, 0) = 7;           // a nested handler's change is cleared after
    };
    // The MSD run finds no day file in this folder; the pump and the clear are still expected.
    const std::vector<std::function<void()>> runs = {
        [&] { importers::ImportMhdata(dir.file("m.DAT"), 2011, 3, t, hooks); },
        [&] { importers::ImportSpectrumLab(dir.file("m.DAT"), 2011, 3, t, hooks); },
        [&] { importers::ImportMsd(dir.path(), 2011, 3, t, hooks); },
        [&] { importers::ImportMeteorV8(dir.file("05032011.sta"), "05032011", 2011, 3, t, hooks); },
    };
    for (const auto& run : runs) {
        // Without this the check for 0 inside the hook would meet the "no data" left by the run
        // before.
        t = ZeroTable();
        pumps = 0;
        run();
        EXPECT_EQ(pumps, 1);
        EXPECT_EQ(t.at(1, 0), MonthTable::kNoData);
    }
}

} // namespace

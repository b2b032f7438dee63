/*
 * Exercises the monthly bulletin text file end to end: rendering a 31-day by 24-hour table and a
 * station record, replacing the file on disk, parsing it back, and deriving month text and file
 * names. The writer tests compare whole files byte for byte against a title line, 31 day lines and
 * a station block assembled by the helpers below. The reader tests fill the table with a marker
 * value first, so that days the reader must leave alone can be told from days it stored. Rendering
 * the station block changes the record passed in, so a record used twice carries normalised
 * degrees the second time.
 */
#include "workbench/core/bulletin.h"

#include "platform/files.h"
#include "tests/common/temp_dir.h"
#include "workbench/core/program_folder.h"
#include "workbench/core/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <sys/resource.h>

using namespace month_table;
using namespace settings_files;

using testing_support::Exists;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// Both degree fields hold one digit on purpose, so that writing has to pad them to "004" and "005"
// and the tests can see the change in the record.
StationRecord SampleStation()
{
    StationRecord r;
    r.firstName = "Jean";
    r.name = "Dupont";
    r.fileName = "Dupont";
    r.country = "France";
    r.city = "Lyon";
    r.longDeg = "4";
    r.longMin = "50";
    r.longSec = "07";
    r.longSign = "-";
    r.latDeg = "5";
    r.latMin = "45";
    r.latSec = "30";
    r.latSign = "+";
    r.longitudeMap = "4.835";
    r.latitudeMap = "5.758";
    r.frequency = "143.050";
    r.antenna = "Yagi 3el";
    r.azimuth = "270";
    r.elevation = "10";
    r.preAmplifier = "none";
    r.receiver = "FT-817";
    r.method = "Tarnek";
    r.remarks = "PC";
    // Bytes above 0x7F must come out unchanged in the [E] line, with no character-set conversion
    // on the way.
    r.emailScrambled = "\xC0\xC1\xC2";
    return r;
}

// One leading bar plus 24 cells of five characters makes 121 characters; a three-letter month
// brings the title to 124, the length of a normal day line.
const std::string kTitleTail = "| 00h| 01h| 02h| 03h| 04h| 05h| 06h| 07h| 08h| 09h| 10h| 11h| 12h| 13h| 14h| 15h| 16h| 17h|"
                               " 18h| 19h| 20h| 21h| 22h| 23h|";

std::string Repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Builds the 31 day lines for a table whose hours all hold the same text. The cell comes without
// its bar, which is added here, so a four-character cell gives 4 + 24 * 5 = 124 characters before
// the line end.
std::string DayLines(const std::string& cell)
{
    std::string r;
    for (int d = 1; d <= 31; ++d)
        r += " " + std::string(d < 10 ? "0" : "") + std::to_string(d) + "|" + Repeat(cell + "|", 24) + "\r\n";
    return r;
}

// The literals are split after \xB0 because a hex escape takes in every hex digit that follows;
// unsplit, the digits of "5007" would become part of the escape. "5007" is the minutes "50" and
// the seconds "07" joined without a separator.
const std::string kSampleBlock = "[Observer]Jean Dupont\r\n"
                                 "[Country]France\r\n"
                                 "[City]Lyon\r\n"
                                 "[Longitude]004\xB0" "5007 E\r\n"
                                 "[Latitude ]005\xB0" "4530 N\r\n"
                                 "[Longitude GMAP]4.835\r\n"
                                 "[Latitude GMAP]5.758\r\n"
                                 "[Frequencies]143.050\r\n"
                                 "[Antenna]Yagi 3el\r\n"
                                 "[Azimut Antenna]270\r\n"
                                 "[Elevation Antenna]10\r\n"
                                 "[Pre-Amplifier]none\r\n"
                                 "[Receiver]FT-817\r\n"
                                 "[Observing Method]Tarnek\r\n"
                                 "[Remarks]PC\r\n"
                                 "[Soft FTP]Orvane v 3.0\r\n"
                                 "[E]\xC0\xC1\xC2\r\n";

// Spreads twelve values of different widths, the missing mark among them, over the table. Stepping
// by 7 modulo 12 reaches every index once in twelve steps (0, 7, 2, 9, 4, ...), so the 24 hours of
// a day hold each value exactly twice.
MonthTable MixedTable()
{
    MonthTable t;
    const int32_t values[] = {-1, 0, 7, 42, 99, 100, 420, 999, 1000, 4200, 12345, 2147483647};
    int i = 0;
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h)
            t.at(d, h) = values[(i++ * 7) % 12];
    return t;
}

} // namespace

// Compares the complete file, so a change in spacing, line ends, line order or a block label fails
// here.
TEST(BulletinWrite, AllMissingTableIsByteExact)
{
    TempDir dir;
    MonthTable t;
    t.Fill(MonthTable::kNoData);
    StationRecord r = SampleStation();
    zorl::WriteBulletin(dir.file("b.TXT"), "05", t, r);
    EXPECT_EQ(ReadAll(dir.file("b.TXT")), "may" + kTitleTail + "\r\n" + DayLines("??? ") + kSampleBlock);
    // Guards the expected text itself: 3 + 121 characters.
    EXPECT_EQ(("may" + kTitleTail).size(), 124u);
    // The block stores the three-digit degrees back.
    EXPECT_EQ(r.longDeg, "004");
    EXPECT_EQ(r.latDeg, "005");
}

// A freshly constructed table holds zeros, which count as measured hours and print as " 0  ".
// Callers that mean "no data" have to fill the table with kNoData themselves.
TEST(BulletinWrite, TableNeverLoadedWritesZeros)
{
    TempDir dir;
    StationRecord r = SampleStation();
    zorl::WriteBulletin(dir.file("b.TXT"), "12", MonthTable{}, r);
    EXPECT_EQ(ReadAll(dir.file("b.TXT")), "dec" + kTitleTail + "\r\n" + DayLines(" 0  ") + kSampleBlock);
}

// Month numbers 1 to 12 give a three-letter name with or without the leading zero. Text that names
// no month, such as "13", "00" or the empty string, goes into the title as it stands.
TEST(BulletinWrite, TitleMonthFromMonthText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"03", "mar"}, {"3", "mar"}, {"12", "dec"}, {"01", "jan"},
        {"Month", "Month"}, {"00", "00"}, {"13", "13"}, {"", ""},
    };
    for (const auto& [monthText, title] : cases)
        EXPECT_EQ(zorl::TitleMonth(monthText), title) << monthText;
}

// Save puts one space before values under 100 and fills up to four characters on the right; Pad4
// moves two-digit and longer values to the right edge but keeps a space after a single digit.
// Neither layout cuts a number that is too wide, so 12345 takes five characters.
TEST(BulletinWrite, CellsOfBothLayouts)
{
    struct Case {
        int32_t value;
        const char* save;
        const char* pad4;
    };
    const Case cases[] = {
        // Negative: missing in the save layout, a number in pad4 (whose missing hours
        // come from the missing-slot count, not the value).
        {-1, "??? ", "  -1"},        {-5, "??? ", "  -5"},       {-50, "??? ", " -50"},
        {-500, "??? ", "-500"},      {-5000, "??? ", "-5000"},   {INT32_MIN, "??? ", "-2147483648"},
        {0, " 0  ", "  0 "},         {7, " 7  ", "  7 "},        {9, " 9  ", "  9 "},
        {10, " 10 ", "  10"},        {42, " 42 ", "  42"},       {99, " 99 ", "  99"},
        {100, "100 ", " 100"},       {420, "420 ", " 420"},      {999, "999 ", " 999"},
        {1000, "1000", "1000"},      {4200, "4200", "4200"},     {9999, "9999", "9999"},
        {12345, "12345", "12345"},   {INT32_MAX, "2147483647", "2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorl::Cell(c.value, zorl::CellLayout::Save), c.save) << c.value;
        EXPECT_EQ(zorl::Cell(c.value, zorl::CellLayout::Pad4), c.pad4) << c.value;
    }
}

// Cell width is a minimum, so readers have to split on the bars and not on fixed columns.
TEST(BulletinWrite, FiveDigitValueMakesTheDayLineOneLonger)
{
    zorl::DayRow row;
    row.fill(3);
    EXPECT_EQ(zorl::DayLine(9, row, zorl::CellLayout::Save).size(), 124u);
    EXPECT_EQ(zorl::DayLine(9, row, zorl::CellLayout::Pad4).size(), 124u);
    row[5] = 12345;
    const std::string line = zorl::DayLine(9, row, zorl::CellLayout::Save);
    EXPECT_EQ(line.size(), 125u);
    // The first 35 characters are the day prefix of 4, five normal cells of 5 and the wide cell
    // with its bar, 6.
    EXPECT_EQ(line.substr(0, 35), " 09| 3  | 3  | 3  | 3  | 3  |12345|");
}

// Degrees are cut to their leading number, with surrounding blanks dropped, and padded to three
// places: "12x" gives "012" and "abc" gives "000". After trimming, a sign of "-" selects E for
// longitude and S for latitude; every other sign tried here, the empty one included, selects W or
// N.
TEST(ObserverBlock, DegreesSignsAndDegreeByte)
{
    struct Case {
        const char *longDeg, *longSign, *latDeg, *latSign;
        const char *longLine, *latLine, *longStored, *latStored;
    };
    const Case cases[] = {
        {"5", "-", "5", "+", "[Longitude]005\xB0" "5007 E", "[Latitude ]005\xB0" "4530 N", "005", "005"},
        {" 45 ", " - ", "45", " -", "[Longitude]045\xB0" "5007 E", "[Latitude ]045\xB0" "4530 S", "045", "045"},
        {"123", "+", "12x", "", "[Longitude]123\xB0" "5007 W", "[Latitude ]012\xB0" "4530 N", "123", "012"},
        {"", "", "abc", "?", "[Longitude]000\xB0" "5007 W", "[Latitude ]000\xB0" "4530 N", "000", "000"},
        {"-5", "E", "005", "-", "[Longitude]00-5\xB0" "5007 W", "[Latitude ]005\xB0" "4530 S", "00-5", "005"},
    };
    for (const Case& c : cases) {
        StationRecord r = SampleStation();
        r.longDeg = c.longDeg;
        r.longSign = c.longSign;
        r.latDeg = c.latDeg;
        r.latSign = c.latSign;
        const std::vector<std::string> block = zorl::ObserverBlock(r);
        // ASSERT rather than EXPECT, since the lines below index into the block and a shorter one
        // would be read out of bounds.
        ASSERT_EQ(block.size(), 17u);
        EXPECT_EQ(block[3], c.longLine) << c.longDeg;
        EXPECT_EQ(block[4], c.latLine) << c.latDeg;
        EXPECT_EQ(r.longDeg, c.longStored);
        EXPECT_EQ(r.latDeg, c.latStored);
        // Stored back: normalising a non-negative result again changes nothing.
        if (r.longDeg.find('-') == std::string::npos) {
            EXPECT_EQ(zorl::ObserverBlock(r), block);
        }
    }
}

// Covers the replacement of an existing bulletin: the new text goes to a neighbour named with
// ".new", which must be gone afterwards whether the write succeeded or failed.
TEST(BulletinWrite, ReplacesTheOldFileOnlyWhenComplete)
{
    TempDir dir;
    const std::string path = dir.file("b.TXT");
    WriteAll(path, "old bulletin\r\n");
    MonthTable t;
    StationRecord r = SampleStation();

    // A write that fails part-way (the file-size limit stands in for a full disk)
    // leaves the old bulletin whole and no half-written file beside it.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered; the hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    struct rlimit small = old;
    // A table of zeros needs 32 lines of 126 bytes, 4032 in all, before the station block starts,
    // so 1000 bytes stops the write part-way.
    small.rlim_cur = 1000;
    // By default SIGXFSZ ends the process. Ignoring it turns the oversized write into an ordinary
    // error return, which the writer can report as an exception.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(zorl::WriteBulletin(path, "05", t, r), files::EInOutError);
    // The limit and the handler belong to the whole process, so both go back before the successful
    // write below, which would otherwise hit the same limit. EXPECT_THROW lets the test go on
    // after a failure, so these lines run in that case too.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadAll(path), "old bulletin\r\n");
    EXPECT_FALSE(Exists(path + ".new"));

    zorl::WriteBulletin(path, "05", t, r);
    EXPECT_EQ(ReadAll(path).substr(0, 3), "may");
    EXPECT_FALSE(Exists(path + ".new"));

    // A missing zorl folder is an I/O error.
    EXPECT_THROW(zorl::WriteBulletin(program_folder::BulletinPath(dir.path(), "x.TXT"), "05", t, r), files::EInOutError);
}

// The reader isn't told which layout a file uses. One table is written both ways and must come
// back equal from each, including its missing, zero and ten-digit cells.
TEST(BulletinRead, BothLayoutsReadBackToTheSameTable)
{
    TempDir dir;
    const MonthTable original = MixedTable();
    StationRecord r = SampleStation();
    zorl::WriteBulletin(dir.file("save.TXT"), "05", original, r);

    // The pad4 file as the threshold step writes it: "??? " where the hour is missing.
    std::string pad4 = zorl::TitleLine("may") + "\r\n";
    for (int d = 1; d <= 31; ++d) {
        zorl::Pad4Row row;
        for (int h = 0; h < MonthTable::kHours; ++h)
            if (original.cells[d - 1][h] != MonthTable::kNoData)
                row[h] = original.cells[d - 1][h];
        pad4 += zorl::Pad4DayLine(d, row) + "\r\n";
    }
    for (const std::string& line : zorl::ObserverBlock(r))
        pad4 += line + "\r\n";
    WriteAll(dir.file("pad4.TXT"), pad4);

    MonthTable fromSave, fromPad4;
    zorl::ReadBulletin(dir.file("save.TXT"), fromSave);
    zorl::ReadBulletin(dir.file("pad4.TXT"), fromPad4);
    EXPECT_EQ(fromSave, original);
    EXPECT_EQ(fromPad4, original);
}

// The day comes from the text before the first bar, not from the line's position, and must lie in
// 1 to 31. Each accepted line replaces all 24 hours of its day, so the second line for day 2 wipes
// out the nines of the first.
TEST(BulletinRead, OddLinesByTheLenientRule)
{
    TempDir dir;
    const std::string cells23 = Repeat(" 1  |", 23);
    const std::string lines[] = {
        "whatever title",
        " 00|" + Repeat(" 5  |", 24),                          // day 0: ignored
        " 32|" + Repeat(" 5  |", 24),                          // day 32: ignored
        " ab|" + Repeat(" 5  |", 24),                          // no digits: ignored
        "no bar at all 2 3 4",                                 // no "|": day 0
        " 02|" + Repeat(" 9  |", 24),                          // overwritten below
        " 2 |???|  ???  ||    |12ab|-3x|+5| -5 |\xB0\xFF|" + Repeat("0|", 13) + "99999999999|-99999999999|",
        "03|" + cells23 + "7",                                 // 24th cell has no closing bar
        " 4|1|2|3",                                            // only three bars
        "5|" + Repeat("8|", 30),                               // extra cells ignored
        "06" + std::string(100000, 'x') + "|" + Repeat("4|", 24) + std::string(100000, '|'),
        "+7|" + Repeat("6|", 24),
        "-8|" + Repeat("6|", 24),                              // sign before digits: -8, ignored
        "\xE9\xE8|" + Repeat("6|", 24),
    };
    std::string content;
    for (const std::string& l : lines)
        content += l + "\r\n";
    WriteAll(dir.file("odd.TXT"), content);

    MonthTable t;
    // 77 appears in no input line, so a day that still holds it was not touched.
    t.Fill(77);
    zorl::ReadBulletin(dir.file("odd.TXT"), t);

    MonthTable expected;
    expected.Fill(77);
    const int32_t day2[24] = {-1, -1, -1, 0, 12, 3, 5, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              INT32_MAX, INT32_MIN};
    for (int h = 0; h < 24; ++h) {
        expected.at(2, h) = day2[h];
        // A cell counts only once its closing bar is found; hours without one become -1 and don't
        // keep their old value.
        expected.at(3, h) = h < 23 ? 1 : -1;
        expected.at(4, h) = h < 2 ? h + 1 : -1; // "3" has no closing bar
        expected.at(5, h) = 8;
        expected.at(6, h) = 4; // "06xxx..." reads as 6
        expected.at(7, h) = 6;
    }
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(t.at(d, h), expected.at(d, h)) << "day " << d << " hour " << h;
}

// A file that ends early is accepted, and days it doesn't mention keep their values. A file that
// can't be opened throws before the table changes.
TEST(BulletinRead, ShortEmptyAndMissingFiles)
{
    TempDir dir;
    MonthTable t;
    t.Fill(77);

    WriteAll(dir.file("empty.TXT"), "");
    zorl::ReadBulletin(dir.file("empty.TXT"), t);
    WriteAll(dir.file("title.TXT"), "may" + kTitleTail);
    zorl::ReadBulletin(dir.file("title.TXT"), t);
    MonthTable untouched;
    untouched.Fill(77);
    EXPECT_EQ(t, untouched);

    // Two day lines and no line end after the last one.
    WriteAll(dir.file("short.TXT"), "x\r\n 10|" + Repeat(" 3  |", 24) + "\r\n 31|" + Repeat("??? |", 24));
    zorl::ReadBulletin(dir.file("short.TXT"), t);
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h)
            ASSERT_EQ(t.at(d, h), d == 10 ? 3 : d == 31 ? -1 : 77) << d << " " << h;

    MonthTable before = t;
    EXPECT_THROW(zorl::ReadBulletin(dir.file("missing.TXT"), t), files::EInOutError);
    EXPECT_EQ(t, before);
}

// The reader takes the title and at most 31 further lines, whatever days they name. That limit
// keeps it out of the station block, whose text is no table data.
TEST(BulletinRead, LinesAfterTheDayLinesAreNotRead)
{
    TempDir dir;
    std::string content = "t\r\n";
    for (int d = 1; d <= 31; ++d)
        content += " 01|" + Repeat(std::to_string(d) + "|", 24) + "\r\n"; // day 1 each time: the last wins
    content += " 02|" + Repeat("5|", 24) + "\r\n";                       // line 33: beyond the day lines
    WriteAll(dir.file("b.TXT"), content);
    MonthTable t;
    t.Fill(-1);
    zorl::ReadBulletin(dir.file("b.TXT"), t);
    EXPECT_EQ(t.at(1, 0), 31);
    EXPECT_EQ(t.at(1, 23), 31);
    // Still the fill value, because the day 2 line came after the 31 lines that are read.
    EXPECT_EQ(t.at(2, 0), -1);
}

// The month text has to be padded before the file names are built: the three name functions join
// their parts as given, while TitleMonth accepts either form.
TEST(MonthFiles, NamesOfTheSelectedMonth)
{
    // Picking "3" with the year "2019": both save names carry 03 and 2019.
    const std::string mm = zorl::SaveMonthText("3");
    EXPECT_EQ(program_folder::BulletinFileName("A__B_C", mm, "2019"), "A__B_C_032019zorl.TXT");
    EXPECT_EQ(program_folder::ChartFileName("A__B_C", mm, "2019"), "A__B_C_032019.png");
    EXPECT_EQ(program_folder::PictureFileName("A__B_C", mm, "2019"), "A__B_C_032019.jpg");
    EXPECT_EQ(zorl::TitleMonth(mm), "mar");
    // The separators are backslashes even after a folder written with a forward slash, so here
    // they are part of the expected text.
    EXPECT_EQ(program_folder::BulletinPath("/p", "n.TXT"), "/p\\zorl\\n.TXT");

    // Padding applies to a lone digit from 1 to 9. "0", " 3" and the placeholder "Month" come back
    // unchanged.
    const std::pair<const char*, const char*> months[] = {
        {"1", "01"}, {"9", "09"}, {"0", "0"}, {"10", "10"}, {" 3", " 3"}, {"Month", "Month"}, {"", ""},
    };
    for (const auto& [picker, text] : months)
        EXPECT_EQ(zorl::SaveMonthText(picker), text) << picker;
}

// Looks for a two-digit month directly followed by a four-digit year anywhere in the path and
// returns both as text, or an empty optional when no valid pair occurs.
TEST(MonthFiles, FindMonthInPath)
{
    EXPECT_FALSE(zorl::FindMonthInPath("C:\\zorl\\Name_zorl.TXT").has_value());
    EXPECT_FALSE(zorl::FindMonthInPath("").has_value());
    EXPECT_FALSE(zorl::FindMonthInPath("/d/Name_131993_011992.TXT").has_value()); // no month 13; 1992 is before 1993

    auto one = zorl::FindMonthInPath("C:\\zorl\\Name_052019zorl.TXT");
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->month, "05");
    EXPECT_EQ(one->year, "2019");

    // Month order wins over year order, folders included.
    auto both = zorl::FindMonthInPath("/data/121995/Name_052019zorl.TXT");
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->month, "12");
    EXPECT_EQ(both->year, "1995");

    // Within the highest month, the highest year.
    auto years = zorl::FindMonthInPath("/d/x_031999_032001_032000");
    ASSERT_TRUE(years.has_value());
    EXPECT_EQ(years->month, "03");
    EXPECT_EQ(years->year, "2001");
}

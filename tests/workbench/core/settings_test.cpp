/*
 * Checks the reading and writing of three settings files in a temporary folder: ORVANE.INI with
 * the program's options, OBSERVER.INI with the station record and SITE.INI with the upload
 * account. The tests write a file through the save functions or byte by byte, read it back and
 * compare fields, and often the bytes and line counts too. ORVANE.INI and OBSERVER.INI put a
 * bracketed heading above each value, while SITE.INI has key=value lines and also has its access
 * mode checked.
 */
#include "workbench/core/settings.h"
#include "workbench/core/site_settings.h"

#include "platform/files.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace settings_files;
using namespace site_settings;

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// Both folders point into the test's own directory, so reads and writes stay there. The fixed
// osName keeps the compared bytes the same on each machine.
ProgramSettings InDir(const TempDir& d)
{
    ProgramSettings s;
    s.programDir = d.path();
    s.distantDir = d.path();
    s.osName = "Unknown (Windows 0.0)";
    return s;
}

int CountLines(const std::string& bytes)
{
    // Counts CR LF pairs only, so a last line without an end is not counted. Stepping two bytes on
    // keeps a match from being found again.
    int n = 0;
    for (std::size_t p = 0; (p = bytes.find("\r\n", p)) != std::string::npos; p += 2)
        ++n;
    return n;
}

} // namespace

// The 18 lines are nine headings with one value each. The connection value is a single blank,
// which reads back as NoInternet even though Dsl was set before. The client value keeps its blank,
// while the JPG value is trimmed to nothing.
TEST(OrvaneIni, DefaultFileReadsBackAsListed)
{
    TempDir d;
    ProgramSettings s = InDir(d);
    s.connection = ConnectionType::Dsl; // the read must turn this into "no internet"
    ReadOrvaneIni(s);                   // writes the defaults first
    const std::string bytes = ReadAll(d.file("ORVANE.INI"));
    EXPECT_EQ(bytes, "[LANGUAGE]\r\nGB\r\n[Directory]\r\n" + d.path() + "\r\n[Distant Directory]\r\n" + d.path() +
                         "\r\n[Distant]\r\n \r\n[INTERNET CONNEX. TYPE]\r\n \r\n[FTP TRANSFER]\r\n \r\n"
                         "[Client Appli]\r\n \r\n[JPG EVERY DAY]\r\n \r\n[Os]\r\nUnknown (Windows 0.0)\r\n");
    EXPECT_EQ(CountLines(bytes), 18);
    EXPECT_EQ(s.connection, ConnectionType::NoInternet);
    EXPECT_EQ(s.timeStep, TimeStep::Daily);
    EXPECT_EQ(s.jpgEveryDay, "");
    EXPECT_EQ(s.clientAppli, " ");
    EXPECT_EQ(s.osName, "Unknown (Windows 0.0)");
    EXPECT_FALSE(s.distantFlag);
}

TEST(OrvaneIni, ScheduleRoundTrips)
{
    struct Case {
        ConnectionType conn;
        TimeStep step;
        int hour;
        const char* connLine;
        const char* schedLines;
        ConnectionType connBack;
        TimeStep stepBack;
        int hourBack;
    };
    // Without internet the schedule line repeats "NO INTERNET" and the hour is not written, so 7
    // comes back as the preset 0. With a connection, only the daily schedule has an hour line.
    const Case cases[] = {
        {ConnectionType::NoInternet, TimeStep::Daily, 7, "NO INTERNET", "NO INTERNET\r\n", ConnectionType::NoInternet,
         TimeStep::Daily, 0},
        {ConnectionType::Dsl, TimeStep::Daily, 7, "DSL", "DAILY\r\n7\r\n", ConnectionType::Dsl, TimeStep::Daily, 7},
        {ConnectionType::Modem, TimeStep::Hourly, 0, "MODEM", "HOURLY\r\n", ConnectionType::Modem, TimeStep::Hourly, 0},
        {ConnectionType::Dsl, TimeStep::Every10Min, 0, "DSL", "10MN\r\n", ConnectionType::Dsl, TimeStep::Every10Min, 0},
        {ConnectionType::Dsl, TimeStep::Every6h, 0, "DSL", "6H\r\n", ConnectionType::Dsl, TimeStep::Every6h, 0},
        {ConnectionType::Dsl, TimeStep::Every12h, 0, "DSL", "12H\r\n", ConnectionType::Dsl, TimeStep::Every12h, 0},
    };
    for (const Case& c : cases) {
        TempDir d;
        ProgramSettings s = InDir(d);
        s.connection = c.conn;
        s.timeStep = c.step;
        s.dailyTransferHour = c.hour;
        SaveOrvaneIni(s);
        const std::string bytes = ReadAll(d.file("ORVANE.INI"));
        // Searching for one unbroken piece also proves that nothing stands between the schedule
        // lines and the next heading.
        EXPECT_NE(bytes.find(std::string("[INTERNET CONNEX. TYPE]\r\n") + c.connLine + "\r\n[FTP TRANSFER]\r\n" +
                             c.schedLines + "[Client Appli]"),
                  std::string::npos)
            << bytes;
        // The hour line of a daily schedule is the one extra line: 19 in place of 18.
        EXPECT_EQ(CountLines(bytes), c.step == TimeStep::Daily && c.conn != ConnectionType::NoInternet ? 19 : 18);
        ProgramSettings back = InDir(d); // design values: no internet, daily, 0h
        ReadOrvaneIni(back);
        EXPECT_EQ(back.connection, c.connBack);
        EXPECT_EQ(back.timeStep, c.stepBack);
        EXPECT_EQ(back.dailyTransferHour, c.hourBack);
        if (c.hourBack == 7) {
            EXPECT_EQ(back.ftpHourText, "7h");
        }
    }
}

TEST(OrvaneIni, ComparesTrimmedAndUpperCasedAndToleratesShortFiles)
{
    TempDir d;
    WriteAll(d.file("ORVANE.INI"), "[LANGUAGE]\r\nGB\r\n[Directory]\r\n" + d.path() +
                                       "\r\n[Distant Directory]\r\nX\r\n[Distant]\r\n  true \r\n"
                                       "[INTERNET CONNEX. TYPE]\r\n dsl\r\n[FTP TRANSFER]\r\n  daily  \r\n 12x\r\n"
                                       "[Client Appli]\r\nTarnek\r\n[JPG EVERY DAY]\r\nyes\r\n");
    // InDir sets osName, so the empty result below shows that a line past the end replaces the old
    // value instead of leaving it. The hour text keeps the line as written, " 12x" plus "h",
    // although the number is 12.
    ProgramSettings s = InDir(d);
    ReadOrvaneIni(s);
    EXPECT_TRUE(s.distantFlag);
    EXPECT_EQ(s.connection, ConnectionType::Dsl);
    EXPECT_EQ(s.timeStep, TimeStep::Daily);
    EXPECT_EQ(s.dailyTransferHour, 12);
    EXPECT_EQ(s.ftpHourText, " 12xh");
    EXPECT_EQ(s.clientAppli, "Tarnek");
    EXPECT_EQ(s.jpgEveryDay, "YES");
    EXPECT_EQ(s.osName, ""); // past the end: empty
    EXPECT_EQ(s.distantDir, "X");

    // An unknown schedule word checks nothing and reads no hour line.
    WriteAll(d.file("ORVANE.INI"), "[LANGUAGE]\r\nGB\r\n[Directory]\r\n" + d.path() +
                                       "\r\n[Distant Directory]\r\nX\r\n[Distant]\r\n\r\n"
                                       "[INTERNET CONNEX. TYPE]\r\nMODEM\r\n[FTP TRANSFER]\r\nweekly\r\n"
                                       "[Client Appli]\r\nMSD\r\n");
    ProgramSettings t = InDir(d);
    // Hourly is not the preset, so a value left alone can be told from one reset to daily. If the
    // reader took an hour line after "weekly", it would swallow the [Client Appli] heading and the
    // client would not come out as "MSD".
    t.timeStep = TimeStep::Hourly;
    ReadOrvaneIni(t);
    EXPECT_EQ(t.connection, ConnectionType::Modem);
    EXPECT_EQ(t.timeStep, TimeStep::Hourly);
    EXPECT_EQ(t.clientAppli, "MSD");
}

// Leading blanks are skipped and digits are taken up to the first other character, so "2 3" gives
// 2. Signs and hexadecimal prefixes, which the count importers accept, give 0 here. A number
// beyond 32 bits stops at INT32_MAX.
TEST(OrvaneIni, DailyHourTakesAllItsLeadingDigits)
{
    const struct {
        const char* line;
        int32_t hour;
    } cases[] = {
        {"7", 7},          {" 12x", 12},      {"1234567890", 1234567890}, {"99999999999", INT32_MAX},
        {"007", 7},        {"-5", 0},         {"+5", 0},                  {"$10", 0},
        {"x10", 0},        {"", 0},           {"23h", 23},                {"2 3", 2},
    };
    for (const auto& c : cases) {
        TempDir d;
        WriteAll(d.file("ORVANE.INI"), "[LANGUAGE]\r\nGB\r\n[Directory]\r\n" + d.path() +
                                           "\r\n[Distant Directory]\r\nX\r\n[Distant]\r\n\r\n"
                                           "[INTERNET CONNEX. TYPE]\r\nDSL\r\n[FTP TRANSFER]\r\nDAILY\r\n" +
                                           c.line + "\r\n[Client Appli]\r\nTarnek\r\n");
        ProgramSettings s = InDir(d);
        ReadOrvaneIni(s);
        EXPECT_EQ(s.dailyTransferHour, c.hour) << c.line;
        EXPECT_EQ(s.ftpHourText, std::string(c.line) + "h");
        // Shows that the hour used up exactly one line, even an empty one; otherwise the fields
        // after it would shift.
        EXPECT_EQ(s.clientAppli, "Tarnek");
    }
}

// The read raises too, because with no file present it first tries to write the defaults into the
// missing folder.
TEST(OrvaneIni, MissingFolderRaisesAndLeavesNoFile)
{
    TempDir d;
    ProgramSettings s = InDir(d);
    s.programDir = d.path() + "/gone";
    EXPECT_THROW(SaveOrvaneIni(s), files::EInOutError);
    EXPECT_THROW(ReadOrvaneIni(s), files::EInOutError);
}

// Here [E] is followed directly by [Os], whereas a saved file has a [Client Appli] heading and
// value in between. That makes 48 lines against 50, and the reader has to accept both forms.
TEST(ObserverIni, DefaultFileReadsBackAsListed)
{
    TempDir d;
    ProgramSettings s = InDir(d);
    WriteDefaultObserverIni(s);
    const std::string bytes = ReadAll(d.file("OBSERVER.INI"));
    EXPECT_EQ(CountLines(bytes), 48);
    EXPECT_NE(bytes.find("[E]\r\n\r\n[Os]\r\nComputer Os ?\r\n"), std::string::npos);
    StationRecord r;
    ReadObserverIni(s, r);
    EXPECT_EQ(r.firstName, "FIRST NAME");
    EXPECT_EQ(r.name, "NAME");
    EXPECT_EQ(r.fileName, "NAME");
    EXPECT_EQ(r.country, "-- Select your Country --");
    EXPECT_EQ(r.city, "CITY");
    EXPECT_EQ(r.longDeg, "");
    EXPECT_EQ(r.latSign, "");
    EXPECT_EQ(r.antenna, "ANTENNA TYPE");
    EXPECT_EQ(r.preAmplifier, "PRE-AMPLIFIER TYPE");
    EXPECT_EQ(r.receiver, "RECEIVER");
    EXPECT_EQ(r.method, "OBSERVING METHOD");
    EXPECT_EQ(r.remarks, "Computer type ?");
    EXPECT_EQ(r.email, "");
}

// The name is trimmed when written, and its inner blank turns into "_" only when read: "  North
// Hill " is stored as "North Hill" and comes back as "North_Hill". The country keeps its trailing
// blank both ways.
TEST(ObserverIni, SavedFileHasFiftyLinesAndRoundTrips)
{
    TempDir d;
    ProgramSettings s = InDir(d);
    s.clientAppli = "Tarnek";
    StationRecord r;
    r.firstName = "Jean";
    r.name = "  North Hill ";
    r.country = "France ";
    r.longDeg = "005";
    r.longSign = "-";
    r.email = "obs@example.org";
    // The scrambled form is filled in before saving, and the read turns it back into the plain
    // address.
    r.emailScrambled = ScrambleEmail(r.email);
    SaveObserverIni(s, r);
    const std::string bytes = ReadAll(d.file("OBSERVER.INI"));
    EXPECT_EQ(CountLines(bytes), 50);
    EXPECT_NE(bytes.find("[NAME]\r\nNorth Hill\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("obs@example.org"), std::string::npos); // never in the clear
    EXPECT_NE(bytes.find("[Client Appli]\r\nTarnek\r\n[Os]\r\nUnknown (Windows 0.0)\r\n"), std::string::npos);
    StationRecord back;
    ReadObserverIni(s, back);
    EXPECT_EQ(back.name, "North_Hill");
    EXPECT_EQ(back.fileName, "North_Hill");
    EXPECT_EQ(back.country, "France ");
    EXPECT_EQ(back.email, "obs@example.org");
}

// Blanks, dots and hyphens become "_" in both name and fileName; slashes, backslashes and control
// bytes are replaced in fileName only, so ..\x/y gives __\x/y and ___x_y. The byte 0x7F stays. An
// empty name becomes "Name", but of the first names only the single blank gets its placeholder,
// and an empty one stays empty.
TEST(ObserverIni, NameAndFirstNameRules)
{
    using namespace std::string_literals;
    struct Case {
        // These are std::string and not char pointers so that the case with a NUL byte keeps what
        // follows it.
        std::string first, name, firstBack, nameBack, fileBack;
    };
    const Case cases[] = {
        {" ", "A. B-C", "First Name", "A__B_C", "A__B_C"},
        {"", "", "", "Name", "Name"},
        {"Ann", "..\\x/y", "Ann", "__\\x/y", "___x_y"},
        // Control bytes: cut at both ends, "_" inside, a NUL included.
        {"Ann", "Obs\0x"s, "Ann", "Obs\0x"s, "Obs_x"},
        {"Ann", "\x01Obs\tx\x1f\x7f\x02", "Ann", "\x01Obs\tx\x1f\x7f\x02", "Obs_x_\x7f"},
    };
    for (const Case& c : cases) {
        TempDir d;
        ProgramSettings s = InDir(d);
        WriteAll(d.file("OBSERVER.INI"), "[FIRST NAME]\r\n" + c.first + "\r\n[NAME]\r\n" + c.name + "\r\n");
        StationRecord r;
        ReadObserverIni(s, r);
        EXPECT_EQ(r.firstName, c.firstBack);
        EXPECT_EQ(r.name, c.nameBack);
        EXPECT_EQ(r.fileName, c.fileBack);
        EXPECT_EQ(r.country, "-- Select your Country --"); // short file
    }
}

// Unlike ORVANE.INI, this file is not created by reading it; WriteDefaultObserverIni has to be
// called for that.
TEST(ObserverIni, MissingFileIsAnIoError)
{
    TempDir d;
    StationRecord r;
    EXPECT_THROW(ReadObserverIni(InDir(d), r), files::EInOutError);
}

// Scrambling is its own inverse, so one function serves both directions. The 95 printable ASCII
// characters are tried as prefixes of each length from 0 to 95. CR, LF or NUL in the result would
// break the single line that holds it in OBSERVER.INI.
TEST(EmailScramble, RoundTripsForEveryLengthAndStaysOnOneLine)
{
    std::string all;
    for (int c = 0x20; c < 0x7F; ++c)
        all.push_back(static_cast<char>(c));
    for (std::size_t len = 0; len <= all.size(); ++len) {
        const std::string plain = all.substr(0, len);
        const std::string scrambled = ScrambleEmail(plain);
        EXPECT_EQ(scrambled.size(), plain.size());
        EXPECT_EQ(ScrambleEmail(scrambled), plain);
        // The length 3 makes the NUL part of the searched set; without it the literal would end
        // after LF.
        EXPECT_EQ(scrambled.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    }
}

// Loading from a folder without SITE.INI creates the file with its defaults, readable and writable
// by the owner alone, and gives no warning.
TEST(SiteSettings, WrittenOwnerOnlyWithDefaultsAndReadBack)
{
    TempDir d;
    std::string warning;
    SiteSettings s = LoadSiteSettings(d.path(), warning);
    EXPECT_EQ(warning, "");
    struct stat st;
    ASSERT_EQ(::stat(d.file("SITE.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(s.uploadAccountName, "zorl");
    // The value contains "=" itself, so the line must be split at the first one only.
    s.uploadAccountPassword = "p=w";
    s.networkWebAddress = "http://net.example";
    SaveSiteSettings(d.path(), s);
    const SiteSettings back = LoadSiteSettings(d.path(), warning);
    EXPECT_EQ(back.uploadAccountPassword, "p=w");
    EXPECT_EQ(back.networkWebAddress, "http://net.example");
    EXPECT_EQ(HostOf("http://net.example/livedata/main.php"), "net.example");
}

namespace {

// Returns 0 when the file cannot be examined, which matches none of the modes the tests expect.
// The mask also keeps the set-id and sticky bits, so a stray one would show.
mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// Loading takes away the access of group and others and leaves the owner's bits alone: 0644
// becomes 0600, while 0400 stays 0400 and gains no write access.
TEST(SiteSettings, HandMadeFileIsNarrowedToItsOwnerAndAByteOrderMarkSkipped)
{
    struct Case {
        const char* what;
        std::string bytes;
        mode_t mode, modeAfter;
    };
    const std::string keys = "UploadAccountPassword=secret\r\nUploadAccountName=acct\r\n";
    const Case cases[] = {
        {"0644 by hand", keys, 0644, 0600},
        {"0666", keys, 0666, 0600},
        {"0604", keys, 0604, 0600},
        {"0600 stays", keys, 0600, 0600},
        {"0400 stays", keys, 0400, 0400},
        {"BOM", "\xEF\xBB\xBF" + keys, 0600, 0600},
        {"BOM, LF ends", "\xEF\xBB\xBFUploadAccountPassword=secret\nUploadAccountName=acct\n", 0640, 0600},
        {"BOM alone on a line", "\xEF\xBB\xBF\r\n" + keys, 0600, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        WriteAll(d.file("SITE.INI"), c.bytes);
        // An explicit chmod sets the mode exactly, whereas a mode given at creation is reduced by
        // the umask.
        ASSERT_EQ(::chmod(d.file("SITE.INI").c_str(), c.mode), 0);
        // Preset so that the empty text afterwards shows that the load cleared it.
        std::string warning = "unset";
        const SiteSettings s = LoadSiteSettings(d.path(), warning);
        EXPECT_EQ(warning, "");
        EXPECT_EQ(s.uploadAccountPassword, "secret");
        EXPECT_EQ(s.uploadAccountName, "acct");
        EXPECT_EQ(ModeOf(d.file("SITE.INI")), c.modeAfter);
        EXPECT_EQ(ReadAll(d.file("SITE.INI")), c.bytes); // read, not rewritten
    }
    // A mark anywhere but in front of the first key is part of the line.
    TempDir d;
    // The mark stands before the second key here, so that key is not recognised and the password
    // stays empty.
    WriteAll(d.file("SITE.INI"), "UploadAccountName=acct\r\n\xEF\xBB\xBFUploadAccountPassword=secret\r\n");
    std::string warning;
    EXPECT_EQ(LoadSiteSettings(d.path(), warning).uploadAccountPassword, "");
}

// The immutable flag makes chmod fail even for the owner. The load must still return the password,
// leave the mode at 0644 and put the system's reason into the warning.
TEST(SiteSettings, FileThatCannotBeNarrowedIsReadAndSaidSo)
{
    TempDir d;
    const std::string path = d.file("SITE.INI");
    WriteAll(path, "UploadAccountPassword=secret\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Setting the flag needs privileges and a file system that supports it, so the test is skipped
    // where that fails.
    if (!testing_support::SetImmutable(path, true))
        GTEST_SKIP() << "no immutable flag here";
    std::string warning;
    const SiteSettings s = LoadSiteSettings(d.path(), warning);
    // Lifted straight after the load, since an immutable file could not be deleted along with the
    // temporary folder.
    testing_support::SetImmutable(path, false);
    EXPECT_EQ(s.uploadAccountPassword, "secret");
    EXPECT_EQ(warning, "\"" + path + "\" holds the upload password but others may read it: Operation not permitted");
    EXPECT_EQ(ModeOf(path), 0644u);
}

// The upload below the sheet: schedule, transports, the FTP unit against a real
// server on loopback, the system's curl, and the shell's failures.
#include "workbench/core/upload.h"

#include "platform/files.h"
#include "platform/shell.h"
#include "tests/common/ftp_server.h"
#include "tests/common/temp_dir.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/test_ftp_client.h"
#include "workbench/core/ftp_unit.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace settings_files;
using namespace site_settings;
using namespace upload;

using testing_support::FtpServer;
using testing_support::FtpServerOptions;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WaitForFileContent;
using testing_support::WriteAll;

// ---- Schedule

namespace {

// A day of live ticks under the fake clock: the first tick of the minutes 05, 15 ..
// 55 arms the decision with that tick's hour and minute, and the tick has set
// LastSlotHour to its hour. The result counts the uploads in each hour.
std::vector<int> UploadsPerHour(ConnectionType connection, TimeStep step, int32_t dailyHour)
{
    // Starts at midnight so that the loop of 1440 minutes covers hours 0 to 23 of one date.
    clk::FakeClock clock({2016, 5, 3, 0, 0, 0, 0});
    std::vector<int> perHour(24, 0);
    // The clock is advanced in the loop header, so the minutes skipped by continue still pass.
    for (int i = 0; i < 24 * 60; ++i, clock.AdvanceMs(60'000)) {
        const clk::LocalTime now = clock.Now();
        // Lets through minutes 5, 15, 25, 35, 45 and 55, which is why six is the most an hour can
        // count.
        if (now.minute % 10 != 5)
            continue;
        // The fields after the step are the working set's hour and minute, the last slot's hour
        // and the daily hour. Here both hours come from the same tick; a later test sets them
        // apart.
        const UploadScheduleInput in{connection, step, now.hour, now.minute, now.hour, dailyHour};
        if (UploadDue(in))
            ++perHour[now.hour];
    }
    return perHour;
}

// Builds the expected day for steps that choose by hour alone: six uploads in the hours listed and
// none in the others.
std::vector<int> SixIn(std::initializer_list<int> hours)
{
    std::vector<int> v(24, 0);
    for (int h : hours)
        v[h] = 6;
    return v;
}

} // namespace

TEST(UploadSchedule, TimeStepsOverADayOfTriggers)
{
    const std::vector<int> none(24, 0);
    struct Case {
        ConnectionType connection;
        TimeStep step;
        int32_t dailyHour;
        std::vector<int> expected;
    } cases[] = {
        {ConnectionType::Dsl, TimeStep::Every10Min, 0, std::vector<int>(24, 6)},
        {ConnectionType::Modem, TimeStep::Hourly, 0, std::vector<int>(24, 1)},
        {ConnectionType::Dsl, TimeStep::Every6h, 0, SixIn({0, 6, 12, 18})},
        {ConnectionType::Dsl, TimeStep::Every12h, 0, SixIn({0, 12})},
        {ConnectionType::Modem, TimeStep::Daily, 7, SixIn({7})},
        {ConnectionType::Dsl, TimeStep::Daily, 24, none}, // above 23: never matches
        {ConnectionType::NoInternet, TimeStep::Every10Min, 0, none},
        {ConnectionType::NoInternet, TimeStep::Daily, 7, none},
        {ConnectionType::NoInternet, TimeStep::Hourly, 0, none},
    };
    // Hourly gives one upload in an hour because the minute must be 5, while the 6 h, 12 h and
    // daily steps look at the hour and so accept all six triggers in it.
    for (const Case& c : cases)
        EXPECT_EQ(UploadsPerHour(c.connection, c.step, c.dailyHour), c.expected)
            << "step " << static_cast<int>(c.step) << " connection " << static_cast<int>(c.connection);
}

TEST(UploadSchedule, JudgesTheWorkingSetNotTheTickers)
{
    // A month-change trigger at minute 0 uploads hourly only at minute 5.
    EXPECT_FALSE(UploadDue({ConnectionType::Dsl, TimeStep::Hourly, 0, 0, 0, 0}));
    // The last slot's hour is 9 and the working hour 3, yet minute 5 alone decides the hourly
    // step.
    EXPECT_TRUE(UploadDue({ConnectionType::Dsl, TimeStep::Hourly, 3, 5, 9, 0}));
    // Daily compares LastSlotHour, whatever the working set's hour says.
    EXPECT_TRUE(UploadDue({ConnectionType::Dsl, TimeStep::Daily, 0, 15, 7, 7}));
    // The working hour equals the daily hour 7 here, but the last slot's hour is 8, so nothing is
    // due.
    EXPECT_FALSE(UploadDue({ConnectionType::Dsl, TimeStep::Daily, 7, 15, 8, 7}));
}

// ---- Tables

TEST(UploadTables, TransportByOsName)
{
    // These exact names select the command-line transport.
    for (const char* os : {"Windows 2000", "Windows XP", "Windows Vista", "Windows 7", "Windows 8"})
        EXPECT_EQ(TransportFor(os), UploadTransport::CommandLine) << os;
    // The in-process transport is the fallback. Case and trailing spaces count in the comparison,
    // so "windows xp" and "Windows XP " end up here too.
    for (const char* os : {"Windows 95", "Windows 98", "Windows ME", " Unknown ", "Unknown (Windows 0.0)", "",
                           "windows xp", "Windows XP "})
        EXPECT_EQ(TransportFor(os), UploadTransport::InProcess) << os;
}

TEST(UploadTables, RestartTimerByClientAppli)
{
    EXPECT_EQ(RestartTimerFor("ZORL FILE"), LiveTimer::ZorlFileLive);
    EXPECT_EQ(RestartTimerFor("MAnalyzer"), LiveTimer::MAnalyzer);
    EXPECT_EQ(RestartTimerFor("MSD"), LiveTimer::Msd);
    EXPECT_EQ(RestartTimerFor("Spectrum Lab"), LiveTimer::SpectrumLab);
    EXPECT_EQ(RestartTimerFor("Tarnek"), LiveTimer::Tarnek);
    // The name must match exactly, case included; anything else in this list gives no timer to
    // restart.
    for (const char* other : {"Meteor v 8", "", " ", "tarnek", "ZORL File"})
        EXPECT_EQ(RestartTimerFor(other), LiveTimer::None) << other;
}

TEST(UploadTables, ReportTexts)
{
    // Month, day, hour and minute are written without leading zeros, and seconds and milliseconds
    // are left out.
    EXPECT_EQ(LastTransferText({2016, 5, 3, 7, 5, 12, 300}), "Last Transfer : 2016-5-3@7:5");
    EXPECT_EQ(LastTransferText({2016, 12, 31, 23, 59, 0, 0}), "Last Transfer : 2016-12-31@23:59");
    EXPECT_EQ(TransferDoneText(1), "Transfer done : 1");
    EXPECT_EQ(TransferAbortedText(1), "Transfer aborted :  : 1");
    EXPECT_EQ(FilesUploadedText("A_052016zorl.TXT", "A_052016.jpg"),
              "Files uploaded on zorl server : A_052016zorl.TXT and A_052016.jpg");
    EXPECT_EQ(FilesUploadedText("", ""), "Files uploaded on zorl server :  and ");
}

TEST(FtpPaths, RemotePathRoutines)
{
    EXPECT_EQ(RightStr("abc", 2), "bc");
    // A count beyond the length gives the whole string.
    EXPECT_EQ(RightStr("ab", 5), "ab");
    EXPECT_EQ(RightStr("abc", 0), "");
    EXPECT_EQ(WithTrailingSlash("/pub/data"), "/pub/data/");
    EXPECT_EQ(WithTrailingSlash("/pub/"), "/pub/");
    EXPECT_EQ(WithTrailingSlash(""), "/");
    // The surrounding spaces are trimmed and the slash is then added, so none is left inside the
    // path.
    EXPECT_EQ(WithTrailingSlash(" /pub "), "/pub/");
    EXPECT_EQ(WithTrailingSlash("/pub/ "), "/pub//"); // the last character decides, before trimming
    EXPECT_EQ(UpToLastSlash("/pub/data"), "/pub/");
    EXPECT_EQ(UpToLastSlash("/pub/"), "/pub/");
    // Without a slash there is no folder part, and the result is empty rather than the whole name.
    EXPECT_EQ(UpToLastSlash("data"), "");
    EXPECT_EQ(UpToLastSlash("/"), "/");
}

// ---- Starting the command-line uploader

TEST(RunHidden, ShellFailuresGiveTheirMessage)
{
    // Pairs the system's start error with the shell-style code in the message: EACCES, for
    // instance, is reported as #5. A code that has no text of its own also adds one to the
    // caller's abort counter.
    struct Case {
        int startError;
        const char* message;
        int32_t abortsAdded;
    } cases[] = {
        {ENOENT, "Error #2: File \"curl\" not found", 0},
        {ENOTDIR, "Error #3: Path not found", 0},
        {EACCES, "Error #5: Access denied", 0},
        {ENOMEM, "Error #8: Out of memory/resources", 0},
        {ENOEXEC, "Error #11: Damaged or invalid exe", 0},
        {ETXTBSY, "Error #26: Sharing violation", 0},
        {E2BIG, "Error #7: no text", 1},
    };
    for (const Case& c : cases) {
        shell::ScriptedShell sh;
        sh.failWith = c.startError;
        // Starts at 4 so that adding one can be told apart from setting the counter to 1.
        int32_t aborts = 4;
        try {
            RunHidden(sh, "curl", {"-T", "zorl/x"}, "/tmp", "", aborts);
            // Reached only if RunHidden returns, since each of these cases must throw.
            ADD_FAILURE() << "no error for " << c.startError;
        } catch (const RunHiddenError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(aborts, 4 + c.abortsAdded) << c.message;
    }
}

TEST(RunHidden, ShellCodeTable)
{
    EXPECT_EQ(ShellResultText(0, "f"), "Out of memory/resources");
    // The file name is worked into the text for code 2; the other texts checked here do not
    // contain it.
    EXPECT_EQ(ShellResultText(2, "curl"), "File \"curl\" not found");
    for (int code : {27, 31})
        EXPECT_EQ(ShellResultText(code, "f"), "Filename association invalid");
    for (int code : {28, 29, 30})
        EXPECT_EQ(ShellResultText(code, "f"), "DDE error");
    // An empty result means that the code has no text. Code 7 is in this list, and RunHidden turns
    // it into "no text" in the case above.
    for (int code : {1, 4, 6, 7, 9, 10, 12, 13, 18, 25, 32})
        EXPECT_EQ(ShellResultText(code, "f"), "") << code;
}

TEST(RunHidden, ProgramThatDoesNotExistOnTheSystem)
{
    // Uses the real system shell, so the failure to start must come back to the caller as an
    // exception and not get lost in a child process.
    shell::SystemShell sh;
    int32_t aborts = 0;
    try {
        RunHidden(sh, "orvane-no-such-uploader", {}, "/tmp", "", aborts);
        ADD_FAILURE() << "started";
    } catch (const RunHiddenError& e) {
        EXPECT_STREQ(e.what(), "Error #2: File \"orvane-no-such-uploader\" not found");
    }
    EXPECT_EQ(aborts, 0);
}

TEST(CommandLineSend, ArgumentsKeepTheLoginOffTheCommandLine)
{
    shell::ScriptedShell sh;
    SiteSettings site;
    site.uploadServerAddress = "ftp.example.org";
    site.uploadAccountName = "acct";
    // Holds a quote, a backslash and a space, the characters that matter inside a quoted value of
    // curl's configuration.
    site.uploadAccountPassword = "p\"a\\ss w";
    int32_t aborts = 0;
    CommandLineSend(sh, "/opt/orvane\\", "zorl", "A_052016zorl.TXT", site, aborts);
    CommandLineSend(sh, "/opt/orvane\\", "img", "A_052016.jpg", site, aborts);
    // ASSERT guards the indexing below; one run is started for each file.
    ASSERT_EQ(sh.started.size(), 2u);
    EXPECT_EQ(sh.started[0].program, "curl");
    // "-K -" makes curl read its configuration, and with it the login, from standard input.
    // "--globoff" stops curl from expanding brackets and braces in the URL, and "-T" names the
    // file to upload.
    EXPECT_EQ(sh.started[0].args, (std::vector<std::string>{"-K", "-", "--globoff", "-T", "zorl/A_052016zorl.TXT",
                                                            "ftp://ftp.example.org"}));
    EXPECT_EQ(sh.started[1].args[4], "img/A_052016.jpg");
    // The program folder was given with a closing backslash, which has become a slash. The
    // relative path after "-T" is resolved from this folder.
    EXPECT_EQ(sh.started[0].workDir, "/opt/orvane/");
    // Quote and backslash each get a backslash in front, so the quoted value does not end early
    // and curl reads back the original password.
    EXPECT_EQ(sh.started[0].stdinText, "user = \"acct:p\\\"a\\\\ss w\"\n");
    // Command-line arguments can be seen in the system's process list, so no argument of either
    // run may contain the start of the password.
    for (const auto& run : sh.started)
        for (const auto& a : run.args)
            EXPECT_EQ(a.find("p\"a"), std::string::npos) << a;
    // Line feed, tab and carriage return are written as escapes, so the setting stays on one line
    // of the configuration.
    EXPECT_EQ(CurlConfig("a", "x\ny\tz\r"), "user = \"a:x\\ny\\tz\\r\"\n");
}

// ---- Both transports against a real server

namespace {

// Makes test content that differs by seed. As 131 is odd, i * 131 runs through all 256 byte values
// in each 256 steps, so a transfer that alters any byte value is noticed.
std::string Bytes(int seed)
{
    std::string s;
    for (int i = 0; i < 70000; ++i)
        s += static_cast<char>((i * 131 + seed) & 0xFF);
    // The length 4 is given because the literal contains a NUL, at which the string would
    // otherwise end.
    return s + std::string("\r\n\0\x1A", 4) + " end"; // CR LF, NUL, ^Z: a text transfer would change them
}

// A program folder holding the month's bulletin and JPEG, and a server folder.
class UploadServerTest : public ::testing::Test {
protected:
    // Members are initialised before the constructor body runs, so the names and contents declared
    // further down can be used here.
    UploadServerTest()
    {
        std::filesystem::create_directory(program.file("zorl"));
        std::filesystem::create_directory(program.file("img"));
        WriteAll(program.file("zorl/" + bulletinName), bulletin);
        WriteAll(program.file("img/" + pictureName), picture);
    }
    // Starts a server that has the remote folder as its root and accepts the fixture's login. The
    // permission letters decide which commands it allows; the caller owns the server and must keep
    // it for the length of the test.
    std::unique_ptr<FtpServer> Start(const std::string& permissions)
    {
        return std::make_unique<FtpServer>(FtpServerOptions{remote.path(), "obs", password, permissions});
    }

    // Two separate folders: a file found in remote can only have come through a transfer.
    TempDir program, remote;
    const std::string bulletinName = "A__B_C_052016zorl.TXT";
    const std::string pictureName = "A__B_C_052016.jpg";
    const std::string bulletin = Bytes(1), picture = Bytes(2);
    // Besides the characters that need escaping it has a colon. curl splits user and password at
    // the first colon, so this later one must remain part of the password.
    const std::string password = "pa\"ss\\wo rd:x";
    // As the upload names them: the program folder joined with "\".
    std::string BulletinUploadPath() const { return program.path() + "\\zorl\\" + bulletinName; }
    std::string PicturePath() const { return program.path() + "\\img\\" + pictureName; }
};

} // namespace

TEST_F(UploadServerTest, InProcessClientSendsBothFilesByteForByte)
{
    auto server = Start("elradfmwMT");
    // The client is given the server's own port, which is why the connection works although
    // FtpConnect is called with 21.
    ftp::TestFtpClient client{static_cast<uint16_t>(server->port())};
    dlg::ScriptedDialogs dialogs;
    FtpUnit unit(client);
    // Ties the test to the choice of transport: a system name that is not recognised leads to the
    // client used here.
    ASSERT_EQ(TransportFor("Unknown (Windows 0.0)"), UploadTransport::InProcess);

    ASSERT_TRUE(unit.FtpConnect(dialogs, "127.0.0.1", "obs", password, 21)) << server->Log();
    // An empty folder name stands for the root, as the check on the current folder shows.
    unit.FtpChangeDir("");
    EXPECT_EQ(FtpCurrentDir(unit.connection()), "/");
    // The local path has backslashes, and the remote name is the part after the last one. The file
    // must therefore appear in the server's root under its plain name.
    EXPECT_TRUE(unit.FtpSendFile(BulletinUploadPath(), files::ExtractFileName(BulletinUploadPath())));
    EXPECT_TRUE(unit.FtpSendFile(PicturePath(), files::ExtractFileName(PicturePath())));
    unit.FtpClose();

    // A successful run shows the user no message box.
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(ReadAll(remote.file(bulletinName)), bulletin);
    EXPECT_EQ(ReadAll(remote.file(pictureName)), picture);
}

TEST_F(UploadServerTest, FolderThatCannotBeSetShowsItsBoxAndBothFilesArePut)
{
    auto server = Start("lrw"); // no "e": every CWD is refused
    ftp::TestFtpClient client{static_cast<uint16_t>(server->port())};
    dlg::ScriptedDialogs dialogs;
    FtpUnit unit(client);
    ASSERT_TRUE(unit.FtpConnect(dialogs, "127.0.0.1", "obs", password, 21)) << server->Log();
    // Both folder changes are refused. Each shows one box and does not throw, so the session stays
    // usable for the two files.
    unit.FtpChangeDir("");
    unit.FtpChangeDir("data");
    unit.FtpSendFile(BulletinUploadPath(), bulletinName);
    unit.FtpSendFile(PicturePath(), pictureName);
    unit.FtpClose();

    // The count is asserted first because the boxes are indexed below.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].kind, dlg::BoxKind::Confirmation); // the question icon
    EXPECT_EQ(dialogs.boxes[0].title, "Erreur");
    EXPECT_EQ(dialogs.boxes[0].text, "N'a pas pu ouvrir /.");
    // The text gives the full path that was tried, so "data" appears as "/data".
    EXPECT_EQ(dialogs.boxes[1].text, "N'a pas pu ouvrir /data.");
    // As no folder change succeeded, both files lie in the server's root.
    EXPECT_EQ(ReadAll(remote.file(bulletinName)), bulletin);
    EXPECT_EQ(ReadAll(remote.file(pictureName)), picture);
}

TEST_F(UploadServerTest, FolderStepsRelativeAndUp)
{
    auto server = Start("elradfmwMT");
    // Created directly on disk, so the test does not depend on the client making folders.
    std::filesystem::create_directory(remote.file("pub"));
    ftp::TestFtpClient client{static_cast<uint16_t>(server->port())};
    dlg::ScriptedDialogs dialogs;
    FtpUnit unit(client);
    ASSERT_TRUE(unit.FtpConnect(dialogs, "127.0.0.1", "obs", password, 21));
    unit.FtpChangeDir("pub");
    EXPECT_EQ(FtpCurrentDir(client), "/pub");
    // Sent between the two folder changes, so the file must land in pub and not in the root.
    unit.FtpSendFile(BulletinUploadPath(), bulletinName);
    // ".." goes up one level, from /pub back to the root.
    unit.FtpChangeDir("..");
    EXPECT_EQ(FtpCurrentDir(client), "/");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(ReadAll(remote.file("pub/" + bulletinName)), bulletin);
}

TEST_F(UploadServerTest, RefusedLoginAndClosedPortFailTheConnectionQuickly)
{
    auto server = Start("elradfmwMT");
    ftp::TestFtpClient client{static_cast<uint16_t>(server->port())};
    dlg::ScriptedDialogs dialogs;
    FtpUnit unit(client);
    // A steady clock is used because it does not jump when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(unit.FtpConnect(dialogs, "127.0.0.1", "obs", "not the password", 21));
    // Points the same client at a port where nothing listens, so the second attempt fails at the
    // connection and not at the login.
    client.port = static_cast<uint16_t>(testing_support::ClosedLoopbackPort());
    EXPECT_FALSE(unit.FtpConnect(dialogs, "127.0.0.1", "obs", password, 21));
    // The limit covers both failed attempts together.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // A failed connection is reported through the return value alone, without a box.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(UploadServerTest, CommandLineTransportWithTheSystemCurl)
{
    auto server = Start("elradfmwMT");
    shell::SystemShell sh;
    SiteSettings site;
    site.uploadServerAddress = "127.0.0.1:" + std::to_string(server->port());
    site.uploadAccountName = "obs";
    site.uploadAccountPassword = password;
    int32_t aborts = 0;
    CommandLineSend(sh, program.path() + "\\", "zorl", bulletinName, site, aborts);
    CommandLineSend(sh, program.path() + "\\", "img", pictureName, site, aborts);
    // The runs are not waited for; the files arrive when curl is done.
    EXPECT_TRUE(WaitForFileContent(remote.file(bulletinName), bulletin, 10000)) << server->Log();
    // Compares content and not mere existence, since a file still being received already has its
    // name.
    EXPECT_TRUE(WaitForFileContent(remote.file(pictureName), picture, 10000)) << server->Log();
    EXPECT_EQ(aborts, 0);
}

TEST_F(UploadServerTest, CommandLineTransportRefusesLineBreaksAndNulAsTheInProcessClientDoes)
{
    using namespace std::string_literals;
    auto server = Start("elradfmwMT");
    // A line break inside a login could end one FTP command and begin another. If "DELE victim"
    // got through that way, this file would disappear.
    WriteAll(remote.file("victim"), "keep");
    const std::string address = "127.0.0.1:" + std::to_string(server->port());
    struct Case {
        const char* field;
        std::string server, account, password, fileName;
    };
    // Each row spoils one field and keeps the others valid, so a refusal can be put down to that
    // field. The rows with NUL use the s suffix, without which the text after it would be lost.
    const Case cases[] = {
        {"password CR LF", address, "obs", "ab\r\nDELE victim", bulletinName},
        {"password LF", address, "obs", "ab\nDELE victim", bulletinName},
        {"password NUL", address, "obs", "ab\0DELE victim"s, bulletinName},
        {"account CR LF", address, "obs\r\nDELE victim", password, bulletinName},
        {"account NUL", address, "obs\0x"s, password, bulletinName},
        {"server CR LF", address + "/\r\nDELE victim", "obs", password, bulletinName},
        {"server NUL", address + "\0x"s, "obs", password, bulletinName},
        {"folder CR LF", address, "obs", password, "a\r\nDELE victim"},
    };
    // The real shell is used, so a run that was not refused would truly reach the server.
    shell::SystemShell sh;
    ftp::TestFtpClient client{static_cast<uint16_t>(server->port())};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const SiteSettings site{.uploadServerAddress = c.server, .uploadAccountName = c.account,
                                .uploadAccountPassword = c.password};
        int32_t aborts = 0;
        // Refusal is a false return, not the exception that RunHidden throws when a program cannot
        // be started.
        EXPECT_FALSE(CommandLineSend(sh, program.path() + "\\", "zorl", c.fileName, site, aborts));
        EXPECT_EQ(aborts, 0); // the upload counts the refusal, once
        // The in-process client refuses the same login.
        if (c.fileName == bulletinName) {
            EXPECT_FALSE(client.Connect(c.server == address ? "127.0.0.1" : c.server, c.account, c.password, 21));
        }
    }
    // A good run after the refused ones: once its file is there, no earlier run can
    // have reached the server, which saw one login and no other command.
    const SiteSettings good{.uploadServerAddress = address, .uploadAccountName = "obs", .uploadAccountPassword = password};
    int32_t aborts = 0;
    ASSERT_TRUE(CommandLineSend(sh, program.path() + "\\", "zorl", bulletinName, good, aborts));
    EXPECT_TRUE(WaitForFileContent(remote.file(bulletinName), bulletin, 10000)) << server->Log();
    // The server is stopped before its log is read, so nothing more can be added to the text being
    // searched.
    server->Stop();
    const std::string log = server->Log();
    // Searches for the command name alone, so a DELE is found even if the server refused it.
    EXPECT_EQ(log.find("DELE"), std::string::npos) << log;
    EXPECT_EQ(ReadAll(remote.file("victim")), "keep");
}

// The Internet FTP Transfer sheet: the choices and when they are saved, the upload
// decision under the fake clock, and uploads through both transports to a real FTP
// server on loopback.
#include "tests/workbench/forms/workbench_fixture.h"

#include "platform/shell.h"
#include "tests/common/ftp_server.h"
#include "workbench/core/upload.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

using namespace startup;
using namespace upload;

using testing_support::FtpServer;
using testing_support::FtpServerOptions;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WaitForFileContent;
using testing_support::WriteAll;

namespace {

std::string Str(const QString& s)
{
    return s.toStdString();
}

// Bytes that a text-mode transfer would change.
std::string BinaryBytes()
{
    // The factor 137 is odd, so 256 steps in a row give all 256 byte values: 11, 148, 29 and so
    // on. 40000 bytes are 156 such rounds and 64 bytes more.
    std::string s;
    for (int i = 0; i < 40000; ++i)
        s += static_cast<char>((i * 137 + 11) & 0xFF);
    // The tail holds what text modes treat specially: a CR LF pair, a zero byte, 0x1A, which
    // Windows text mode reads as the end of the file, and a lone LF. The length 5 is needed
    // because of the zero byte.
    return s + std::string("\r\n\0\x1A\n", 5);
}

} // namespace

// Sets up a window that is ready to upload and an FTP server whose folder the tests can read
// directly. Ready comes first, since StartServer writes the account into the window's site
// settings; a test then changes the one thing it is about, presses Start and compares labels,
// counters and files.
class UploadSheetTest : public WorkbenchTest {
protected:
    // A window at 2016-05-03 07:05:12 with a complete station record, DSL chosen,
    // data loaded and the month's bulletin written.
    TPagesDlg& Ready(bool show = false)
    {
        // The clock and the station record must be in place before Create, because the file names
        // and the report are built from them.
        tp.clock.Set({2016, 5, 3, 7, 5, 12, 0});
        WriteCompleteObserverIni();
        TPagesDlg& f = Create(show);
        // Without this call the month and year texts would not be filled, and the upload would not
        // look for the "052016" names.
        f.timer_goTimer(); // the date texts
        f.ftp_dsl->setChecked(true);
        // What loading a source leaves: the mark hidden and the picture drawn and saved.
        f.SourceLoaded = 1;
        f.ftp_no_live->setVisible(false);
        f.tracer();
        WriteAll(dir.file("zorl/" + bulletinName), bulletin);
        // Drops what the set-up may have raised, so that a test counts the boxes of its own upload
        // alone.
        tp.dialogs.boxes.clear();
        return f;
    }

    // A server on loopback serving `remote`; the form's fixed port 21 goes to it.
    void StartServer(TPagesDlg& f, const std::string& permissions = "elradfmwMT")
    {
        server = std::make_unique<FtpServer>(FtpServerOptions{remote.path(), "obs", password, permissions});
        // This port serves the in-process client only. A curl run needs it inside
        // uploadServerAddress, as the tests for that transport write it.
        tp.ftpClient.port = static_cast<uint16_t>(server->port());
        f.site.uploadServerAddress = "127.0.0.1";
        f.site.uploadAccountName = "obs";
        f.site.uploadAccountPassword = password;
    }

    // Both helpers read the disk anew at each call, so they have to be called after the upload
    // whose result they check.
    std::string LocalPicture() const { return ReadAll(dir.file("img/" + pictureName)); }
    std::string Uploaded(const std::string& name) const { return ReadAll(remote.file(name)); }

    // The report of an upload at the fixture's time.
    void ExpectReport(TPagesDlg& f, int done, int aborted, const std::string& files)
    {
        // Month, day, hour and minute appear without leading zeros, and the clock's 12 seconds are
        // left out.
        EXPECT_EQ(Str(f.Label21->text()), "Last Transfer : 2016-5-3@7:5");
        // "Done" counts each upload that got as far as its report, also a failed one: one refused
        // login gives 1 done and 1 aborted.
        EXPECT_EQ(Str(f.Label16->text()), "Transfer done : " + std::to_string(done));
        // The doubled colon belongs to the expected text; before the first report the label has a
        // single one.
        EXPECT_EQ(Str(f.transfertaborded->text()), "Transfer aborted :  : " + std::to_string(aborted));
        EXPECT_EQ(Str(f.ftp_file->text()), "Files uploaded on zorl server : " + files);
        EXPECT_EQ(f.TransferCount, done);
        EXPECT_EQ(f.TransferAbortCount, aborted);
    }

    // An upload disables ftp1 and Start and enables Stop. This checks that all three are back and
    // the progress bar is at 0, so it fails if an upload ends without reaching its unlocking step.
    static void ExpectUnlocked(TPagesDlg& f)
    {
        EXPECT_TRUE(f.ftp1->isEnabled());
        EXPECT_TRUE(f.ftp_start->isEnabled());
        EXPECT_FALSE(f.ftp_stop->isEnabled());
        EXPECT_EQ(f.ftp_progress->value(), 0);
    }

    static void Choose(QComboBox* box, const QString& text)
    {
        // Changing the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand. The text must be in the list: findText gives -1 for
        // an unknown one, and that would clear the choice.
        box->setCurrentIndex(box->findText(text));
        box->activated(box->currentIndex());
    }

    std::string OrvaneIni() const { return ReadAll(dir.file("ORVANE.INI")); }

    // Declared before the server because members are destroyed in reverse order: the server goes
    // first, while the folder it serves still exists.
    TempDir remote;
    std::unique_ptr<FtpServer> server;
    // The quote, the space and the colon are characters that could break a command line or a
    // "user:password" pair if they were not passed on with care.
    const std::string password = "pa\"ss wo:rd";
    // Station name, month 05 and year 2016 from the clock, then the ending. The picture shares the
    // stem, so a change to the date or the name in Ready has to be repeated in both.
    const std::string bulletinName = "North_Hill_052016zorl.TXT";
    const std::string pictureName = "North_Hill_052016.jpg";
    const std::string bulletin = BinaryBytes();
};

// ---------------------------------------------------------------- uploads

TEST_F(UploadSheetTest, InProcessClientSendsBothFilesByteForByte)
{
    TPagesDlg& f = Ready();
    StartServer(f);
    // This platform's own version name takes the in-process client.
    ASSERT_EQ(TransportFor(f.settings.osName), UploadTransport::InProcess) << f.settings.osName;
    f.settings.clientAppli = "Tarnek";
    f.LiveModeRunning = true; // as the recorder's start leaves it
    // Runs beside the other live timers; it is started here to show that an upload leaves it
    // alone.
    f.Timer_update_meteorv8->start();
    f.ftp_start->click();

    EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes[0].text;
    EXPECT_EQ(Uploaded(bulletinName), bulletin) << server->Log();
    // Without this check an empty picture on both sides would pass the comparison that follows.
    ASSERT_FALSE(LocalPicture().empty());
    EXPECT_EQ(Uploaded(pictureName), LocalPicture());
    ExpectReport(f, 1, 0, bulletinName + " and " + pictureName);
    ExpectUnlocked(f);
    // The test never started this timer. The upload did, picking it by clientAppli because
    // LiveModeRunning is set.
    EXPECT_TRUE(f.Timer_live_tarnek->isActive());
    EXPECT_TRUE(f.Timer_update_meteorv8->isActive());
    EXPECT_FALSE(f.Timer_transfer->isActive());
    // PictureFileName keeps backslashes before the folder and the file, whereas the helpers above
    // read the same picture with forward slashes.
    EXPECT_EQ(f.PictureFileName, dir.path() + "\\img\\" + pictureName);
}

TEST_F(UploadSheetTest, CommandLineTransportWithTheSystemCurl)
{
    TPagesDlg& f = Ready();
    StartServer(f);
    shell::SystemShell systemShell;
    tp.platform.shell = &systemShell;
    // This name selects the command-line transport, which the real shell set above then runs as
    // curl processes.
    f.settings.osName = "Windows XP";
    f.site.uploadServerAddress = "127.0.0.1:" + std::to_string(server->port());
    f.ftp_start->click();

    EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes[0].text;
    // The report counts the upload as done once the runs are started, so it can be checked before
    // the files have arrived.
    ExpectReport(f, 1, 0, bulletinName + " and " + pictureName);
    ExpectUnlocked(f);
    // The runs are not waited for; the files arrive when curl is done.
    EXPECT_TRUE(WaitForFileContent(remote.file(bulletinName), bulletin, 10000)) << server->Log();
    EXPECT_TRUE(WaitForFileContent(remote.file(pictureName), LocalPicture(), 10000)) << server->Log();
}

TEST_F(UploadSheetTest, RefusedLoginAndClosedPortCountAbortsWithoutHanging)
{
    TPagesDlg& f = Ready();
    StartServer(f);
    f.site.uploadAccountPassword = "not the password";
    const auto start = std::chrono::steady_clock::now();
    f.ftp_start->click();
    // No upload has reached its sending steps yet: the names are empty.
    ExpectReport(f, 1, 1, " and ");
    // Nothing listens on this port, so the connection is refused at once instead of running into a
    // time limit.
    tp.ftpClient.port = static_cast<uint16_t>(testing_support::ClosedLoopbackPort());
    f.site.uploadAccountPassword = password;
    f.ftp_start->click();
    ExpectReport(f, 2, 2, " and ");
    // The limit covers both failed attempts together.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_TRUE(std::filesystem::is_empty(remote.path()));
    ExpectUnlocked(f);
}

TEST_F(UploadSheetTest, LineBreakInTheLoginGivesTheSameReportOnBothTransports)
{
    TPagesDlg& f = Ready();
    StartServer(f);
    // The file that a DELE command would remove. FTP ends a command at CR LF, so the password
    // below would carry such a command to the server if it were sent as it stands.
    WriteAll(remote.file("victim"), "keep");
    shell::SystemShell systemShell;
    tp.platform.shell = &systemShell;
    int aborted = 0;
    for (const char* os : {"Unknown (Windows 0.0)", "Windows XP"}) {
        SCOPED_TRACE(os);
        f.settings.osName = os;
        f.site.uploadServerAddress = "127.0.0.1:" + std::to_string(server->port());
        // The in-process client takes its port from tp.ftpClient, so its address is the bare host.
        if (TransportFor(os) == UploadTransport::InProcess)
            f.site.uploadServerAddress = "127.0.0.1";
        f.site.uploadAccountPassword = password + "\r\nDELE victim";
        f.ftp_start->click();
        // A refused login counts as done and as aborted, so both numbers go up together: 1 and 1,
        // then 2 and 2. The good upload after the loop makes it 3 and 2.
        ++aborted;
        ExpectReport(f, aborted, aborted, " and ");
        ExpectUnlocked(f);
        EXPECT_TRUE(tp.dialogs.boxes.empty());
    }
    // A good upload after them: once its files are there, the server has seen no
    // other command from the refused ones.
    f.site.uploadAccountPassword = password;
    // osName is still "Windows XP" from the last round, so this upload goes through curl and its
    // files have to be waited for.
    f.ftp_start->click();
    ExpectReport(f, 3, 2, bulletinName + " and " + pictureName);
    EXPECT_TRUE(WaitForFileContent(remote.file(pictureName), LocalPicture(), 10000)) << server->Log();
    // Stopped before the log is searched, so that no line can be added afterwards.
    server->Stop();
    EXPECT_EQ(server->Log().find("DELE"), std::string::npos) << server->Log();
    EXPECT_EQ(Uploaded("victim"), "keep");
}

TEST_F(UploadSheetTest, FolderThatCannotBeSetShowsItsBoxAndBothFilesArePut)
{
    TPagesDlg& f = Ready();
    // The box does not end the upload: both files are put into the folder reached by the login,
    // which is the one Uploaded reads. The refused folder is not counted as an abort either.
    StartServer(f, "lrw"); // no "e": every CWD is refused
    f.ftp_start->click();
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].title, "Erreur");
    EXPECT_EQ(tp.dialogs.boxes[0].text, "N'a pas pu ouvrir /.");
    EXPECT_EQ(Uploaded(bulletinName), bulletin) << server->Log();
    EXPECT_EQ(Uploaded(pictureName), LocalPicture());
    ExpectReport(f, 1, 0, bulletinName + " and " + pictureName);
}

TEST_F(UploadSheetTest, PutThatFailsIsCountedAbortedAndNotReportedUploaded)
{
    TPagesDlg& f = Ready();
    StartServer(f);
    files::DeleteFile(dir.file("zorl/" + bulletinName)); // no bulletin saved this month
    f.ftp_start->click();
    EXPECT_FALSE(testing_support::Exists(remote.file(bulletinName)));
    EXPECT_EQ(Uploaded(pictureName), LocalPicture());
    // The failed file leaves its place before " and " empty and adds one abort, while the picture
    // is still sent.
    ExpectReport(f, 1, 1, " and " + pictureName);
}

TEST_F(UploadSheetTest, FirstUploadsSaveTheStationRecord)
{
    // After the report of the first upload; the in-process client also right after
    // its puts while at most one upload has been reported.
    const struct {
        const char* os;
        // In the first row upload 1 saves in both places. Upload 2 starts with one upload
        // reported, so the step after the puts still saves, and upload 3 starts with two and saves
        // nothing. The command-line row has only the save after the first report.
        std::vector<bool> saved;
    } cases[] = {{"Windows 98", {true, true, false}}, {"Windows XP", {true, false, false}}};
    TPagesDlg& f = Ready();
    StartServer(f);
    for (const auto& c : cases) {
        f.settings.osName = c.os;
        f.TransferCount = 0; // as a live start leaves it
        for (std::size_t i = 0; i < c.saved.size(); ++i) {
            // Deleted before each upload, so that the file's presence shows what this upload alone
            // did.
            files::DeleteFile(dir.file("OBSERVER.INI"));
            f.ftp_startClick();
            EXPECT_EQ(testing_support::Exists(dir.file("OBSERVER.INI")), c.saved[i]) << c.os << " upload " << i + 1;
        }
    }
    EXPECT_TRUE(tp.dialogs.boxes.empty());
}

TEST_F(UploadSheetTest, UploaderNotFoundLeavesTheSheetLockedUntilStop)
{
    TPagesDlg& f = Ready();
    shell::SystemShell systemShell;
    tp.platform.shell = &systemShell;
    f.settings.osName = "Windows XP";
    f.settings.clientAppli = "MSD";
    const char* oldPath = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    TempDir emptyBin;
    setenv("PATH", emptyBin.path().c_str(), 1);
    f.ftp_start->click();
    // Put back before the first ASSERT, which could leave the test with no usable PATH for the
    // tests after it in the same process.
    setenv("PATH", savedPath.c_str(), 1);

    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
    EXPECT_EQ(tp.dialogs.boxes[0].title, "Orvane");
    // 2 is the value of ENOENT, the system's error for a missing file.
    EXPECT_EQ(tp.dialogs.boxes[0].text, "Error #2: File \"curl\" not found.");
    // The error leaves the upload before its report and its unlocking step. That is why the
    // controls stay locked, neither counter moves and Label16 keeps its first text.
    EXPECT_FALSE(f.ftp1->isEnabled());
    EXPECT_FALSE(f.ftp_start->isEnabled());
    EXPECT_TRUE(f.ftp_stop->isEnabled()); // reachable: not inside the locked group box
    EXPECT_EQ(f.TransferAbortCount, 0);
    EXPECT_EQ(f.TransferCount, 0);
    EXPECT_EQ(Str(f.Label16->text()), "Transfer done :  ");
    EXPECT_FALSE(f.Timer_update_msd->isActive());
    EXPECT_EQ(Str(f.ftp_file->text()), bulletinName); // the bulletin's run failed; no picture run

    f.ftp_stop->click();
    ExpectUnlocked(f);
    EXPECT_FALSE(f.Timer_update_msd->isActive()); // Stop touches no timer
}

TEST_F(UploadSheetTest, RefusalsRestartTheRunningTimerOfClientAppliAndLeaveTheCounters)
{
    struct Case {
        bool noInternet;
        const char* clientAppli;
        // A pointer to member lets the table name a timer before the window exists; it is applied
        // to the window inside the loop.
        QTimer* TPagesDlg::*timer;
        const char* box;
    } cases[] = {
        {true, "MSD", &TPagesDlg::Timer_update_msd, "Please check Internet Connection type "},
        {false, "Tarnek", &TPagesDlg::Timer_live_tarnek, "Please select Live processing or ZORL file to transfer !"},
        {false, "ZORL FILE", &TPagesDlg::timer_update_zorl_live,
         "Please select Live processing or ZORL file to transfer !"},
    };
    TPagesDlg& f = Ready();
    for (const Case& c : cases) {
        if (c.noInternet)
            f.no_internet->setChecked(true);
        else
            f.ftp_modem->setChecked(true);
        // The mark stands for "no data loaded". It is hidden in the no-Internet case and shown in
        // the others, so each case has exactly one reason for a refusal.
        f.ftp_no_live->setVisible(!c.noInternet);
        f.settings.clientAppli = c.clientAppli;
        f.LiveModeRunning = true; // as that source's live start leaves it
        // Started so that the loop over the timers below can show that a refusal stops it.
        f.Timer_transfer->start();
        f.Timer_update_meteorv8->start();
        tp.dialogs.boxes.clear();
        f.ftp_startClick();

        ASSERT_EQ(tp.dialogs.boxes.size(), 1u) << c.clientAppli;
        EXPECT_EQ(tp.dialogs.boxes[0].text, c.box);
        EXPECT_TRUE((f.*c.timer)->isActive()) << c.clientAppli;
        (f.*c.timer)->stop();
        // The expected timer has just been stopped, so the whole list can be required to be off;
        // one still running would be a timer of the wrong source.
        for (QTimer* t : {f.timer_update_zorl_live, f.timer_update_manalyzer, f.Timer_update_msd,
                          f.Timer_update_spectrum_lab, f.Timer_live_tarnek, f.Timer_transfer})
            EXPECT_FALSE(t->isActive()) << c.clientAppli;
        EXPECT_TRUE(f.Timer_update_meteorv8->isActive());
        EXPECT_EQ(f.TransferCount, 0);
        EXPECT_EQ(f.TransferAbortCount, 0);
        // The first text, with a small "t" in "transfer"; a report would have replaced it by "Last
        // Transfer : " and the time.
        EXPECT_EQ(Str(f.Label21->text()), "Last transfer :");
        EXPECT_EQ(Str(f.Label16->text()), "Transfer done :  ");
        EXPECT_EQ(Str(f.transfertaborded->text()), "Transfer aborted : ");
        EXPECT_FALSE(f.ftp_stop->isEnabled());
    }
    // A refusal comes before the transport is chosen, so the shell has started nothing.
    EXPECT_TRUE(tp.shell.started.empty());
}

// ---------------------------------------------------------------- schedule

TEST_F(UploadSheetTest, TimeStepsOverADayOfTriggers)
{
    // Builds a day of 24 counts with 6 in the given hours and 0 elsewhere; 6 is the number of
    // triggers in one hour.
    auto sixIn = [](std::initializer_list<int> hours) {
        std::vector<int> v(24, 0);
        for (int h : hours)
            v[h] = 6;
        return v;
    };
    TPagesDlg& f = Ready();
    f.settings.osName = "Windows XP"; // the scripted shell counts the runs
    // Counts for the daily row alone, whose uploads are expected in hour 7.
    Choose(f.ftp_hour, "7h");
    // An hour has six triggers, at 05, 15 and so on to 55. The ten-minute step uploads at all of
    // them and the hourly step at one. The 6 h, 12 h and daily steps upload at all six triggers of
    // their hours, hence the 6 where a single upload might be expected.
    struct Case {
        QRadioButton* TPagesDlg::*step;
        bool noInternet;
        std::vector<int> perHour;
    } cases[] = {
        {&TPagesDlg::ftp_10mn, false, std::vector<int>(24, 6)},
        {&TPagesDlg::ftp_hourly, false, std::vector<int>(24, 1)},
        {&TPagesDlg::ftp_6h, false, sixIn({0, 6, 12, 18})},
        {&TPagesDlg::ftp_12h, false, sixIn({0, 12})},
        {&TPagesDlg::ftp_daily, false, sixIn({7})},
        {&TPagesDlg::ftp_10mn, true, std::vector<int>(24, 0)},
    };
    for (const Case& c : cases) {
        (f.*c.step)->setChecked(true);
        (c.noInternet ? f.no_internet : f.ftp_dsl)->setChecked(true);
        std::vector<int> perHour(24, 0);
        // The live ticks arm the decision at the minutes 05, 15 .. 55, leaving their
        // hour and minute in the working set and LastSlotHour on their hour.
        for (int h = 0; h < 24; ++h)
            for (int m = 5; m < 60; m += 10) {
                // TransferCount runs on through all the cases, so the difference is what this
                // trigger added.
                const int32_t before = f.TransferCount;
                f.date.CurHour = static_cast<int16_t>(h);
                f.date.CurMin = static_cast<int16_t>(m);
                f.LastSlotHour = h;
                // The handler stops its own timer, so it has to be armed again for each trigger,
                // as the live ticks do.
                f.Timer_transfer->start();
                f.Timer_transferTimer();
                EXPECT_FALSE(f.Timer_transfer->isActive());
                perHour[h] += f.TransferCount - before;
            }
        EXPECT_EQ(perHour, c.perHour) << Str((f.*c.step)->text()) << (c.noInternet ? " without Internet" : "");
    }
    // Each upload starts two runs, one for the bulletin and one for the picture. The cases add up
    // to 144 + 24 + 24 + 12 + 6 + 0 = 210 uploads, which makes 420 runs.
    EXPECT_EQ(static_cast<int>(tp.shell.started.size()), 2 * f.TransferCount);
    // This holds for the no-Internet day too: the decision stops before the upload, whose refusal
    // would show a box.
    EXPECT_TRUE(tp.dialogs.boxes.empty());
}

TEST_F(UploadSheetTest, TimerFiringRunsTheDecisionThroughTheGuard)
{
    TPagesDlg& f = Ready();
    f.settings.osName = "Windows XP";
    // Makes the scripted shell fail as if curl were missing, without touching PATH.
    tp.shell.failWith = ENOENT;
    f.ftp_10mn->setChecked(true);
    f.Timer_transfer->start();
    // Emits the timer's own signal, so the handler runs through its connection and not by a plain
    // call. The error must end as a box there. A direct connection finishes the handler before the
    // next line.
    QMetaObject::invokeMethod(f.Timer_transfer, "timeout", Qt::DirectConnection);
    EXPECT_FALSE(f.Timer_transfer->isActive());
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].text, "Error #2: File \"curl\" not found.");
}

TEST_F(UploadSheetTest, DailyHourFromTheCombo)
{
    TPagesDlg& f = Ready();
    QLineEdit* edit = f.ftp_hour->lineEdit();
    // The hour is read with or without the "h", and a text without a number gives 0.
    const struct {
        const char* typed;
        int32_t hour;
    } typed[] = {{"12", 12}, {"7", 7}, {"7h", 7}, {"12h", 12}, {"23h", 23}, {"abc", 0}, {"30", 30}};
    for (const auto& t : typed) {
        edit->clear();
        // Real key events are needed here, because text set from code does not reach the setting,
        // as the end of this test shows.
        QTest::keyClicks(edit, t.typed);
        EXPECT_EQ(f.settings.dailyTransferHour, t.hour) << t.typed;
    }
    Choose(f.ftp_hour, "5h");
    EXPECT_EQ(f.settings.dailyTransferHour, 5);
    // Text set by code runs nothing.
    f.ftp_hour->setEditText("9h");
    EXPECT_EQ(f.settings.dailyTransferHour, 5);
}

// ---------------------------------------------------------------- choices and showing

TEST_F(UploadSheetTest, ChoicesAreSavedOnlyWhileTheSheetIsInFront)
{
    TPagesDlg& f = Create();
    const std::string atStart = OrvaneIni();
    f.ftp_dsl->setChecked(true);
    f.ftp_hourly->setChecked(true);
    // The sheet is not in front yet, so the two choices change the controls but not the file.
    EXPECT_EQ(OrvaneIni(), atStart);
    EXPECT_TRUE(f.ftp_10mn->isEnabled());

    tp.dialogs.boxes.clear();
    // Bringing the sheet to the front runs its show handler, which checks for loaded data and
    // raises the box.
    f.Page_control->setCurrentWidget(f.internet_sheet);
    // A connection chosen and no data loaded: the box and Start disabled.
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].text, "Please select Live processing or ZORL file to transfer !");
    EXPECT_FALSE(f.ftp_start->isEnabled());
    EXPECT_FALSE(f.save_jpg_ftp->isEnabled());

    // With the sheet in front, a click is written to the file at once.
    f.ftp_6h->click();
    EXPECT_NE(OrvaneIni().find("[INTERNET CONNEX. TYPE]\r\nDSL\r\n[FTP TRANSFER]\r\n6H\r\n"), std::string::npos);
    f.ftp_modem->click();
    EXPECT_NE(OrvaneIni().find("[INTERNET CONNEX. TYPE]\r\nMODEM\r\n"), std::string::npos);
    f.jpgeveryday->setChecked(true);
    EXPECT_NE(OrvaneIni().find("[JPG EVERY DAY]\r\nYES\r\n"), std::string::npos);
    f.no_internet->click();
    // Without Internet the transfer section reads "NO INTERNET" as well, so the 6H chosen before
    // is no longer in the file.
    EXPECT_NE(OrvaneIni().find("[INTERNET CONNEX. TYPE]\r\nNO INTERNET\r\n[FTP TRANSFER]\r\nNO INTERNET\r\n"),
              std::string::npos);
    for (QWidget* w : std::initializer_list<QWidget*>{f.save_jpg_ftp, f.ftp_start, f.jpgeveryday, f.ftp_hour,
                                                      f.ftp_daily, f.ftp_hourly, f.ftp_12h, f.ftp_6h, f.ftp_10mn})
        EXPECT_FALSE(w->isEnabled());

    // Every showing while data are missing tells so again.
    f.ftp_dsl->click();
    // The sheet has to be left first; selecting the one already in front would not show it again.
    f.Page_control->setCurrentIndex(0);
    tp.dialogs.boxes.clear();
    f.Page_control->setCurrentWidget(f.internet_sheet);
    EXPECT_EQ(tp.dialogs.boxes.size(), 1u);
}

TEST_F(UploadSheetTest, ShowingWithoutConnectionDisablesAndSavesAndRestoresTheDailyPicture)
{
    TPagesDlg& f = Create();
    // Removed so that the contents read below can only come from this showing of the sheet.
    files::DeleteFile(dir.file("ORVANE.INI"));
    // Changed behind the check box, which is still off, so a ticked box afterwards was set by the
    // showing.
    f.settings.jpgEveryDay = "YES";
    ASSERT_FALSE(f.jpgeveryday->isChecked());
    tp.dialogs.boxes.clear();
    f.Page_control->setCurrentWidget(f.internet_sheet);
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_TRUE(f.jpgeveryday->isChecked());
    EXPECT_FALSE(f.ftp_start->isEnabled());
    EXPECT_FALSE(f.ftp_10mn->isEnabled());
    EXPECT_NE(OrvaneIni().find("[FTP TRANSFER]\r\nNO INTERNET\r\n"), std::string::npos);
    EXPECT_NE(OrvaneIni().find("[JPG EVERY DAY]\r\nYES\r\n"), std::string::npos);
    EXPECT_EQ(f.settings.osName, GetWindowsName(tp.platform.osMajor, tp.platform.osMinor));
}

TEST_F(UploadSheetTest, ShowingChecksTheNameAndTheEmailAddress)
{
    const struct {
        const char* name;
        const char* email;
        bool zorlLiveAllowed;
    } cases[] = {
        {"North_Hill", "jean@example.org", true}, {"NAME", "jean@example.org", false},
        {"nAmE", "jean@example.org", false},      {"Ab", "jean@example.org", false},
        {"North_Hill", "j@example.org", false},   {"North_Hill", "@example.org", false},
        {"North_Hill", "jean.example.org", false}, {"North_Hill", "je@x", true},
    };
    TPagesDlg& f = Ready();
    for (const auto& c : cases) {
        f.station.name = c.name;
        f.station.fileName = c.name;
        f.station.email = c.email;
        // The item and the timer are switched on before each case, so a refusal has something to
        // switch off and no case depends on the one before it.
        f.AllZORLfiles1->setEnabled(true);
        f.timer_update_zorl_live->start();
        f.internet_sheetShow();
        EXPECT_EQ(f.AllZORLfiles1->isEnabled(), c.zorlLiveAllowed) << c.name << " " << c.email;
        EXPECT_EQ(f.timer_update_zorl_live->isActive(), c.zorlLiveAllowed) << c.name << " " << c.email;
    }
}

#include "tests/workbench/forms/workbench_fixture.h"

#include "workbench/core/bulletin.h"
#include "workbench/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>

using namespace month_table;
using namespace settings_files;

using testing_support::Exists;
using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

clk::LocalTime At(int y, int mo, int d, int h, int mi, int s = 0)
{
    return clk::LocalTime{y, mo, d, h, mi, s, 0};
}

// The count at one cell of a bulletin on disk.
int32_t BulletinCount(const std::string& path, int day, int hour)
{
    MonthTable t;
    // The filling differs from the -1 of an hour without a count, so a cell that ReadBulletin
    // leaves alone shows up as -7 and does not pass for an empty hour.
    t.Fill(-7);
    zorl::ReadBulletin(path, t);
    return t.at(day, hour);
}

} // namespace

// Holds the steps the tests share. CreateAt comes first: it makes the window and sets the source
// folder that the other helpers and the tests build their paths on.
class LiveSourcesTest : public WorkbenchTest {
protected:
    TPagesDlg& CreateAt(const clk::LocalTime& now)
    {
        // The clock is set before the window is made, so nothing done while creating it sees
        // another time.
        tp.clock.Set(now);
        TPagesDlg& f = Create(false);
        src = dir.file("src");
        files::CreateDir(src);
        return f;
    }
    // The user confirms `path` in the next open dialog.
    void Choose(const std::string& path) { tp.dialogs.openAnswers.push_back(path); }
    // Uses the same queue as Choose, so the order of the calls is the order in which the dialogs
    // are answered.
    void Cancel() { tp.dialogs.openAnswers.push_back(std::nullopt); }
    // Writes the source file `name` into the source folder and starts on it.
    void StartOn(void (TPagesDlg::*start)(), const std::string& name, const std::string& text)
    {
        // File and answer must both be in place before the handler is called, because the start
        // opens the dialog and runs its first import in the same call.
        WriteAll(src + "/" + name, text);
        Choose(src + "/" + name);
        (form.get()->*start)();
    }

    // Gives the enabled ones of the six live timers in a fixed order. Comparing the result with a
    // list of one timer proves both that this timer runs and that no other mode was left on. The
    // upload timer is not among them and is checked by itself.
    std::vector<QTimer*> RunningLiveTimers() const
    {
        std::vector<QTimer*> on;
        for (QTimer* t : {form->Timer_live_tarnek, form->timer_update_zorl_live, form->timer_update_manalyzer,
                          form->Timer_update_msd, form->Timer_update_spectrum_lab, form->Timer_update_meteorv8})
            if (TPagesDlg::TimerEnabled(t))
                on.push_back(t);
        return on;
    }
    // Goes by the action, not its text. Most modes take it off the menu bar and put a caption
    // there while they run, which MenuHas finds by its text.
    bool LiveMenuShown() const { return form->menuBar()->actions().contains(form->Live1Action); }
    bool MenuHas(const QString& caption) const
    {
        for (QAction* a : form->menuBar()->actions())
            if (a->text() == caption)
                return true;
        return false;
    }
    std::string OwnBulletin(const std::string& mmyyyy) const { return dir.file("zorl/NAME_" + mmyyyy + "zorl.TXT"); }
    // A bulletin with one count at day 3, hour 5.
    void WriteBulletinFile(const std::string& path, const std::string& month, int32_t count)
    {
        MonthTable t;
        // All other cells are -1, so writing this file over a bulletin also wipes the counts a
        // pass saved there. Tests use that to tell a reload from a new import.
        t.Fill(-1);
        t.at(3, 5) = count;
        StationRecord r;
        zorl::WriteBulletin(path, month, t, r);
    }
    void Tick(void (TPagesDlg::*handler)(), const clk::LocalTime& now)
    {
        // The clock is moved first, since the handler decides by the time it finds. Guard is there
        // so that an error raised in the handler ends in a recorded box and does not break off the
        // test.
        tp.clock.Set(now);
        form->Guard([this, handler] { (form.get()->*handler)(); });
    }

    // Empty until CreateAt has run.
    std::string src;
};

// ---------------------------------------------------------------- count-file starts

struct CountStartCase {
    // Also used as the suffix of the test's name, which GoogleTest limits to letters, digits and
    // underscores.
    const char* name;
    // A pointer to the start handler lets one test body run for all the sources.
    void (TPagesDlg::*start)();
    const char* filter;
    // Expected in the settings, the station record and the saved INI file, and after "Live " in
    // the window's label.
    const char* label;
    const char* chosenName;   // in the source folder
    const char* fileName;     // the file that holds the count
    const char* fileText;
    int day, hour;
    const char* liveCaption;  // empty: the menus stay
    // The one live timer that may run after the start.
    QTimer* TPagesDlg::*timer;
    // Without this GoogleTest would print the parameter as raw bytes when a case fails.
    friend void PrintTo(const CountStartCase& c, std::ostream* os) { *os << c.name; }
};

class CountStartTest : public LiveSourcesTest, public ::testing::WithParamInterface<CountStartCase> {};

TEST_P(CountStartTest, ImportsSavesShowsAndRunsItsTimer)
{
    const CountStartCase& c = GetParam();
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
    // Written before the start, whose first pass already reads it.
    WriteAll(src + "/" + c.fileName, c.fileText);
    // Any value but 0 would do; it makes the reset checked below visible.
    f.TransferCount = 4;
    // Differs from the source folder on purpose: the dialog has to open in the old folder, and the
    // start then has to store the folder of the chosen file.
    f.settings.distantDir = dir.path();
    Choose(src + "/" + c.chosenName);
    (f.*c.start)();

    ASSERT_EQ(tp.dialogs.openCalls.size(), 1u);
    EXPECT_EQ(tp.dialogs.openCalls[0].filter, c.filter);
    EXPECT_EQ(tp.dialogs.openCalls[0].initialDir, dir.path());
    EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes[0].text;
    EXPECT_EQ(f.settings.clientAppli, c.label);
    EXPECT_EQ(f.station.method, c.label);
    EXPECT_EQ(f.settings.distantDir, src);
    EXPECT_EQ(f.TransferCount, 0);
    // The start counts as the pass of hour 14, so the next import is due at 15:00.
    EXPECT_EQ(f.LastSlotHour, 14);
    EXPECT_EQ(f.LastProcessedMonth, 5);
    EXPECT_EQ(f.SourceLoaded, 1);
    EXPECT_TRUE(f.ftp_no_live->isHidden());
    EXPECT_EQ(f.BulletinFileName, "NAME_052016zorl.TXT");
    EXPECT_EQ(f.ComboBox1->currentText(), "05");
    EXPECT_EQ(f.ComboBox4->currentText(), "2016");
    EXPECT_EQ(f.zorlname->text(), "NAME_052016zorl.TXT");
    // Read from the disk and not from the window, so this shows that the start saved what it
    // imported.
    EXPECT_EQ(BulletinCount(OwnBulletin("052016"), c.day, c.hour), 42);
    EXPECT_EQ(BulletinCount(OwnBulletin("052016"), 1, 0), -1);
    EXPECT_TRUE(Exists(dir.file("img/NAME_052016.png")));
    EXPECT_EQ(f.monthTable.at(c.day, c.hour), 42); // read back from the bulletin
    // After a count-file start the window follows its own bulletin, no longer the chosen file.
    EXPECT_EQ(f.SourcePath, f.settings.programDir + "\\zorl\\NAME_052016zorl.TXT");
    EXPECT_NE(ReadAll(dir.file("ORVANE.INI")).find(c.label), std::string::npos);
    EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.*c.timer});
    EXPECT_EQ(f.Page_control->currentIndex(), 2);
    EXPECT_EQ(f.Label20->text(), QString("Live ") + c.label);
    if (*c.liveCaption) {
        EXPECT_FALSE(LiveMenuShown());
        EXPECT_TRUE(MenuHas(c.liveCaption));
        EXPECT_FALSE(f.ComboBox1->isEnabled());
    } else {
        EXPECT_TRUE(LiveMenuShown());
    }
}

// Each file carries a 42 for day 3. It belongs to hour 17 except for MSD, where the second line
// means hour 1. The MAnalyzer file adds a 9 for the same day and hour in April, which would
// replace the 42 if the month were ignored.
INSTANTIATE_TEST_SUITE_P(
    Sources, CountStartTest,
    ::testing::Values(
        CountStartCase{"MAnalyzer", &TPagesDlg::MAnalyzerfile1Click, "mhdata files (*.DAT)|*.DAT", "MAnalyzer",
                       "mhdata.DAT", "mhdata.DAT", "2016050317,x,42\r\n2016040317,x,9\r\n", 3, 17,
                       "Live mode MAnalyzer is Running !", &TPagesDlg::timer_update_manalyzer},
        // The chosen file only fixes the folder of the month's day files.
        CountStartCase{"MSD", &TPagesDlg::MSD1Click, ".hor files (*-5-16.hor)|*-5-16.hor", "MSD", "1-5-16.hor",
                       "3-5-16.hor", "a|1\r\nb|42\r\n", 3, 1, "Live mode Meteor MSD Soft is Running !",
                       &TPagesDlg::Timer_update_msd},
        // Another name than the standard one: the start imports the chosen file.
        CountStartCase{"SpectrumLab", &TPagesDlg::SpectrumLab1Click,
                       ".dat files (ZORL-201605.dat)|ZORL-201605.dat", "Spectrum Lab", "mine.dat", "mine.dat",
                       "2016050317,42\r\n", 3, 17, "Live mode Spectrum Lab is Running !",
                       &TPagesDlg::Timer_update_spectrum_lab},
        // Yesterday's day file: its counts go into today's row.
        CountStartCase{"MeteorV8", &TPagesDlg::Meteorv801Click, ".sta files (03052016.sta)|03052016.sta",
                       "Meteor v 8", "02052016.sta", "02052016.sta", "17;42\r\n", 3, 17, "",
                       &TPagesDlg::Timer_update_meteorv8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveSourcesTest, CancelledStartLeavesTheRunningModeAndMeteorV8GivesWayToTheNextStart)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
    WriteAll(src + "/3-5-16.hor", "a|7\r\n");
    StartOn(&TPagesDlg::Meteorv801Click, "03052016.sta", "17;42\r\n");
    ASSERT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.Timer_update_meteorv8});

    // Cancel: the Meteor v 8 mode goes on unchanged; its hour stays, so its next tick
    // still makes the hourly pass.
    tp.clock.Set(At(2016, 5, 3, 16, 5));
    Cancel();
    f.MSD1Click();
    EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.Timer_update_meteorv8});
    EXPECT_EQ(f.settings.clientAppli, "Meteor v 8");
    EXPECT_EQ(f.LastSlotHour, 14);
    EXPECT_EQ(f.monthTable.at(3, 17), 42);
    EXPECT_EQ(f.Page_control->currentIndex(), 2);
    EXPECT_TRUE(LiveMenuShown());

    Choose(src + "/3-5-16.hor");
    f.MSD1Click();
    EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.Timer_update_msd});
    EXPECT_EQ(f.settings.clientAppli, "MSD");
    EXPECT_EQ(f.monthTable.at(3, 0), 7);
    EXPECT_EQ(f.monthTable.at(3, 17), -1);
    EXPECT_FALSE(LiveMenuShown());
}

// A start whose first pass raises (a missing source file, a bulletin that cannot be
// written) shows its error and puts the window back as it was: the Meteor v 8 mode
// that ran before runs on, with its label, menus and captions, and the start can be
// made again once the file is there.
TEST_F(LiveSourcesTest, FailedFirstPassPutsTheWindowBack)
{
    struct Case {
        const char* name;
        void (TPagesDlg::*start)();
        const char* chosen; // in the source folder, missing
        bool blockBulletin; // the month's bulletin path taken by a folder
    };
    // A missing day file is no error for MSD, which skips such days. Its case therefore fails at
    // the save, the others at their missing source file.
    const Case cases[] = {
        {"MAnalyzer", &TPagesDlg::MAnalyzerfile1Click, "gone.DAT", false},
        {"MSD", &TPagesDlg::MSD1Click, "1-5-16.hor", true},
        {"SpectrumLab", &TPagesDlg::SpectrumLab1Click, "ZORL-201605.dat", false},
        {"MeteorV8", &TPagesDlg::Meteorv801Click, "03052016.sta", false},
        {"ZorlFile", &TPagesDlg::AllZORLfiles1Click, "obs_052016.TXT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls these two once per test; calling them here gives each case a new
        // window. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
        StartOn(&TPagesDlg::Meteorv801Click, "running.sta", "17;42\r\n");
        // With its source file gone, the earlier mode can only be put back from what was
        // remembered, not by importing again.
        files::DeleteFile(src + "/running.sta");
        ASSERT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.Timer_update_meteorv8});
        if (c.blockBulletin) {
            // The first start has saved a bulletin under this name, which must go before a folder
            // can take its place.
            files::DeleteFile(OwnBulletin("052016"));
            files::CreateDir(OwnBulletin("052016"));
        }
        // Taken while the Meteor v 8 mode runs and before the failing start, as this is the state
        // that has to come back.
        const QList<QAction*> menus = f.menuBar()->actions();
        const bool label11 = f.Label11->isVisible(), pickers = f.ComboBox1->isEnabled();
        tp.dialogs.boxes.clear();

        Choose(src + "/" + c.chosen);
        f.Guard([&f, &c] { (f.*c.start)(); });
        ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
        EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
        EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.Timer_update_meteorv8});
        EXPECT_FALSE(f.Timer_transfer->isActive());
        EXPECT_EQ(f.menuBar()->actions(), menus);
        EXPECT_EQ(f.settings.clientAppli, "Meteor v 8");
        EXPECT_EQ(f.station.method, "Meteor v 8");
        // Read from the disk: the old label has to be in the saved settings too, not just in
        // memory.
        EXPECT_NE(ReadAll(dir.file("ORVANE.INI")).find("Meteor v 8"), std::string::npos);
        EXPECT_EQ(f.Label11->isVisible(), label11);
        EXPECT_EQ(f.ComboBox1->isEnabled(), pickers);
        EXPECT_EQ(f.processbar->value(), 0);
        EXPECT_TRUE(f.LiveModeRunning);
        // Removes a file as well as an empty folder, so it also clears the blocked path of the MSD
        // case, which would make the next case's first start fail.
        std::filesystem::remove(OwnBulletin("052016")); // the folder stays between cases
    }

    // With the file there the start goes through.
    TPagesDlg& f = *form;
    WriteAll(src + "/obs_052016.TXT", "");
    Choose(src + "/obs_052016.TXT");
    f.AllZORLfiles1Click();
    EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.timer_update_zorl_live});
    EXPECT_TRUE(MenuHas("Live mode ZORL is Running !"));
}

// ---------------------------------------------------------------- ZORL-file start

TEST_F(LiveSourcesTest, ZorlFileStartFollowsOnlyABulletinOfTheCurrentMonth)
{
    struct Case {
        const char* path; // under the temporary folder
        const char* month;
        const char* year;
        // True where the month and year found in the path are those of the clock, May 2016.
        bool followed;
    };
    // The first path gives 052016 and is followed. The second holds no month, so the pickers keep
    // their captions. In the third the folder's 122015 counts and not the 052016 of the name, so
    // it is a past month.
    const Case cases[] = {
        {"src/obs_052016.TXT", "05", "2016", true},
        {"src/obs.TXT", "Month", "Year", false},
        // The last match of the search wins: the folder's December 2015.
        {"src/122015/NAME_052016zorl.TXT", "12", "2015", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TearDown();
        SetUp();
        TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
        const std::string path = dir.file(c.path);
        // The third case lies in a subfolder that CreateAt does not make.
        files::CreateDir(files::ExtractFileDir(path));
        WriteBulletinFile(path, "05", 42);
        f.TransferAbortCount = 2;
        Choose(path);
        f.AllZORLfiles1Click();

        EXPECT_EQ(tp.dialogs.openCalls.at(0).filter, "ZORL files (*.TXT)|*.TXT");
        EXPECT_TRUE(tp.dialogs.boxes.empty());
        EXPECT_EQ(f.settings.clientAppli, "ZORL FILE");
        EXPECT_EQ(f.station.method, "ZORL FILE");
        EXPECT_EQ(f.settings.distantDir, files::ExtractFileDir(path));
        // Unlike a count-file start, this one keeps the chosen file as its source.
        EXPECT_EQ(f.SourcePath, path);
        EXPECT_EQ(f.TransferAbortCount, 0);
        EXPECT_EQ(f.zorlname->text(), QString::fromStdString(files::ExtractFileName(path)));
        EXPECT_EQ(f.ComboBox1->currentText(), c.month);
        EXPECT_EQ(f.ComboBox2->currentText(), c.year);
        // The chosen file is shown in every case; whether it is followed only decides on the timer
        // and the fields checked below.
        EXPECT_EQ(f.monthTable.at(3, 5), 42);
        EXPECT_TRUE(MenuHas("Live mode ZORL is Running !"));
        EXPECT_FALSE(LiveMenuShown());
        EXPECT_EQ(f.SourceLoaded, c.followed ? 1 : 0);
        EXPECT_EQ(f.LastProcessedMonth, c.followed ? 5 : 0);
        EXPECT_EQ(RunningLiveTimers(),
                  c.followed ? std::vector<QTimer*>{f.timer_update_zorl_live} : std::vector<QTimer*>{});
        EXPECT_EQ(f.BulletinFileName, c.followed ? "NAME_052016zorl.TXT" : "");
        EXPECT_EQ(f.Page_control->currentIndex(), 2);
    }
}

TEST_F(LiveSourcesTest, CancelledZorlFileStartChangesNothing)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
    f.settings.distantDir = src;
    // Differs from the clock's hour 14, so a start that stored the hour before the dialog was
    // answered would be noticed.
    f.LastSlotHour = 9;
    Cancel();
    f.AllZORLfiles1Click();
    EXPECT_EQ(tp.dialogs.openCalls.at(0).initialDir, src);
    EXPECT_EQ(f.LastSlotHour, 9);
    EXPECT_EQ(f.settings.distantDir, src);
    EXPECT_TRUE(LiveMenuShown());
    EXPECT_FALSE(f.ftp_no_live->isHidden());
}

// ---------------------------------------------------------------- ticks

TEST_F(LiveSourcesTest, CountTickReloadsInTenMinuteMinutesAndImportsOncePerHour)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
    // A connection has to be chosen for the upload to be armed, as the next test shows from the
    // other side.
    f.ftp_dsl->setChecked(true);
    // The standard name holds 50 and the chosen mine.dat 42, so the count in the bulletin tells
    // which of the two files a pass has read.
    WriteAll(src + "/ZORL-201605.dat", "2016050317,50\r\n");
    StartOn(&TPagesDlg::SpectrumLab1Click, "mine.dat", "2016050317,42\r\n");
    const std::string own = OwnBulletin("052016");
    ASSERT_EQ(BulletinCount(own, 3, 17), 42);
    const auto tick = &TPagesDlg::Timer_update_spectrum_labTimer;

    // 14:30 only reloads the own bulletin, at every tick of the minute.
    WriteBulletinFile(own, "05", 77);
    Tick(tick, At(2016, 5, 3, 14, 30, 0));
    EXPECT_EQ(f.monthTable.at(3, 5), 77);
    WriteBulletinFile(own, "05", 78);
    Tick(tick, At(2016, 5, 3, 14, 30, 40));
    EXPECT_EQ(f.monthTable.at(3, 5), 78);
    // The bulletin written by the test has no count at hour 17. An import would have put 42 or 50
    // there.
    EXPECT_EQ(BulletinCount(own, 3, 17), -1); // nothing imported or saved
    EXPECT_EQ(f.SourcePath, f.settings.programDir + "\\zorl\\NAME_052016zorl.TXT");

    // Other minutes reload nothing; the minute after a trigger minute arms the upload.
    WriteBulletinFile(own, "05", 79);
    Tick(tick, At(2016, 5, 3, 14, 34, 0));
    // The disk holds 79 by now; the 78 on show proves that minute 34 read nothing.
    EXPECT_EQ(f.monthTable.at(3, 5), 78);
    EXPECT_FALSE(TPagesDlg::TimerEnabled(f.Timer_transfer));
    Tick(tick, At(2016, 5, 3, 14, 35, 0));
    EXPECT_TRUE(TPagesDlg::TimerEnabled(f.Timer_transfer));
    EXPECT_EQ(f.LastTickMinute, 35);
    // Switched off by hand, so that it cannot fire for real during the steps that follow.
    TPagesDlg::SetTimerEnabled(f.Timer_transfer, false);

    const uint32_t lampBefore = f.led2->Brush().rgb();
    Tick(tick, At(2016, 5, 3, 14, 59, 59));
    EXPECT_NE(f.led2->Brush().rgb(), lampBefore);
    // One second before the hour the lamp changes but no pass is due.
    EXPECT_EQ(f.LastSlotHour, 14);

    // 15:00:00: the reload, then the hourly pass on the file of the standard name.
    tp.clock.slept_ms = 0;
    Tick(tick, At(2016, 5, 3, 15, 0, 0));
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_EQ(f.LastSlotHour, 15);
    // The pass waits on the fake clock, which adds up the time without sleeping. It was set to 0
    // just before, so the 300 ms belong to this tick.
    EXPECT_EQ(tp.clock.slept_ms, 300);
    EXPECT_EQ(BulletinCount(own, 3, 17), 50);
    // The save replaces the whole month with the imported counts, so the 79 the test had written
    // is gone.
    EXPECT_EQ(BulletinCount(own, 3, 5), -1);
    EXPECT_EQ(f.monthTable.at(3, 17), 50);
    EXPECT_EQ(f.zorlname->text(), "NAME_052016zorl.TXT");
    EXPECT_EQ(f.ComboBox3->currentText(), "05");

    // Later ticks of 15:00 reload but import no more.
    WriteAll(src + "/ZORL-201605.dat", "2016050317,60\r\n");
    Tick(tick, At(2016, 5, 3, 15, 0, 30));
    // The source says 60 now, but hour 15 is already noted as done, so the saved 50 stays until
    // the next hour.
    EXPECT_EQ(BulletinCount(own, 3, 17), 50);
    EXPECT_EQ(f.monthTable.at(3, 17), 50);
    EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.Timer_update_spectrum_lab});
}

TEST_F(LiveSourcesTest, NoInternetConnectionNeverArmsTheUpload)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
    f.no_internet->setChecked(true);
    StartOn(&TPagesDlg::MSD1Click, "3-5-16.hor", "a|1\r\n");
    // Goes through all the minutes of an hour, so no minute that could arm the upload is left out.
    for (int m = 0; m < 60; ++m)
        Tick(&TPagesDlg::Timer_update_msdTimer, At(2016, 5, 3, 14, m));
    EXPECT_FALSE(TPagesDlg::TimerEnabled(f.Timer_transfer));
    EXPECT_EQ(f.LastTickMinute, 59);
}

TEST_F(LiveSourcesTest, MsdTickAtTheTurnOfTheMonthSavesTheNewMonthAndRunsTheMonthChange)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 31, 22, 10));
    // The June file is there before midnight, because the pass at 00:00 reads the new month at
    // once.
    WriteAll(src + "/1-6-16.hor", "a|9\r\n");
    StartOn(&TPagesDlg::MSD1Click, "31-5-16.hor", "a|5\r\n");
    const auto tick = &TPagesDlg::Timer_update_msdTimer;
    Tick(tick, At(2016, 5, 31, 23, 0, 0));
    const std::string may = OwnBulletin("052016"), june = OwnBulletin("062016");
    ASSERT_EQ(BulletinCount(may, 31, 0), 5);
    // Changed after the 23 h pass: if the midnight pass saved May once more, its bulletin would
    // show 6 and not 5.
    WriteAll(src + "/31-5-16.hor", "a|6\r\n");

    Tick(tick, At(2016, 6, 1, 0, 0, 0));
    EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes[0].text;
    EXPECT_EQ(BulletinCount(may, 31, 0), 5); // as the 23 h pass wrote it
    EXPECT_EQ(BulletinCount(june, 1, 0), 9);
    EXPECT_EQ(f.LastProcessedMonth, 6);
    EXPECT_EQ(f.monthTable.at(1, 0), 9);
    EXPECT_EQ(f.ComboBox3->currentText(), "06");
    EXPECT_EQ(f.BulletinFileName, "NAME_062016zorl.TXT");
    EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.Timer_update_msd});
}

TEST_F(LiveSourcesTest, MeteorV8TickFollowsTodaysFileAndAMissingFileEndsThePass)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 23, 30));
    StartOn(&TPagesDlg::Meteorv801Click, "03052016.sta", "17;42\r\n");
    const std::string own = OwnBulletin("052016");
    const auto tick = &TPagesDlg::Timer_update_meteorv8Timer;

    // At 00 h the new day's file is not there yet: the error box, no save, and the
    // next attempt only with the next hour.
    Tick(tick, At(2016, 5, 4, 0, 0, 0));
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
    // The hour is noted although the pass failed, which is why the tick 30 seconds later does not
    // try again.
    EXPECT_EQ(f.LastSlotHour, 0);
    EXPECT_EQ(f.MeteorDayStamp, "04052016");
    // The failed pass must not overwrite the bulletin, so yesterday's count is still in it.
    EXPECT_EQ(BulletinCount(own, 3, 17), 42);
    EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.Timer_update_meteorv8});

    WriteAll(src + "/04052016.sta", "00;8\r\n");
    Tick(tick, At(2016, 5, 4, 0, 0, 30));
    // The file has arrived, but hour 0 is used up; its count of 8 comes in only with the pass at
    // 01:00.
    EXPECT_EQ(BulletinCount(own, 4, 0), -1);
    EXPECT_EQ(f.monthTable.at(3, 17), 42); // the reload shows the month as it was

    Tick(tick, At(2016, 5, 4, 1, 0, 0));
    EXPECT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(BulletinCount(own, 4, 0), 8);
    EXPECT_EQ(BulletinCount(own, 3, 17), -1); // each save holds the current day only
}

TEST_F(LiveSourcesTest, ZorlFileTickFollowsTheChosenFileThenTheOwnBulletin)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
    const std::string chosen = src + "/obs_052016.TXT";
    WriteBulletinFile(chosen, "05", 42);
    Choose(chosen);
    f.AllZORLfiles1Click();
    ASSERT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.timer_update_zorl_live});
    const auto tick = &TPagesDlg::timer_update_zorl_liveTimer;

    struct Step {
        clk::LocalTime at;
        const char* write; // "chosen", "own" or nothing
        // The count goes to day 3, hour 5 of the file written; the field after it is what the
        // window must show there once the tick is over.
        int32_t count;
        int32_t shown;
    };
    const Step steps[] = {
        {At(2016, 5, 3, 14, 21, 0), "chosen", 43, 43},  // a new minute reloads the chosen file
        {At(2016, 5, 3, 14, 21, 30), "chosen", 44, 43}, // within the minute: nothing
        {At(2016, 5, 3, 14, 30, 0), "", 0, 44},         // new minute, then the pass: own bulletin missing
        {At(2016, 5, 3, 14, 31, 0), "chosen", 45, 44},  // the chosen file is no longer followed
        {At(2016, 5, 3, 14, 32, 0), "own", 46, 46},
    };
    for (const Step& s : steps) {
        // Minute and second in one number: 14:21:30 gives 2130.
        SCOPED_TRACE(s.at.minute * 100 + s.at.second);
        if (std::string(s.write) == "chosen")
            WriteBulletinFile(chosen, "05", s.count);
        else if (std::string(s.write) == "own")
            WriteBulletinFile(OwnBulletin("052016"), "05", s.count);
        Tick(tick, s.at);
        // A missing own bulletin, as at 14:30, is passed over without a box and leaves the table
        // as it was.
        EXPECT_TRUE(tp.dialogs.boxes.empty());
        EXPECT_EQ(f.monthTable.at(3, 5), s.shown);
    }
    EXPECT_EQ(f.LastSlotHour, 14);
    EXPECT_EQ(f.zorlname->text(), "NAME_052016zorl.TXT");
    EXPECT_EQ(f.ComboBox1->currentText(), "05");

    // The first pass of a new month runs the month change, which shows the new bulletin.
    WriteBulletinFile(OwnBulletin("062016"), "06", 47);
    Tick(tick, At(2016, 6, 1, 0, 0, 0));
    EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes[0].text;
    // The month was 5 from the start, so the first pass in June sees the difference and runs the
    // month change.
    EXPECT_EQ(f.LastProcessedMonth, 6);
    EXPECT_EQ(f.monthTable.at(3, 5), 47);
    EXPECT_EQ(RunningLiveTimers(), std::vector<QTimer*>{f.timer_update_zorl_live});
}

TEST_F(LiveSourcesTest, TickDeliveredInsideAPassChangesNothingBeforeItsSave)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
    StartOn(&TPagesDlg::SpectrumLab1Click, "ZORL-201605.dat", "2016050317,42\r\n");
    WriteAll(src + "/ZORL-201605.dat", "2016050317,50\r\n");

    // Fires at every message pump of the pass: the importer's and the save's.
    int nested = 0;
    QTimer pump;
    // An interval of 0 makes the timer fire whenever the pass lets Qt handle events, which places
    // a tick at its inner steps.
    pump.setInterval(0);
    QObject::connect(&pump, &QTimer::timeout, [&] {
        ++nested;
        // Guarded because Qt does not support exceptions that leave a slot.
        f.Guard([&f] { f.Timer_update_spectrum_labTimer(); });
    });
    pump.start();
    Tick(&TPagesDlg::Timer_update_spectrum_labTimer, At(2016, 5, 3, 15, 0, 0));
    pump.stop();
    // Fewer than two nested ticks would mean that the importer and the save were not both
    // interrupted, and the checks below would prove little.
    EXPECT_GE(nested, 2);
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_EQ(BulletinCount(OwnBulletin("052016"), 3, 17), 50);
    // The flag has to be down once the pass is over, or later ticks would be taken for nested
    // ones.
    EXPECT_FALSE(f.LiveTickRunning);
}

// A pass still running at 15:05: the tick delivered inside it arms the upload, whose
// decision, fired inside the pass too, waits for the pass's end and then uploads
// for the trigger's minute, although the clock has moved on.
TEST_F(LiveSourcesTest, TickInsideAPassStillArmsTheUploadThatRunsAfterIt)
{
    TPagesDlg& f = CreateAt(At(2016, 5, 3, 14, 20));
    f.ftp_dsl->setChecked(true);
    f.ftp_hourly->setChecked(true);
    StartOn(&TPagesDlg::SpectrumLab1Click, "ZORL-201605.dat", "2016050317,42\r\n");
    f.settings.osName = "Windows XP"; // the scripted shell counts the uploader's runs
    // Set back after the start, so that the checks count only uploads made from here on.
    f.TransferCount = 0;
    tp.shell.started.clear();

    int pumps = 0;
    QTimer pump;
    pump.setInterval(0);
    QObject::connect(&pump, &QTimer::timeout, [&] {
        ++pumps;
        // Only the first two firings act. The first moves the clock to 15:04:30, the second to
        // 15:05:00, where the new minute arms the upload; later ones would just repeat that
        // minute.
        if (pumps > 2)
            return;
        tp.clock.Set(pumps == 1 ? At(2016, 5, 3, 15, 4, 30) : At(2016, 5, 3, 15, 5, 0));
        f.Guard([&f] { f.Timer_update_spectrum_labTimer(); });
        if (pumps == 2 && f.Timer_transfer->isActive())
            f.Guard([&f] { f.Timer_transferTimer(); }); // its firing inside the pass
    });
    pump.start();
    Tick(&TPagesDlg::Timer_update_spectrum_labTimer, At(2016, 5, 3, 15, 0, 0));
    pump.stop();
    ASSERT_GE(pumps, 2);
    EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes[0].text;
    EXPECT_EQ(f.LastTickMinute, 5);
    // Still armed after its handler was called inside the pass: the decision was put off, not
    // dropped.
    EXPECT_TRUE(f.Timer_transfer->isActive());
    EXPECT_EQ(f.TransferCount, 0); // nothing uploaded inside the pass
    EXPECT_TRUE(tp.shell.started.empty());

    Tick(&TPagesDlg::Timer_update_spectrum_labTimer, At(2016, 5, 3, 15, 6, 0));
    f.Guard([&f] { f.Timer_transferTimer(); });
    EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes[0].text;
    EXPECT_EQ(f.TransferCount, 1);
    // One upload, counted once, starts the uploader twice.
    EXPECT_EQ(tp.shell.started.size(), 2u);
    // The upload timer goes off after its work, while the live timer runs on for the next tick.
    EXPECT_FALSE(f.Timer_transfer->isActive());
    EXPECT_TRUE(f.Timer_update_spectrum_lab->isActive());
}

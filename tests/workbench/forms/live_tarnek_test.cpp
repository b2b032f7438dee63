#include "tests/workbench/forms/live_fixture.h"

#include "workbench/core/bulletin.h"
#include "workbench/widgets.h"

#include <QLabel>
#include <QProgressBar>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>

using namespace month_table;

using testing_support::Exists;

namespace {

const std::string kNotRunning = "Run Tarnek before !\r\n\r\nsee in tarnek subdir";

std::string EditF(TPagesDlg& f)
{
    return f.Edit_f->text().toStdString();
}

} // namespace

// The two programs together: the recorder's images, drawn and saved with its own
// code, are picked up by the start and by the tick, and their echoes reach the day
// file, the month table and the bulletin.
TEST_F(LiveTest, RecorderImagesReachTheDayFileTheMonthTableAndTheBulletin)
{
    TPagesDlg& f = CreateOffline();
    tp.processes.names = {"/usr/bin/bash", rec() + "/Tarnek100f"};
    RecorderImage({2024, 6, 15, 13, 40}, {100});
    const std::string picked = RecorderImage({2024, 6, 15, 13, 50}, {100, 200, 300});
    RecorderImage({2024, 6, 14, 9, 0}, {50, 60 + 20});
    EXPECT_EQ(picked, rec() + "/AB2406151350.png");

    Start(f, {2024, 6, 15, 14, 3, 0, 0}, picked);
    EXPECT_FALSE(HasBox(kNotRunning));
    ASSERT_EQ(tp.dialogs.openCalls.size(), 1u);
    EXPECT_NE(tp.dialogs.openCalls[0].filter.find("*2406*.PNG"), std::string::npos);
    EXPECT_EQ(f.ImagePathStem, rec() + "/AB");
    EXPECT_EQ(f.settings.clientAppli, "Tarnek");
    EXPECT_EQ(f.station.method, "Tarnek");
    EXPECT_EQ(f.settings.distantDir, rec());
    EXPECT_EQ(f.LastProcessedMonth, 6);
    EXPECT_TRUE(liveTickOn);
    EXPECT_EQ(f.Page_control->currentIndex(), 2);
    EXPECT_EQ(MenuCaptions(f), (std::vector<std::string>{"Exit", "Web Links", "About", std::string(13, ' '),
                                                         "Live mode Tarnek is Running !"}));
    EXPECT_TRUE(f.ftp_no_live->isHidden());

    // The whole month was analysed: both days' files, the counts in their slots.
    const std::string day15 = DayFile(f, "jun152024");
    EXPECT_NE(day15.find("13:50\t3\t3\t3\t6\t6\t6\r\n"), std::string::npos);
    EXPECT_NE(day15.find("13:40\t1\t1\t1\t2\t2\t2\r\n"), std::string::npos);
    EXPECT_NE(DayFile(f, "jun142024").find("09:00\t2\t2\t2\t4\t4\t4\r\n"), std::string::npos);
    EXPECT_EQ(f.monthTable.at(15, 13), 4);
    EXPECT_EQ(f.monthTable.at(14, 9), 2);
    EXPECT_EQ(f.GridCell(15, 14), "4");
    EXPECT_TRUE(Exists(Bulletin(f, "062024")));

    // Between checks the tick only names the awaited image.
    Tick(f, {2024, 6, 15, 14, 5, 0, 0});
    EXPECT_EQ(EditF(f), rec() + "/AB2406151354.PNG");
    EXPECT_EQ(f.date.CurDayText, "15");

    // The 14:00 image, saved at 14:10, is tested at the first tick of 14:11.
    RecorderImage({2024, 6, 15, 14, 0}, {400, 500});
    Tick(f, {2024, 6, 15, 14, 10, 30, 0});
    EXPECT_EQ(f.monthTable.at(15, 14), -1);
    Tick(f, {2024, 6, 15, 14, 11, 0, 0});
    EXPECT_EQ(EditF(f), rec() + "/AB2406151400.png"); // the analysis's last image
    EXPECT_EQ(f.monthTable.at(15, 14), 2);
    EXPECT_EQ(f.monthTable.at(15, 13), 4);
    EXPECT_NE(DayFile(f, "jun152024").find("14:00\t2\t2\t2\t4\t4\t4\r\n"), std::string::npos);
    EXPECT_EQ(f.zorlname->text().toStdString(), f.station.fileName + "_062024zorl.TXT");
    EXPECT_TRUE(liveTickOn);

    // The bulletin written by the tick holds the new hour.
    MonthTable reread;
    zorl::ReadBulletin(Bulletin(f, "062024"), reread);
    EXPECT_EQ(reread.at(15, 14), 2);
}

// Each awaited image is tested once, at the first tick of its check minute: one that
// comes a few seconds late is not processed for its slot, but with the next one.
TEST_F(LiveTest, LateImageWaitsForTheNextProcessedSlot)
{
    TPagesDlg& f = CreateOffline();
    Start(f, {2024, 6, 15, 14, 3, 0, 0}, RecorderImage({2024, 6, 15, 13, 50}, {100}));
    ASSERT_TRUE(tp.dialogs.boxes.size() >= 1u);
    EXPECT_TRUE(HasBox(kNotRunning));

    Tick(f, {2024, 6, 15, 14, 11, 0, 0}); // nothing there yet
    RecorderImage({2024, 6, 15, 14, 0}, {100, 200});
    Tick(f, {2024, 6, 15, 14, 11, 0, 500});
    Tick(f, {2024, 6, 15, 14, 11, 40, 0});
    EXPECT_EQ(f.monthTable.at(15, 14), -1);
    EXPECT_EQ(DayFile(f, "jun152024").find("14:00\t2"), std::string::npos);

    RecorderImage({2024, 6, 15, 14, 10}, {100});
    Tick(f, {2024, 6, 15, 14, 21, 0, 0});
    EXPECT_EQ(f.monthTable.at(15, 14), 3);
    EXPECT_NE(DayFile(f, "jun152024").find("14:00\t2\t2\t2\t4\t4\t4\r\n"), std::string::npos);
}

// A cancelled start shows the chart but uploads nothing and starts no tick: there is
// no mode to follow, and the upload would write the empty upload picture.
TEST_F(LiveTest, CancelledStartUploadsNothingAndShowsTheChart)
{
    TPagesDlg& f = CreateOffline();
    const auto menus = MenuCaptions(f);
    f.settings.clientAppli = "MSD";
    Start(f, {2024, 6, 15, 14, 3, 0, 0}, std::nullopt);
    EXPECT_EQ(MenuCaptions(f), menus);
    EXPECT_EQ(f.settings.clientAppli, "MSD");
    EXPECT_EQ(f.ImagePathStem, "");
    EXPECT_FALSE(liveTickOn);
    EXPECT_FALSE(f.Timer_update_msd->isActive());
    EXPECT_EQ(f.Page_control->currentIndex(), 2);
    EXPECT_FALSE(HasBox("Please check Internet Connection type ")); // no upload step
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("img")));
    EXPECT_FALSE(f.Live1Action->isChecked());
}

// A start whose first pass raises shows the error and puts the window back as it was
// before the start: menus, timers, source label, captions. Once the file is mended
// the start goes through.
TEST_F(LiveTest, StartFailuresPutTheWindowBack)
{
    struct Case {
        const char* name;
        const char* box;    // start of the error box's text
        const char* broken; // a damaged image of the month, or nothing
    };
    const Case cases[] = {
        // Not decimal where the hour and minute stand: stops before the analysis.
        {"AB24061513x0.png", "'x0' is not a valid integer value", nullptr},
        // A damaged image among the month's: the month scan stops at it.
        {"AB2406151350.png", nullptr, "AB2406151340.png"},
        // May's image with no June bulletin yet: the reload fails after the threshold
        // step has switched the tick on.
        {"AB2405201350.png", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files::SetCurrentDir(dir.path()); // the open dialog entered the images' folder
        TPagesDlg& f = CreateOffline();
        f.settings.clientAppli = "MSD";
        const std::string method = f.station.method;
        const auto menus = MenuCaptions(f);
        const pic::Picture image1 = f.Image1->picture();
        tp.dialogs.boxes.clear();
        RecorderImage({2024, 5, 20, 13, 50}, {100});
        RecorderImage({2024, 6, 15, 13, 50}, {100});
        if (c.broken)
            testing_support::WriteAll(rec() + "/" + c.broken, "not a picture");
        Start(f, {2024, 6, 15, 14, 3, 0, 0}, rec() + "/" + c.name);
        bool errorBox = false;
        for (const auto& b : tp.dialogs.boxes)
            if (b.kind == dlg::BoxKind::Error && (!c.box || b.text.rfind(c.box, 0) == 0))
                errorBox = true;
        EXPECT_TRUE(errorBox) << (tp.dialogs.boxes.empty() ? "" : tp.dialogs.boxes.back().text);
        EXPECT_FALSE(liveTickOn);
        EXPECT_EQ(MenuCaptions(f), menus);
        EXPECT_EQ(f.settings.clientAppli, "MSD");
        EXPECT_EQ(f.station.method, method);
        EXPECT_FALSE(f.LiveModeRunning);
        EXPECT_EQ(f.LastProcessedMonth, 0);
        EXPECT_EQ(f.processbar->value(), 0);
        EXPECT_FALSE(f.ftp_no_live->isHidden());
        EXPECT_TRUE(f.Image1->picture().Data() == image1.Data());

        if (c.broken) {
            files::DeleteFile(rec() + "/" + c.broken);
            Start(f, {2024, 6, 15, 14, 4, 0, 0}, rec() + "/" + c.name);
            EXPECT_TRUE(liveTickOn);
            EXPECT_EQ(MenuCaptions(f).back(), "Live mode Tarnek is Running !");
            EXPECT_EQ(f.LastProcessedMonth, 6);
        }
        files::DeleteFile(Bulletin(f, "062024"));
        form.reset();
        files::DeleteFile(rec() + "/AB2405201350.png");
        files::DeleteFile(rec() + "/AB2406151350.png");
    }
}

// The image of 23:50 on the last day of a month, processed just after midnight, is
// analysed with its own month and then moves the mode to the new month.
TEST_F(LiveTest, ImageOfTheMonthsLastSlotThenTheMonthChange)
{
    TPagesDlg& f = CreateOffline();
    Start(f, {2024, 6, 30, 23, 45, 0, 0}, RecorderImage({2024, 6, 30, 23, 30}, {100}));
    ASSERT_EQ(f.LastProcessedMonth, 6);
    RecorderImage({2024, 6, 30, 23, 50}, {100, 200, 300});
    Tick(f, {2024, 7, 1, 0, 1, 0, 0});
    EXPECT_NE(DayFile(f, "jun302024").find("23:50\t3\t3\t3\t6\t6\t6\r\n"), std::string::npos);
    MonthTable june;
    zorl::ReadBulletin(Bulletin(f, "062024"), june);
    EXPECT_EQ(june.at(30, 23), 4);
    EXPECT_EQ(f.LastProcessedMonth, 7);
    EXPECT_EQ(f.monthTable.at(30, 23), -1);
    EXPECT_EQ(f.monthTable.at(1, 0), -1);
    EXPECT_TRUE(Exists(Bulletin(f, "072024")));
    EXPECT_EQ(f.zorlname->text().toStdString(), f.station.fileName + "_072024zorl.TXT");
    EXPECT_TRUE(liveTickOn);
}

TEST_F(LiveTest, LedsBlinkWithTheTick)
{
    TPagesDlg& f = CreateOffline();
    const QColor grey(128, 128, 128), red(255, 0, 0);
    for (const QColor& want : {red, grey, red, grey}) {
        Tick(f, {2024, 6, 15, 14, 3, 0, 0});
        EXPECT_EQ(f.led1->Brush(), want);
        EXPECT_EQ(f.led2->Brush(), want);
    }
    f.led1->SetBrush(red);
    Tick(f, {2024, 6, 15, 14, 3, 0, 0});
    EXPECT_EQ(f.led1->Brush(), red);
    EXPECT_EQ(f.led2->Brush(), red);
}

TEST_F(LiveTest, UploadTriggerAtMinuteFiveButNotWithoutInternet)
{
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline);
        TPagesDlg& f = Create(false);
        (offline ? f.no_internet : f.ftp_dsl)->setChecked(true);
        transferArmed = false;
        Tick(f, {2024, 6, 15, 12, 4, 59, 800}); // first tick: the previous minute is 0
        EXPECT_FALSE(transferArmed);
        EXPECT_EQ(f.ftp_live_bar->value(), 4);
        Tick(f, {2024, 6, 15, 12, 5, 0, 300});
        EXPECT_EQ(transferArmed, !offline);
        EXPECT_EQ(f.ftp_live_bar->value(), 5);
        EXPECT_EQ(f.LastTickMinute, 5);
        EXPECT_EQ(f.LastSlotHour, 12);
        transferArmed = false;
        Tick(f, {2024, 6, 15, 12, 5, 30, 0}); // same minute: no second trigger
        Tick(f, {2024, 6, 15, 12, 6, 0, 0});
        EXPECT_FALSE(transferArmed);
    }
}

TEST_F(LiveTest, TarnekSheetShowRefusesWithoutData)
{
    TPagesDlg& f = CreateOffline();
    tp.dialogs.boxes.clear();
    f.Tarnek_tabShow();
    EXPECT_TRUE(HasBox("Please select Live Tarnek processing !"));
    EXPECT_FALSE(f.ftp_start->isEnabled());
    EXPECT_FALSE(f.save_jpg_ftp->isEnabled());
    EXPECT_FALSE(f.jpgeveryday->isEnabled());
    f.ftp_no_live->setVisible(false);
    tp.dialogs.boxes.clear();
    f.Tarnek_tabShow();
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_TRUE(f.ftp_start->isEnabled());
}

#include "tests/workbench/forms/live_fixture.h"

#include "workbench/core/bulletin.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace month_table;
using namespace settings_files;

using testing_support::Exists;
using testing_support::ReadAll;

namespace {

std::vector<QTimer*> LiveTimers(TPagesDlg& f)
{
    return {f.timer_update_zorl_live, f.timer_update_manalyzer, f.Timer_update_msd, f.Timer_update_spectrum_lab,
            f.Timer_update_meteorv8, f.Timer_live_tarnek};
}

} // namespace

class MonthChangeTest : public LiveTest {
protected:
    // The recorder's mode running in the old month, at the new month's first minute.
    TPagesDlg& RecorderAt(const clk::LocalTime& now, int oldMonth)
    {
        TPagesDlg& f = CreateOffline();
        f.settings.clientAppli = "Tarnek";
        // The daily upload the user chose is saved with the settings; the radio
        // button stays on "No Internet Connection", so nothing is uploaded.
        f.settings.connection = ConnectionType::Dsl;
        f.settings.timeStep = TimeStep::Daily;
        f.settings.dailyTransferHour = 17;
        f.ImagePathStem = rec() + "/AB";
        f.LastProcessedMonth = oldMonth;
        tp.clock.Set(now);
        f.date.TakeDate(now);
        return f;
    }
};

// The recorder's month change creates the new month's files with no data in any
// cell, loads them, saves the settings and runs the tick again; where the old
// month's last image is there and not yet taken, it is analysed first.
TEST_F(MonthChangeTest, RecorderCreatesAndLoadsTheNewMonth)
{
    struct Case {
        clk::LocalTime now;
        int oldMonth;
        const char* newMonth;  // MMYYYY
        const char* lastSlot;  // the old month's image of 23:50, day file name
        clk::LocalTime slotStart;
        bool imageThere;
    };
    const Case cases[] = {
        {{2024, 7, 1, 0, 1, 0, 0}, 6, "072024", "jun302024", {2024, 6, 30, 23, 50}, false},
        {{2025, 1, 1, 0, 1, 0, 0}, 12, "012025", "dec312024", {2024, 12, 31, 23, 50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newMonth);
        files::SetCurrentDir(dir.path());
        TPagesDlg& f = RecorderAt(c.now, c.oldMonth);
        if (c.imageThere)
            RecorderImage(c.slotStart, {100, 200});
        tp.clock.slept_ms = 0;
        f.Timer_update_meteorv8->start();
        tp.dialogs.boxes.clear();
        f.changment_mois->click();
        StopTimers(f);
        EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes.back().text;

        // The last-slot pass: the old month's image into its day file and bulletin.
        EXPECT_EQ(DayFile(f, c.lastSlot).find("23:50\t2\t2\t2\t4\t4\t4\r\n") != std::string::npos, c.imageThere);
        EXPECT_EQ(tp.clock.slept_ms >= 1000, c.imageThere);

        const std::string name = f.station.fileName + "_" + c.newMonth;
        for (const char* suffix : {"zorl_10db.TXT", "zorl_len_30db.TXT"})
            EXPECT_TRUE(Exists(dir.file("zorl/" + name + suffix))) << suffix;
        const std::string bulletin = ReadAll(Bulletin(f, c.newMonth));
        EXPECT_NE(bulletin.find("???"), std::string::npos);
        for (int d = 1; d <= 31; ++d)
            for (int h = 0; h < 24; ++h)
                ASSERT_EQ(f.monthTable.at(d, h), -1) << d << " " << h;
        EXPECT_EQ(f.BulletinFileName, name + "zorl.TXT");
        EXPECT_EQ(f.zorlname->text().toStdString(), name + "zorl.TXT");
        EXPECT_EQ(f.date.CurMonthText + f.date.CurYearText, c.newMonth);
        EXPECT_EQ(f.LastProcessedMonth, c.now.month);
        EXPECT_EQ(f.SourceLoaded, 1);
        EXPECT_TRUE(liveTickOn);
        EXPECT_TRUE(f.Timer_update_meteorv8->isActive());
        EXPECT_TRUE(f.ftp_no_live->isHidden());

        ProgramSettings saved;
        saved.programDir = dir.path();
        ReadOrvaneIni(saved);
        EXPECT_EQ(saved.dailyTransferHour, 17);
        EXPECT_EQ(saved.clientAppli, "Tarnek");
        EXPECT_TRUE(saved.distantFlag);
        f.Timer_update_meteorv8->stop();
    }
}

// Called from the tick's own pass, the awaited path is already taken: no second pass.
TEST_F(MonthChangeTest, NoLastSlotPassAfterTheTickTookTheImage)
{
    TPagesDlg& f = RecorderAt({2024, 7, 1, 0, 1, 0, 0}, 6);
    RecorderImage({2024, 6, 30, 23, 50}, {100});
    f.date.CurHour = 0;
    f.date.CurMin = 1;
    ASSERT_TRUE(f.NewAwaitedImageReady(f.ComputeAwaitedSlot()));
    tp.clock.slept_ms = 0;
    f.changment_moisClick();
    StopTimers(f);
    EXPECT_EQ(tp.clock.slept_ms, 0);
    EXPECT_EQ(DayFile(f, "jun302024"), "");
    EXPECT_EQ(f.LastProcessedMonth, 7);
}

// The other sources: their timer comes back on when the new month's bulletin is
// there; the Meteor v 8 timer runs through; a name not in the table starts none.
TEST_F(MonthChangeTest, ActiveSourcesTimerComesBackOn)
{
    struct Case {
        const char* clientAppli;
        int timer; // index in LiveTimers, -1: none
    };
    const Case cases[] = {{"ZORL FILE", 0}, {"MAnalyzer", 1}, {"MSD", 2}, {"Spectrum Lab", 3},
                          {"Meteor v 8", -1}, {"", -1}, {"msd", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientAppli);
        files::SetCurrentDir(dir.path());
        TPagesDlg& f = CreateOffline();
        f.settings.clientAppli = c.clientAppli;
        f.LastProcessedMonth = 6;
        MonthTable table;
        table.at(3, 4) = 9;
        zorl::WriteBulletin(Bulletin(f, "072024"), "07", table, f.station);
        tp.clock.Set({2024, 7, 1, 0, 0, 30, 0});
        for (QTimer* t : LiveTimers(f))
            t->start();
        tp.dialogs.boxes.clear();
        f.changment_mois->click();
        EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes.back().text;
        const auto timers = LiveTimers(f);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(timers[i]->isActive(), i == c.timer || i == 4) << i;
        for (QTimer* t : timers)
            t->stop();
        EXPECT_EQ(f.monthTable.at(3, 4), 9);
        EXPECT_EQ(f.LastProcessedMonth, 7);
        EXPECT_EQ(f.ftp_live_bar->value(), 0);
    }
}

// Without the new month's bulletin, a source other than the recorder stops at the
// reload with the I/O error, its timer left off, the old month kept.
TEST_F(MonthChangeTest, MissingBulletinStopsTheChange)
{
    TPagesDlg& f = CreateOffline();
    f.settings.clientAppli = "MSD";
    f.LastProcessedMonth = 6;
    tp.clock.Set({2024, 7, 1, 0, 0, 30, 0});
    f.Timer_update_msd->start();
    tp.dialogs.boxes.clear();
    f.changment_mois->click();
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
    EXPECT_FALSE(f.Timer_update_msd->isActive());
    EXPECT_EQ(f.LastProcessedMonth, 6);
}

// Which live tick an upload switches on again: only that of a live mode started in
// this run, never one that ClientAppli merely names.
#include "tests/workbench/forms/live_fixture.h"

#include "tests/common/ftp_server.h"
#include "workbench/core/bulletin.h"

#include <QPushButton>

using namespace month_table;
using namespace settings_files;

namespace {

// The names of the live timers and the upload decision that run.
std::string ActiveTimers(TPagesDlg& f)
{
    const std::pair<QTimer*, const char*> timers[] = {
        {f.timer_update_zorl_live, "zorl_live"},       {f.timer_update_manalyzer, "manalyzer"},
        {f.Timer_update_msd, "msd"},                   {f.Timer_update_spectrum_lab, "spectrum_lab"},
        {f.Timer_update_meteorv8, "meteorv8"},         {f.Timer_live_tarnek, "live_tarnek"},
        {f.Timer_transfer, "transfer"},
    };
    std::string on;
    for (const auto& [t, name] : timers)
        if (t->isActive())
            on += std::string(on.empty() ? "" : " ") + name;
    return on;
}

} // namespace

class UploadResumeTest : public LiveTest {
protected:
    // A program run whose ORVANE.INI names `clientAppli` as the source of an earlier run.
    TPagesDlg& WithClientAppli(const std::string& clientAppli)
    {
        ProgramSettings s;
        s.programDir = dir.path();
        s.clientAppli = clientAppli;
        SaveOrvaneIni(s);
        TPagesDlg& f = CreateOffline();
        EXPECT_EQ(f.settings.clientAppli, clientAppli);
        return f;
    }
};

// Outside live mode nothing starts a tick: a cancelled recorder start (which uploads
// nothing), a refused manual upload, a manual upload of a bulletin opened with Open
// ZORL File.
TEST_F(UploadResumeTest, OutsideLiveModeNoTickIsSwitchedOn)
{
    {
        SCOPED_TRACE("cancelled recorder start");
        TPagesDlg& f = WithClientAppli("MSD");
        Start(f, {2024, 6, 15, 14, 3, 0, 0}, std::nullopt);
        EXPECT_FALSE(HasBox("Please check Internet Connection type ")); // nor an upload
        EXPECT_FALSE(liveTickOn);
        EXPECT_EQ(ActiveTimers(f), "");
        form.reset();
    }
    {
        SCOPED_TRACE("refused manual upload");
        TPagesDlg& f = WithClientAppli("MSD");
        f.ftp_dsl->setChecked(true);
        tp.dialogs.boxes.clear();
        f.ftp_start->click();
        EXPECT_TRUE(HasBox("Please select Live processing or ZORL file to transfer !"));
        EXPECT_EQ(ActiveTimers(f), "");
        form.reset();
    }
    {
        SCOPED_TRACE("manual upload of an opened bulletin");
        TPagesDlg& f = WithClientAppli("Tarnek");
        tp.clock.Set({2024, 6, 15, 14, 3, 0, 0});
        MonthTable table;
        table.at(3, 4) = 42;
        const std::string opened = Bulletin(f, "062024");
        zorl::WriteBulletin(opened, "06", table, f.station);
        tp.dialogs.openAnswers.push_back(opened);
        f.OpenZORLFile1->trigger();
        ASSERT_EQ(f.monthTable.at(3, 4), 42);
        f.ftp_dsl->setChecked(true);
        tp.ftpClient.port = static_cast<uint16_t>(testing_support::ClosedLoopbackPort());
        f.site.uploadServerAddress = "127.0.0.1";
        tp.dialogs.boxes.clear();
        f.ftp_start->click();
        EXPECT_TRUE(tp.dialogs.boxes.empty()) << tp.dialogs.boxes.back().text;
        EXPECT_EQ(f.TransferCount, 1);
        EXPECT_EQ(ActiveTimers(f), "");
        EXPECT_EQ(f.monthTable.at(3, 4), 42);
    }
}

// In a running live mode the upload switches the mode's tick on again, also after a
// refusal; the Meteor v 8 tick runs on untouched.
TEST_F(UploadResumeTest, InLiveModeTheRunningTickComesBack)
{
    TPagesDlg& f = WithClientAppli("MSD");
    Start(f, {2024, 6, 15, 14, 3, 0, 0}, RecorderImage({2024, 6, 15, 13, 50}, {100}));
    ASSERT_TRUE(liveTickOn);
    ASSERT_EQ(f.settings.clientAppli, "Tarnek");
    tp.dialogs.boxes.clear();
    f.ftp_start->click();
    EXPECT_TRUE(HasBox("Please check Internet Connection type "));
    EXPECT_TRUE(f.Timer_live_tarnek->isActive());
    EXPECT_FALSE(f.Timer_update_msd->isActive());
    f.Timer_live_tarnek->stop();
}

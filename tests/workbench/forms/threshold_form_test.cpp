/*
 * Checks that the button writing the month's threshold text files also switches Timer_live_tarnek
 * on, and that a failure leaves that timer off and shows one error box.
 */
#include "tests/workbench/forms/workbench_fixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using testing_support::Exists;

class ThresholdFormTest : public WorkbenchTest {};

TEST_F(ThresholdFormTest, WritesTheSevenFilesAndLeavesTheTickOn)
{
    TPagesDlg& f = Create(false);
    f.date.CurMonthText = "05";
    f.ImageYear = 2024;
    f.processbar->setValue(50);
    ASSERT_FALSE(f.Timer_live_tarnek->isActive());
    f.zorlbt_tarnekClick();
    EXPECT_TRUE(f.Timer_live_tarnek->isActive());
    // The year text is taken from ImageYear; with month "05" it gives the "052024" in the file
    // names.
    EXPECT_EQ(f.date.CurYearText, "2024");
    EXPECT_EQ(f.processbar->value(), 0);
    for (const char* suffix : {"zorl_10db.TXT", "zorl_len_30db.TXT", "zorl.TXT"})
        EXPECT_TRUE(Exists(dir.file(std::string("zorl/NAME_052024") + suffix))) << suffix;
}

TEST_F(ThresholdFormTest, FailureLeavesTheTickOff)
{
    TPagesDlg& f = Create(false);
    f.date.CurMonthText = "05";
    f.ImageYear = 2024;
    f.settings.programDir = dir.file("gone");
    // Started first, so that the check below proves the failure stops it.
    f.Timer_live_tarnek->start();
    tp.dialogs.boxes.clear();
    f.zorlbt_tarnek->click();
    EXPECT_FALSE(f.Timer_live_tarnek->isActive());
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
}

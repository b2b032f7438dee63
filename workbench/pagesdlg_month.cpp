// Month change of a running live mode: the recorder's last image of the old month,
// then the working state of the new month, then the active source's tick again.
#include "workbench/pagesdlg.h"

#include "platform/files.h"
#include "platform/qt/qt_dialogs.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/program_folder.h"
#include "workbench/widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QProgressBar>
#include <QTimer>

void TPagesDlg::BuildMonthChange()
{
    changment_mois = new QPushButton(internet_sheet);
    changment_mois->setVisible(false);
    OnSignal(changment_mois, &QPushButton::clicked, &TPagesDlg::changment_moisClick);
}

void TPagesDlg::changment_moisClick()
{
    // Time of day; a minute that begins here arms no upload.
    date.TakeTime(platform.clock->Now());
    if (date.CurMin != LastTickMinute) {
        ftp_live_bar->setValue(date.CurMin);
        LastTickMinute = date.CurMin;
    }
    LastSlotHour = date.CurHour;

    // The recorder's awaited image gets its last chance with the old month.
    const int32_t em = ComputeAwaitedSlot();
    if (NewAwaitedImageReady(em)) {
        AnalyseAwaitedImage();
        zorl_factoryClick();
        if (!no_internet->isChecked())
            SetTimerEnabled(Timer_transfer, true);
        platform.clock->Sleep(1000);
        SourcePath = program_folder::BulletinPath(settings.programDir, BulletinFileName);
        ReloadMonthBulletin();
    }

    // The new month.
    date.TakeAll(platform.clock->Now());
    SetMonthFileNames();

    LiveTimersOffButMeteorV8();
    Button6Click();
    if (settings.clientAppli == "Tarnek") {
        ImageYear = date.CurYear;
        zorlbt_tarnekClick();
    }
    SourceChosen();

    ClearImage2();
    TakeClockMonth();
    ReloadMonthBulletin();
    StartClientAppliTimer();
}

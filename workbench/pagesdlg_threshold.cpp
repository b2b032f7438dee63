// The month's threshold files and bulletin from the day data files (live recorder
// mode calls this right after each analysis of the month's images).
#include "workbench/pagesdlg.h"

#include "platform/text.h"
#include "workbench/core/threshold.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

void TPagesDlg::BuildThresholdStep()
{
    zorlbt_tarnek = new QPushButton(internet_sheet);
    zorlbt_tarnek->setVisible(false);
    OnSignal(zorlbt_tarnek, &QPushButton::clicked, &TPagesDlg::zorlbt_tarnekClick);
}

void TPagesDlg::zorlbt_tarnekClick()
{
    // The recorder tick stays off while the step lets pending messages run, so it
    // cannot re-enter; an error leaves it off.
    SetTimerEnabled(Timer_live_tarnek, false);
    ProcessMessages();
    date.CurYearText = text::IntToStr(ImageYear);
    threshold::WriteThresholdFiles(settings.programDir, date.CurMonthText, ImageYear, station);
    tracer();
    processbar->setValue(0);
    SetTimerEnabled(Timer_live_tarnek, true);
}

// Live recorder mode: the start from the Live menu and the 500 ms tick that follows the
// recorder's ten-minute images.
#include "workbench/pagesdlg.h"

#include "platform/files.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "workbench/core/analysis.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/program_folder.h"
#include "workbench/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace startup;

namespace {

const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);

void Advance(QProgressBar* bar, int by)
{
    // QProgressBar ignores a value above its maximum, so the sum is capped first: with a maximum
    // of 100, a step of 25 from 90 ends at 100 instead of being lost.
    bar->setValue(std::min(bar->maximum(), bar->value() + by));
}

} // namespace

void TPagesDlg::BuildLiveTarnek()
{
    OnSignal(Tarnek1, &QAction::triggered, &TPagesDlg::Tarnek1Click);
    OnTimer(Timer_live_tarnek, &TPagesDlg::Timer_live_tarnekTimer);
}

// ---------------------------------------------------------------- the awaited slot

int32_t TPagesDlg::ComputeAwaitedSlot()
{
    // Works from the clock fields in date and from ImagePathStem, so both must be current. It
    // overwrites the date texts, ImageYear, ExpectedImagePath and MonthScanSource. Callers need
    // this call first, because NewAwaitedImageReady tests the path stored here against the minute
    // returned here.
    const live::AwaitedSlot slot =
        live::ComputeAwaitedSlot(ImagePathStem, date.CurDay, date.CurMonth, date.CurYear, date.CurHour, date.CurMin);
    date.CurYearText = slot.yearText;
    ImageYear = slot.year;
    date.CurMonthText = slot.monthText;
    date.CurDayText = slot.dayText;
    SetMonthFileNames();
    ExpectedImagePath = slot.path;
    MonthScanSource = ExpectedImagePath;
    Edit_f->setText(Q(files::ShownPath(ExpectedImagePath)));
    return slot.minute;
}

bool TPagesDlg::NewAwaitedImageReady(int32_t awaitedMinute)
{
    return slotWatch.Ready(awaitedMinute, ExpectedImagePath);
}

// ---------------------------------------------------------------- the start

void TPagesDlg::Tarnek1Click()
{
    // The message only informs: the file dialog opens next whether or not the recorder runs.
    if (!proc::IsProcessRunning(*platform.processes, live::kRecorderExe))
        ShowBox(dlg::BoxKind::Information, "Information", "Run Tarnek before !\r\n\r\nsee in tarnek subdir");
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);

    // The dialog lists the clock month's images; the date and the names are taken, and
    // the Live menu checked, only once an image is confirmed, so a Cancel leaves what
    // runs as it was.
    dates::DateWorkingSet opened;
    opened.TakeAll(platform.clock->Now());
    // The pattern carries a two-digit year: 2024 is cut to 24. The year text needs at least two
    // characters, or substr throws.
    const std::string pattern = live::MonthImagePattern(opened.CurYearText.substr(2, 2), opened.CurMonthText);
    const auto chosen = platform.dialogs->OpenFile(pattern + "|" + pattern, settings.distantDir);
    if (chosen) {
        const live::ImageDate chosenDate = live::ImageDateOf(*chosen);
        // Built before the first change to the form, so an exception before Keep() destroys it
        // with the start still unconfirmed.
        LiveStartRollback rollback(*this, {MonthOf(opened.NowStamp),
                                           {chosenDate.monthText, text::IntToStr(chosenDate.imageYear)}});
        Live1Action->setCheckable(true);
        Live1Action->setChecked(true);
        date = opened;
        SetMonthFileNames();
        const std::string& P = *chosen;
        TransferCount = 0;
        TransferAbortCount = 0;
        EnterLiveMode("Live mode Tarnek is Running !");
        processbar->setVisible(true);
        ProcessMessages();
        Advance(processbar, 25);

        AllLiveTimersOff();

        settings.clientAppli = "Tarnek";
        station.method = "Tarnek";
        // The next start opens its dialog in this folder.
        settings.distantDir = files::ExtractFileDir(P);
        Button6Click();
        SourceChosen();

        ShowClockMonthInPickers();

        ExpectedImagePath = P;
        // Each tick builds the awaited path from this stem, so it has to be set before the
        // recorder timer runs.
        ImagePathStem = live::ImagePathStem(P);

        ClearImage2();
        Image1->LoadPng(settings.programDir + "/process.png");
        Image1->repaint();

        live::CheckImageTime(P);
        MonthScanSource = P;
        const live::ImageDate imageDate = live::ImageDateOf(P);
        // The chosen image's date replaces the clock's here, because the threshold step below
        // reads CurMonthText and ImageYear to pick its month.
        date.CurDayText = imageDate.dayText;
        date.CurMonthText = imageDate.monthText;
        ImageYear = imageDate.imageYear;
        date.CurYearText = text::IntToStr(ImageYear);

        // The last name an earlier month analysis looked for is that month's last slot.
        const bool earlierLastSlot =
            !LastScannedSource.empty() &&
            files::FileExists(analysis::CandidateName(analysis::ParseMonthScanSource(LastScannedSource).stem, 31, 23, 50));
        if (earlierLastSlot) {
            Image1->LoadPng(S(Edit_f->text()));
        } else {
            Image1->LoadPng(settings.programDir + "/no_file.png");
            ClearImage2();
        }

        Page_control->setCurrentIndex(3);
        // Stored only after the check above, which needs the previous source; set earlier, the
        // check would look at the new image's month.
        LastScannedSource = MonthScanSource;
        Button1Click();
        Advance(processbar, 25);
        // This step ends by enabling Timer_live_tarnek, so the recorder tick is on again from here
        // despite AllLiveTimersOff above.
        zorlbt_tarnekClick();
        jpg_autoClick();
        Advance(processbar, 25);
        pb1->setValue(0);

        TakeClockMonth();
        ReloadMonthBulletin();
        Advance(processbar, 25);
        LiveModeRunning = true;
        rollback.Keep();
        save_jpg_ftpClick();
        ftp_startClick();
    }
    processbar->setValue(0);
    Page_control->setCurrentIndex(2);
    // A cancelled start uploads nothing and leaves every timer as it was: the upload
    // would pause the running mode's tick, drop its armed upload decision and write
    // the upload picture over the month's JPEG.
    if (chosen)
        SetTimerEnabled(Timer_live_tarnek, true);
}

// ---------------------------------------------------------------- the tick

void TPagesDlg::Timer_live_tarnekTimer()
{
    // led2 alone holds the blink state and both lamps get the same colour, so they cannot drift
    // apart.
    const bool red = live::LedsTurnRed(led2->Brush() == kGrey);
    led1->SetBrush(red ? kRed : kGrey);
    led2->SetBrush(red ? kRed : kGrey);

    // One clock reading serves both date and time. Two readings around midnight could pair the old
    // day with 00:00 of the new one.
    const clk::LocalTime now = platform.clock->Now();
    date.TakeDate(now);
    date.TakeTime(now);

    CheckUploadTrigger();
    LastSlotHour = date.CurHour;
    const int32_t em = ComputeAwaitedSlot();
    if (NewAwaitedImageReady(em))
        ProcessNewImage();
}

// Runs from the tick and from the month change, after ComputeAwaitedSlot has set ExpectedImagePath
// and MonthScanSource. The file names are set with the clock's date, then the texts switch to the
// image's: with a clock at 1 March and an image of 29 February, SetMonthFileNames sees 03 and the
// threshold step 02.
void TPagesDlg::AnalyseAwaitedImage()
{
    Live1Action->setCheckable(true);
    Live1Action->setChecked(true);
    date.CurYearText = text::IntToStr(date.CurYear);
    date.CurDayText = text::TwoDigits(date.CurDay);
    date.CurMonthText = text::TwoDigits(date.CurMonth);
    SetMonthFileNames();

    const live::ImageDate imageDate = live::ImageDateOf(ExpectedImagePath);
    date.CurDayText = imageDate.dayText;
    date.CurMonthText = imageDate.monthText;
    ImageYear = imageDate.imageYear;
    date.CurYearText = text::IntToStr(ImageYear);

    LastScannedSource = MonthScanSource;
    Button1Click();
    zorlbt_tarnekClick();
    jpg_autoClick();

    Image1->LoadPng(S(Edit_f->text()));
    pb1->setValue(0);

    TakeClockMonth();
}

void TPagesDlg::ProcessNewImage()
{
    AnalyseAwaitedImage();
    // Compares month numbers: after images in January the value is 1, and the first one processed
    // with the clock in February takes the other branch.
    if (date.CurMonth == LastProcessedMonth) {
        procopenzorlfile(SourcePath);
    } else {
        changment_moisClick();
        // Stored after the month change has returned, so if that throws, the next new image tries
        // it again.
        LastProcessedMonth = date.CurMonth;
    }
    zorlname->setText(Q(files::ExtractFileName(BulletinFileName)));
    zorl_factoryClick();
}

// ---------------------------------------------------------------- the sheet

void TPagesDlg::Tarnek_tabShow()
{
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
    if (NoDataDisablesUpload())
        ShowBox(dlg::BoxKind::Information, "Information", "Please select Live Tarnek processing !");
}

// Live recorder mode: the start from the Live menu, the 500 ms tick that follows the
// recorder's ten-minute images, and the steps the other live modes share (the menu
// swap and the upload trigger).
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

namespace {

const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);

void Advance(QProgressBar* bar, int by)
{
    bar->setValue(std::min(bar->maximum(), bar->value() + by));
}

} // namespace

void TPagesDlg::BuildLiveTarnek()
{
    connect(Tarnek1, &QAction::triggered, this, [this] { Guard([this] { Tarnek1Click(); }); });
    OnTimer(Timer_live_tarnek, &TPagesDlg::Timer_live_tarnekTimer);
}

// ---------------------------------------------------------------- shared steps

void TPagesDlg::SwitchMenuToLiveMode(const std::string& caption)
{
    // The bar always reads Exit, Live, Open ZORL File, Web Links, About here: this
    // takes away Live and Open ZORL File for good.
    QMenuBar* bar = menuBar();
    for (int i = 0; i < 2; ++i) {
        const QList<QAction*> items = bar->actions();
        if (items.size() > 1)
            bar->removeAction(items[1]);
    }
    esp = bar->addAction(QString(13, ' '));
    esp->setObjectName("esp");
    LiveMode = bar->addAction(Q(caption));
    LiveMode->setObjectName("LiveMode");
}

struct TPagesDlg::LiveWindowState {
    QList<QAction*> menuBar;
    QAction* esp = nullptr;
    QAction* liveMode = nullptr;
    std::vector<std::pair<QTimer*, bool>> timers;
    bool liveModeRunning = false;
    std::string clientAppli, method;
    bool distantFlag = false;
    uint8_t sourceLoaded = 0;
    bool noData = true, label11 = true, comboBox1 = true, comboBox2 = true, processbarShown = true;
    int processbar = 0, pb1 = 0;
    pic::Picture image1{1, 1};
};

TPagesDlg::LiveStartRollback::LiveStartRollback(TPagesDlg& f) : f_(f), before_(std::make_unique<LiveWindowState>())
{
    LiveWindowState& s = *before_;
    s.menuBar = f.menuBar()->actions();
    s.esp = f.esp;
    s.liveMode = f.LiveMode;
    for (QTimer* t : {f.timer_update_zorl_live, f.timer_update_manalyzer, f.Timer_update_msd,
                      f.Timer_update_spectrum_lab, f.Timer_update_meteorv8, f.Timer_live_tarnek, f.Timer_transfer})
        s.timers.emplace_back(t, t->isActive());
    s.liveModeRunning = f.LiveModeRunning;
    s.clientAppli = f.settings.clientAppli;
    s.method = f.station.method;
    s.distantFlag = f.settings.distantFlag;
    s.sourceLoaded = f.SourceLoaded;
    s.noData = !f.ftp_no_live->isHidden();
    s.label11 = !f.Label11->isHidden();
    s.comboBox1 = f.ComboBox1->isEnabled();
    s.comboBox2 = f.ComboBox2->isEnabled();
    s.processbarShown = !f.processbar->isHidden();
    s.processbar = f.processbar->value();
    s.pb1 = f.pb1->value();
    s.image1 = f.Image1->picture();
}

TPagesDlg::LiveStartRollback::~LiveStartRollback()
{
    if (keep_)
        return;
    const LiveWindowState& s = *before_;
    QMenuBar* bar = f_.menuBar();
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    for (QAction* a : s.menuBar)
        bar->addAction(a);
    for (QAction* made : {f_.esp, f_.LiveMode})
        if (made && !s.menuBar.contains(made))
            made->deleteLater();
    f_.esp = s.esp;
    f_.LiveMode = s.liveMode;
    for (const auto& [timer, on] : s.timers)
        SetTimerEnabled(timer, on);
    f_.LiveModeRunning = s.liveModeRunning;
    f_.settings.clientAppli = s.clientAppli;
    f_.station.method = s.method;
    f_.settings.distantFlag = s.distantFlag;
    f_.SourceLoaded = s.sourceLoaded;
    f_.ftp_no_live->setVisible(s.noData);
    f_.Label11->setVisible(s.label11);
    f_.ComboBox1->setEnabled(s.comboBox1);
    f_.ComboBox2->setEnabled(s.comboBox2);
    f_.processbar->setVisible(s.processbarShown);
    f_.processbar->setValue(s.processbar);
    f_.pb1->setValue(s.pb1);
    f_.Image1->SetPicture(s.image1);
    // The settings file goes back too; the error being shown is the start's, not this.
    try {
        SaveOrvaneIni(f_.settings);
    } catch (...) {
    }
}

void TPagesDlg::CheckUploadTrigger()
{
    if (date.CurMin == LastTickMinute)
        return;
    ftp_live_bar->setValue(date.CurMin);
    if (live::UploadTriggered(LastTickMinute, no_internet->isChecked()))
        SetTimerEnabled(Timer_transfer, true);
    LastTickMinute = date.CurMin;
}

void TPagesDlg::ShowClockMonthInPickers()
{
    date.CurDayText = text::TwoDigits(date.CurDay);
    date.CurMonthText = text::TwoDigits(date.CurMonth);
    date.CurYearText = text::IntToStr(date.CurYear);
    ComboBox1->setEditText(Q(date.CurMonthText));
    ComboBox3->setEditText(Q(date.CurMonthText));
    ComboBox2->setEditText(Q(date.CurYearText));
    ComboBox4->setEditText(Q(date.CurYearText));
}

void TPagesDlg::TakeClockMonth()
{
    ShowClockMonthInPickers();
    SourceLoaded = 1;
    SetMonthFileNames();
    SourcePath = program_folder::BulletinPath(settings.programDir, BulletinFileName);
}

void TPagesDlg::ReloadMonthBulletin()
{
    procopenzorlfile(SourcePath);
    zorlname->setText(Q(files::ExtractFileName(BulletinFileName)));
    LastProcessedMonth = date.CurMonth;
}

void TPagesDlg::ClearImage2()
{
    analysis::ClearStrip(Image2->picture());
    Image2->Refresh();
}

void TPagesDlg::SetMonthFileNames()
{
    BulletinFileName = program_folder::BulletinFileName(station.fileName, date.CurMonthText, date.CurYearText);
    PictureFileName = program_folder::PictureFileName(station.fileName, date.CurMonthText, date.CurYearText);
}

int32_t TPagesDlg::ComputeAwaitedSlot()
{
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
    if (!proc::IsProcessRunning(*platform.processes, live::kRecorderExe))
        ShowBox(dlg::BoxKind::Information, "Information", "Run Tarnek before !\r\n\r\nsee in tarnek subdir");
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
    Live1Action->setCheckable(true);
    Live1Action->setChecked(true);

    date.TakeAll(platform.clock->Now());
    const std::string yearShort = date.CurYearText.substr(2, 2);
    SetMonthFileNames();

    const std::string pattern = live::MonthImagePattern(yearShort, date.CurMonthText);
    const auto chosen = platform.dialogs->OpenFile(pattern + "|" + pattern, settings.distantDir);
    if (chosen) {
        LiveStartRollback rollback(*this);
        const std::string& P = *chosen;
        TransferCount = 0;
        TransferAbortCount = 0;
        Label11->setVisible(false);
        ComboBox1->setEnabled(false);
        ComboBox2->setEnabled(false);

        SwitchMenuToLiveMode("Live mode Tarnek is Running !");
        processbar->setVisible(true);
        ProcessMessages();
        Advance(processbar, 25);

        AllLiveTimersOff();

        settings.clientAppli = "Tarnek";
        station.method = "Tarnek";
        settings.distantDir = files::ExtractFileDir(P);
        Button6Click();
        ftp_no_live->setVisible(false);
        settings.distantFlag = true;
        SaveOrvaneIni(settings);

        ShowClockMonthInPickers();

        ExpectedImagePath = P;
        ImagePathStem = live::ImagePathStem(P);

        ClearImage2();
        Image1->LoadPng(settings.programDir + "/process.png");
        Image1->repaint();

        live::CheckImageTime(P);
        MonthScanSource = P;
        const live::ImageDate imageDate = live::ImageDateOf(P);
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
        LastScannedSource = MonthScanSource;
        Button1Click();
        Advance(processbar, 25);
        zorlbt_tarnekClick();
        jpg_autoClick();
        Advance(processbar, 25);
        pb1->setValue(0);

        TakeClockMonth();
        ReloadMonthBulletin();
        Advance(processbar, 25);
        LiveModeRunning = true;
        rollback.Keep();
    }
    save_jpg_ftpClick();
    ftp_startClick();
    processbar->setValue(0);
    Page_control->setCurrentIndex(2);
    // A cancelled start leaves every timer as it was.
    if (chosen)
        SetTimerEnabled(Timer_live_tarnek, true);
}

// ---------------------------------------------------------------- the tick

void TPagesDlg::Timer_live_tarnekTimer()
{
    const bool red = live::LedsTurnRed(led2->Brush() == kGrey);
    led1->SetBrush(red ? kRed : kGrey);
    led2->SetBrush(red ? kRed : kGrey);

    const clk::LocalTime now = platform.clock->Now();
    date.TakeDate(now);
    date.TakeTime(now);

    CheckUploadTrigger();
    LastSlotHour = date.CurHour;
    const int32_t em = ComputeAwaitedSlot();
    if (NewAwaitedImageReady(em))
        ProcessNewImage();
}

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
    if (date.CurMonth == LastProcessedMonth) {
        procopenzorlfile(SourcePath);
    } else {
        changment_moisClick();
        LastProcessedMonth = date.CurMonth;
    }
    zorlname->setText(Q(files::ExtractFileName(BulletinFileName)));
    zorl_factoryClick();
}

// ---------------------------------------------------------------- the sheet

void TPagesDlg::Tarnek_tabShow()
{
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
    const bool noData = !ftp_no_live->isHidden();
    for (QWidget* w : std::initializer_list<QWidget*>{save_jpg_ftp, ftp_start, jpgeveryday})
        w->setEnabled(!noData);
    if (noData)
        ShowBox(dlg::BoxKind::Information, "Information", "Please select Live Tarnek processing !");
}

// Live modes of the outside programs' sources: the five starts of the Live menu and
// their 1000 ms ticks, which keep the month table, the bulletin and the pictures of
// the current month up to date.
#include "workbench/pagesdlg.h"

#include "platform/files.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/importers.h"
#include "workbench/core/live_sources.h"
#include "workbench/core/program_folder.h"
#include "workbench/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

using namespace startup;

namespace {

using live::CountSource;

constexpr int kSavePauseMs = 150; // the pause before and after each save of a tick

// What a count-file start and tick need to know of their source.
struct CountMode {
    CountSource source;
    void (TPagesDlg::*importer)();
    QTimer* TPagesDlg::*timer;
};

constexpr CountMode kMAnalyzer{CountSource::MAnalyzer, &TPagesDlg::mhdata_factoryClick,
                               &TPagesDlg::timer_update_manalyzer};
constexpr CountMode kMsd{CountSource::Msd, &TPagesDlg::msd_factoryClick, &TPagesDlg::Timer_update_msd};
constexpr CountMode kSpectrumLab{CountSource::SpectrumLab, &TPagesDlg::spectrum_lab_factoryClick,
                                 &TPagesDlg::Timer_update_spectrum_lab};
constexpr CountMode kMeteorV8{CountSource::MeteorV8, &TPagesDlg::meteorv8_factoryClick,
                              &TPagesDlg::Timer_update_meteorv8};

// The importers and the save let pending messages run, so a tick can be delivered
// inside a running one. Such a tick only keeps the upload trigger (NestedTick): a
// reload between a pass's import and its save would have the save write the old
// month back.
class TickHold {
public:
    explicit TickHold(bool& running) : running_(running), nested_(running) { running_ = true; }
    ~TickHold()
    {
        if (!nested_)
            running_ = false;
    }
    TickHold(const TickHold&) = delete;
    TickHold& operator=(const TickHold&) = delete;
    bool Nested() const { return nested_; }

private:
    bool& running_;
    bool nested_;
};

// A tick inside a running pass: the clock's time and, at a new minute, the upload
// trigger, whose upload Timer_transferTimer holds until the pass is over.
void NestedTick(TPagesDlg& f)
{
    f.date.TakeTime(f.platform.clock->Now());
    if (f.date.CurMin != f.LastTickMinute)
        f.CheckUploadTrigger();
}

void StartEnded(TPagesDlg& f)
{
    f.processbar->setValue(0);
    f.Page_control->setCurrentIndex(2);
}

void BlinkLamp(TPagesDlg& f)
{
    const QColor c = f.led2->Brush();
    const pic::Colour next = live::NextLampColour(
        pic::Colour{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())});
    f.led2->SetBrush(QColor(next.r, next.g, next.b));
}

void StartCountSource(TPagesDlg& f, const CountMode& mode)
{
    const live::CountSourceInfo& info = live::Info(mode.source);
    f.settings.osName = GetWindowsName(f.platform.osMajor, f.platform.osMinor);
    // The clock is read as the dialog opens, but what the start takes from it is set
    // only once a file is confirmed: a Cancel leaves a running mode's date texts,
    // month names and hour as they were, so its next tick still makes its pass.
    dates::DateWorkingSet opened;
    opened.TakeAll(f.platform.clock->Now());
    const std::string mask = live::SourceMask(mode.source, opened);
    const clk::LocalTime hourRead = f.platform.clock->Now();

    const auto chosen = f.platform.dialogs->OpenFile(live::DialogFilter(info.filterName, mask), f.settings.distantDir);
    if (chosen) {
        TPagesDlg::LiveStartRollback rollback(f, {TPagesDlg::MonthOf(opened.NowStamp)});
        f.date = opened;
        f.SetMonthFileNames();
        if (mode.source == CountSource::MeteorV8)
            f.MeteorDayStamp = importers::MeteorDayStamp(f.date.CurDayText, f.date.CurMonthText, f.date.CurYearText);
        // The hour of the start: the first hourly re-import comes with the next hour.
        f.date.TakeTime(hourRead);
        f.LastSlotHour = f.date.CurHour;
        f.TransferCount = 0;
        f.TransferAbortCount = 0;
        f.AllLiveTimersOff();
        if (mode.source == CountSource::MAnalyzer)
            f.MAnalyzerSourcePath = *chosen;
        f.settings.clientAppli = info.label;
        f.station.method = info.label;
        f.settings.distantDir = files::ExtractFileDir(*chosen);
        f.TakeChosenSource(*chosen);
        (f.*mode.importer)();
        // Meteor v 8 alone keeps the Live menu, so another start can follow it.
        if (*info.liveCaption) {
            f.EnterLiveMode(info.liveCaption);
        }
        f.ShowClockMonthInPickers();
        f.SourceLoaded = 1;
        f.SetMonthFileNames();
        f.zorl_factoryClick();
        f.SourcePath = program_folder::BulletinPath(f.settings.programDir, f.BulletinFileName);
        f.procopenzorlfile(f.SourcePath);
        f.LastProcessedMonth = f.date.CurMonth;
        TPagesDlg::SetTimerEnabled(f.*mode.timer, true);
        f.LiveModeRunning = true;
        rollback.Keep();
    }
    StartEnded(f);
}

// The hourly pass of a count-file tick: import the source again, save the month, and
// show it, or run the month change when the month has turned.
void HourlyPass(TPagesDlg& f, const CountMode& mode)
{
    f.LastSlotHour = f.date.CurHour;
    f.date.TakeAll(f.platform.clock->Now());
    f.SetMonthFileNames();
    // The save below goes to the bulletin of the month just imported.
    f.ShowClockMonthInPickers();
    switch (mode.source) {
    case CountSource::MAnalyzer: f.SourcePath = f.MAnalyzerSourcePath; break;
    case CountSource::Msd: break; // the importer names the month's day files itself
    case CountSource::SpectrumLab:
        // The month file of the standard name, whatever file was chosen at the start.
        f.SourcePath = importers::SpectrumLabMonthFilePath(f.settings.distantDir, f.date.CurYearText,
                                                           f.date.CurMonthText);
        break;
    case CountSource::MeteorV8:
        // Today's day file and today's row, also after midnight.
        f.MeteorDayStamp = importers::MeteorDayStamp(f.date.CurDayText, f.date.CurMonthText, f.date.CurYearText);
        f.SourcePath = importers::MeteorV8DayFilePath(f.settings.distantDir, f.MeteorDayStamp);
        break;
    }
    (f.*mode.importer)();
    f.platform.clock->Sleep(kSavePauseMs);
    f.zorl_factoryClick();
    f.platform.clock->Sleep(kSavePauseMs);
    f.SourcePath = program_folder::BulletinPath(f.settings.programDir, f.BulletinFileName);
    if (f.date.CurMonth == f.LastProcessedMonth) {
        f.procopenzorlfile(f.SourcePath);
    } else {
        f.changment_moisClick();
        f.LastProcessedMonth = f.date.CurMonth;
    }
    f.zorlname->setText(Q(f.BulletinFileName));
}

void CountTick(TPagesDlg& f, const CountMode& mode)
{
    const TickHold hold(f.LiveTickRunning);
    if (hold.Nested())
        return NestedTick(f);
    BlinkLamp(f);
    f.date.TakeTime(f.platform.clock->Now());
    const live::CountTickPlan plan =
        live::PlanCountTick(f.date.CurHour, f.date.CurMin, f.LastTickMinute, f.LastSlotHour);
    if (plan.newMinute)
        f.CheckUploadTrigger();
    if (plan.tenMinuteReload) {
        f.SourcePath = live::OwnBulletinPath(f.settings.programDir, f.station.fileName, f.date.CurMonthText,
                                             f.date.CurYearText);
        if (files::FileExists(f.SourcePath))
            f.procopenzorlfile(f.SourcePath);
    }
    if (plan.hourlyPass)
        HourlyPass(f, mode);
}

} // namespace

void TPagesDlg::BuildLiveSources()
{
    const std::pair<QAction*, void (TPagesDlg::*)()> starts[] = {
        {AllZORLfiles1, &TPagesDlg::AllZORLfiles1Click}, {MAnalyzerfile1, &TPagesDlg::MAnalyzerfile1Click},
        {MSD1, &TPagesDlg::MSD1Click},                   {SpectrumLab1, &TPagesDlg::SpectrumLab1Click},
        {Meteorv801, &TPagesDlg::Meteorv801Click},
    };
    for (const auto& [action, handler] : starts)
        OnSignal(action, &QAction::triggered, handler);
    OnTimer(timer_update_zorl_live, &TPagesDlg::timer_update_zorl_liveTimer);
    OnTimer(timer_update_manalyzer, &TPagesDlg::timer_update_manalyzerTimer);
    OnTimer(Timer_update_msd, &TPagesDlg::Timer_update_msdTimer);
    OnTimer(Timer_update_spectrum_lab, &TPagesDlg::Timer_update_spectrum_labTimer);
    OnTimer(Timer_update_meteorv8, &TPagesDlg::Timer_update_meteorv8Timer);
}

// ---------------------------------------------------------------- starts

void TPagesDlg::MAnalyzerfile1Click() { StartCountSource(*this, kMAnalyzer); }
void TPagesDlg::MSD1Click() { StartCountSource(*this, kMsd); }
void TPagesDlg::SpectrumLab1Click() { StartCountSource(*this, kSpectrumLab); }
void TPagesDlg::Meteorv801Click() { StartCountSource(*this, kMeteorV8); }

// Shows the chosen bulletin as it stands; it is followed live only when it is of the
// current month.
void TPagesDlg::AllZORLfiles1Click()
{
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
    const auto chosen = platform.dialogs->OpenFile(live::kZorlFilter, settings.distantDir);
    if (chosen) {
        LiveStartRollback rollback(*this, {MonthOf(platform.clock->Now())});
        TransferCount = 0;
        TransferAbortCount = 0;
        AllLiveTimersOff();
        settings.clientAppli = live::kZorlLabel;
        settings.distantDir = files::ExtractFileDir(*chosen);
        TakeChosenSource(*chosen);
        ShowChosenBulletinMonth();
        EnterLiveMode(live::kZorlCaption);
        date.TakeAll(platform.clock->Now());
        const bool currentMonth =
            S(ComboBox1->currentText()) == date.CurMonthText && S(ComboBox2->currentText()) == date.CurYearText;
        if (currentMonth) {
            SourceLoaded = 1;
            SetMonthFileNames();
        }
        settings.clientAppli = live::kZorlLabel;
        station.method = live::kZorlLabel;
        procopenzorlfile(SourcePath);
        if (currentMonth) {
            LastProcessedMonth = date.CurMonth;
            SetTimerEnabled(timer_update_zorl_live, true);
            LiveModeRunning = true;
        }
        rollback.Keep();
    }
    StartEnded(*this);
}

// ---------------------------------------------------------------- ticks

void TPagesDlg::timer_update_manalyzerTimer() { CountTick(*this, kMAnalyzer); }
void TPagesDlg::Timer_update_msdTimer() { CountTick(*this, kMsd); }
void TPagesDlg::Timer_update_spectrum_labTimer() { CountTick(*this, kSpectrumLab); }
void TPagesDlg::Timer_update_meteorv8Timer() { CountTick(*this, kMeteorV8); }

// Follows a bulletin that something else writes: the chosen file at every new minute
// until the first ten-minute pass, the program's own bulletin of the month after it.
void TPagesDlg::timer_update_zorl_liveTimer()
{
    const TickHold hold(LiveTickRunning);
    if (hold.Nested())
        return NestedTick(*this);
    BlinkLamp(*this);
    date.TakeDate(platform.clock->Now());
    date.TakeTime(date.NowStamp);
    const live::ZorlTickPlan plan = live::PlanZorlTick(date.CurMin, LastTickMinute);
    if (plan.newMinute) {
        if (files::FileExists(SourcePath))
            procopenzorlfile(SourcePath);
        CheckUploadTrigger();
    }
    if (!plan.tenMinutePass)
        return;
    LastSlotHour = date.CurHour;
    date.TakeAll(platform.clock->Now());
    ShowClockMonthInPickers();
    SetMonthFileNames();
    SourcePath = program_folder::BulletinPath(settings.programDir, BulletinFileName);
    if (date.CurMonth == LastProcessedMonth) {
        if (files::FileExists(SourcePath))
            procopenzorlfile(SourcePath);
    } else {
        changment_moisClick();
        LastProcessedMonth = date.CurMonth;
    }
    zorlname->setText(Q(BulletinFileName));
}

// Steps every live mode shares: the menu swap and the start's rollback, the upload
// trigger, and taking over the clock's month (pickers, file names, bulletin).
#include "workbench/pagesdlg.h"

#include "platform/files.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "workbench/core/analysis.h"
#include "workbench/core/program_folder.h"
#include "workbench/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QCheckBox>
#include <QTimer>

using namespace settings_files;

void TPagesDlg::SwitchMenuToLiveMode(const std::string& caption)
{
    // The bar always reads Exit, Live, Open ZORL File, Web Links, About here: this
    // takes away Live and Open ZORL File for good.
    QMenuBar* bar = menuBar();
    // Index 1 is removed twice: once Live is gone, Open ZORL File moves up into its place. The
    // list is fetched anew each round for that reason.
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

void TPagesDlg::EnterLiveMode(const std::string& caption)
{
    Label11->setVisible(false);
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(false);
    SwitchMenuToLiveMode(caption);
}

// Snapshot of the window and settings that a live start may change. The action and timer pointers
// are borrowed, not owned.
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
    // Taking an action off a menu bar does not delete it, so this list is enough to rebuild the
    // bar in its old order.
    s.menuBar = f.menuBar()->actions();
    s.esp = f.esp;
    s.liveMode = f.LiveMode;
    // Has to be constructed before the start's first change, or the changed state would be taken
    // for the old one.
    for (QTimer* t : {f.timer_update_zorl_live, f.timer_update_manalyzer, f.Timer_update_msd,
                      f.Timer_update_spectrum_lab, f.Timer_update_meteorv8, f.Timer_live_tarnek, f.Timer_transfer})
        s.timers.emplace_back(t, t->isActive());
    s.liveModeRunning = f.LiveModeRunning;
    s.clientAppli = f.settings.clientAppli;
    s.method = f.station.method;
    s.distantFlag = f.settings.distantFlag;
    s.sourceLoaded = f.SourceLoaded;
    // isHidden tells the label's own setting. isVisible would also be false whenever its page is
    // not the one on show.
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
    // Once the start is marked as kept, the new state stands; on any other way out, an exception
    // included, everything below is put back.
    if (keep_)
        return;
    const LiveWindowState& s = *before_;
    QMenuBar* bar = f_.menuBar();
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    for (QAction* a : s.menuBar)
        bar->addAction(a);
    // Must run before the two pointers are restored. Only actions the failed start made are
    // deleted; those in the old bar are in use again.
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
        // This destructor can run while an exception is on its way out, and a second one escaping
        // from it would end the program.
        SaveOrvaneIni(f_.settings);
    } catch (...) {
    }
}

void TPagesDlg::CheckUploadTrigger()
{
    // Several ticks can fall in the same minute; only the first gets past this, so a minute starts
    // the transfer timer at most once.
    if (date.CurMin == LastTickMinute)
        return;
    ftp_live_bar->setValue(date.CurMin);
    // The test gets the minute of the previous tick, so LastTickMinute may be updated only
    // afterwards.
    if (live::UploadTriggered(LastTickMinute, no_internet->isChecked()))
        SetTimerEnabled(Timer_transfer, true);
    LastTickMinute = date.CurMin;
}

void TPagesDlg::ShowClockMonthInPickers()
{
    // Texts are padded for file names and pickers: 3 July 2012 gives "03", "07" and "2012".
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
    // Each step feeds the next: the date texts make the file names, and the bulletin's name makes
    // the source path.
    ShowClockMonthInPickers();
    SourceLoaded = 1;
    SetMonthFileNames();
    SourcePath = program_folder::BulletinPath(settings.programDir, BulletinFileName);
}

void TPagesDlg::ReloadMonthBulletin()
{
    procopenzorlfile(SourcePath);
    zorlname->setText(Q(files::ExtractFileName(BulletinFileName)));
    // Set last, so if reading the bulletin throws, the month does not count as processed.
    LastProcessedMonth = date.CurMonth;
}

void TPagesDlg::ClearImage2()
{
    analysis::ClearStrip(Image2->picture());
    Image2->Refresh();
}

void TPagesDlg::SetMonthFileNames()
{
    // Built from the date texts and not the numbers, so the texts must be brought up to date
    // first, as TakeClockMonth does.
    BulletinFileName = program_folder::BulletinFileName(station.fileName, date.CurMonthText, date.CurYearText);
    PictureFileName = program_folder::PictureFileName(station.fileName, date.CurMonthText, date.CurYearText);
}

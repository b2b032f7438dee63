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
#include <QPushButton>
#include <QTabWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QRadioButton>
#include <QCheckBox>
#include <QTimer>

using namespace settings_files;

void TPagesDlg::SwitchMenuToLiveMode(const std::string& caption)
{
    // The bar always reads Exit, Live, Open ZORL File, Web Links, About here: this
    // takes away Live and Open ZORL File for good.
    QMenuBar* bar = menuBar();
    // Index 1 is removed twice: with Live gone, Open ZORL File has moved into its place. The list
    // is read anew each time for that reason. removeAction does not delete the actions, which lets
    // LiveStartRollback put them back.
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
    // Only the Tintgrid pickers are locked; ComboBox3 and ComboBox4 stay enabled. A failed start
    // undoes this through LiveStartRollback.
    Label11->setVisible(false);
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(false);
    SwitchMenuToLiveMode(caption);
}

// The window as it was before a live start, held as copies. The widget and action pointers are not
// owned; they only say where each value goes back.
struct TPagesDlg::LiveWindowState {
    workbench_state::WorkbenchState state;
    QList<QAction*> menuBar;
    QAction* esp = nullptr;
    QAction* liveMode = nullptr;
    bool live1Checkable = false, live1Checked = false;
    std::vector<std::pair<QTimer*, bool>> timers;
    std::vector<std::pair<QComboBox*, QString>> pickers;
    bool comboBox1 = true, comboBox2 = true;
    std::vector<std::string> grid; // row by row
    QString zorlname, ftpFile, label20, editF;
    bool noData = true, label11 = true, processbarShown = true;
    std::vector<std::pair<QWidget*, bool>> uploadButtons;
    int page = 0, previousSheet = 0;
    int processbar = 0, pb1 = 0, liveBar = 0, scrollMaximum = 0, scrollPosition = 0;
    // One-pixel pictures until the rollback's constructor copies the real ones in.
    pic::Picture image1{1, 1}, image2{1, 1}, chart{1, 1}, upload{1, 1};
    folder_snapshot::FolderSnapshot files;

    explicit LiveWindowState(folder_snapshot::FolderSnapshot snapshot) : files(std::move(snapshot)) {}
};

// Create it once a file is chosen and before the start changes anything. The snapshot of the
// months' files is taken in the initialiser list, ahead of the window's values. A start that gets
// through calls Keep(); any other way out of the scope restores everything.
TPagesDlg::LiveStartRollback::LiveStartRollback(TPagesDlg& f, const std::vector<folder_snapshot::Month>& months)
    : f_(f),
      before_(std::make_unique<LiveWindowState>(
          folder_snapshot::FolderSnapshot(f.settings.programDir, f.station.fileName, months)))
{
    LiveWindowState& s = *before_;
    // Copies only the WorkbenchState part of the dialog. Widgets are not part of it and are read
    // one by one below.
    s.state = f;
    s.menuBar = f.menuBar()->actions();
    s.esp = f.esp;
    s.liveMode = f.LiveMode;
    s.live1Checkable = f.Live1Action->isCheckable();
    s.live1Checked = f.Live1Action->isChecked();
    for (QTimer* t : {f.timer_update_zorl_live, f.timer_update_manalyzer, f.Timer_update_msd,
                      f.Timer_update_spectrum_lab, f.Timer_update_meteorv8, f.Timer_live_tarnek, f.Timer_transfer})
        s.timers.emplace_back(t, t->isActive());
    for (QComboBox* b : {f.ComboBox1, f.ComboBox2, static_cast<QComboBox*>(f.ComboBox3),
                         static_cast<QComboBox*>(f.ComboBox4)})
        s.pickers.emplace_back(b, b->currentText());
    s.comboBox1 = f.ComboBox1->isEnabled();
    s.comboBox2 = f.ComboBox2->isEnabled();
    // The texts are kept rather than the counts, since a cleared cell is blank and could not be
    // told from a loaded one by the table alone.
    for (int row = 0; row < f.StringGrid1->rowCount(); ++row)
        for (int col = 0; col < f.StringGrid1->columnCount(); ++col)
            s.grid.push_back(f.GridCell(col, row));
    s.zorlname = f.zorlname->text();
    s.ftpFile = f.ftp_file->text();
    s.label20 = f.Label20->text();
    s.editF = f.Edit_f->text();
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
    // shown widget on a sheet that is not in front.
    s.noData = !f.ftp_no_live->isHidden();
    for (QWidget* w : std::initializer_list<QWidget*>{f.save_jpg_ftp, f.ftp_start, f.jpgeveryday})
        s.uploadButtons.emplace_back(w, w->isEnabled());
    s.page = f.Page_control->currentIndex();
    s.previousSheet = f.previousSheet_;
    s.label11 = !f.Label11->isHidden();
    s.processbarShown = !f.processbar->isHidden();
    s.processbar = f.processbar->value();
    s.pb1 = f.pb1->value();
    s.liveBar = f.ftp_live_bar->value();
    s.scrollMaximum = f.ScrollBar1->maximum();
    s.scrollPosition = f.ScrollBar1->value();
    s.image1 = f.Image1->picture();
    s.image2 = f.Image2->picture();
    s.chart = f.colorimg->picture();
    s.upload = f.ftp_img->picture();
}

TPagesDlg::LiveStartRollback::~LiveStartRollback()
{
    // Set by Keep(). Without it the scope was left early, for instance by an exception from an
    // importer or the save.
    if (keep_)
        return;
    const LiveWindowState& s = *before_;
    static_cast<workbench_state::WorkbenchState&>(f_) = s.state;
    QMenuBar* bar = f_.menuBar();
    // The bar is emptied and refilled rather than patched, which brings back the old order as
    // well. actions() returns a copy, so removing inside the loop is fine.
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    for (QAction* a : s.menuBar)
        bar->addAction(a);
    // Only entries made by the failed start are deleted. Those of an earlier live mode are in the
    // saved bar and stay. This must come before esp and LiveMode get their old pointers back, or
    // the new entries could no longer be reached.
    for (QAction* made : {f_.esp, f_.LiveMode})
        if (made && !s.menuBar.contains(made))
            made->deleteLater();
    f_.esp = s.esp;
    f_.LiveMode = s.liveMode;
    f_.Live1Action->setChecked(s.live1Checked);
    f_.Live1Action->setCheckable(s.live1Checkable);
    for (const auto& [timer, on] : s.timers)
        SetTimerEnabled(timer, on);
    // Texts set from code run no change handler.
    for (const auto& [box, text] : s.pickers)
        box->setEditText(text);
    f_.ComboBox1->setEnabled(s.comboBox1);
    f_.ComboBox2->setEnabled(s.comboBox2);
    const int cols = f_.StringGrid1->columnCount();
    // Undoes the row by row order: with 32 columns, index 70 is column 70 % 32 = 6 and row 70 / 32
    // = 2.
    for (size_t i = 0; i < s.grid.size(); ++i)
        f_.SetGridCell(static_cast<int>(i) % cols, static_cast<int>(i) / cols, s.grid[i]);
    f_.zorlname->setText(s.zorlname);
    f_.ftp_file->setText(s.ftpFile);
    f_.Label20->setText(s.label20);
    f_.Edit_f->setText(s.editF);
    f_.ftp_no_live->setVisible(s.noData);
    for (const auto& [w, on] : s.uploadButtons)
        w->setEnabled(on);
    // The sheet the start brought to the front goes back without the show handlers:
    // they ran when it was shown before.
    {
        const QSignalBlocker quiet(f_.Page_control);
        f_.Page_control->setCurrentIndex(s.page);
        // Set by hand, as no page change signal is sent while the blocker is in place.
        f_.previousSheet_ = s.previousSheet;
    }
    f_.Label11->setVisible(s.label11);
    f_.processbar->setVisible(s.processbarShown);
    f_.processbar->setValue(s.processbar);
    f_.pb1->setValue(s.pb1);
    f_.ftp_live_bar->setValue(s.liveBar);
    {
        const QSignalBlocker quiet(f_.ScrollBar1);
        // The maximum goes first, because a scroll bar cuts a value down to its current maximum.
        f_.ScrollBar1->setMaximum(s.scrollMaximum);
        f_.ScrollBar1->setValue(s.scrollPosition);
    }
    f_.Image1->SetPicture(s.image1);
    f_.Image2->SetPicture(s.image2);
    f_.colorimg->SetPicture(s.chart);
    f_.ftp_img->SetPicture(s.upload);
    // The files go back too (ORVANE.INI among them); the error being shown is the
    // start's, not this.
    try {
        // The destructor may be running while another exception unwinds, and a second one leaving
        // it would end the program.
        s.files.Restore();
    } catch (...) {
    }
}

folder_snapshot::Month TPagesDlg::MonthOf(const clk::LocalTime& t)
{
    // March 2015 gives "03" and "2015", the form the file names use.
    return {text::TwoDigits(t.month), text::IntToStr(t.year)};
}

void TPagesDlg::CheckUploadTrigger()
{
    // Ticks come more often than minutes change, so the rest runs once for each new minute.
    if (date.CurMin == LastTickMinute)
        return;
    ftp_live_bar->setValue(date.CurMin);
    // The trigger is given the minute just left, not the new one: on the step from 14 to 15 it
    // gets 14. LastTickMinute is therefore updated only at the end.
    if (live::UploadTriggered(LastTickMinute, no_internet->isChecked()))
        SetTimerEnabled(Timer_transfer, true);
    LastTickMinute = date.CurMin;
}

void TPagesDlg::ShowClockMonthInPickers()
{
    // Works from the numbers already in date and does not read the clock, so date must be fresh.
    // The two-digit texts made here also feed SetMonthFileNames.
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
    // Each step feeds the next: the date texts make the file names, and BulletinFileName makes
    // SourcePath.
    ShowClockMonthInPickers();
    SourceLoaded = 1;
    SetMonthFileNames();
    SourcePath = program_folder::BulletinPath(settings.programDir, BulletinFileName);
}

void TPagesDlg::ReloadMonthBulletin()
{
    // SourcePath must already name the month's bulletin, as TakeClockMonth leaves it.
    procopenzorlfile(SourcePath);
    zorlname->setText(Q(files::ExtractFileName(BulletinFileName)));
    // Ticks compare this with the clock's month to notice that the month has turned, so it is set
    // only once the bulletin has been read.
    LastProcessedMonth = date.CurMonth;
}

void TPagesDlg::ClearImage2()
{
    // The strip is cleared in the widget's own picture, which needs the Refresh to appear on
    // screen.
    analysis::ClearStrip(Image2->picture());
    Image2->Refresh();
}

void TPagesDlg::SetMonthFileNames()
{
    // Built from the date texts, not from the pickers as in zorl_factoryClick. After a month
    // change those texts must be renewed first, or both names stay on the old month.
    BulletinFileName = program_folder::BulletinFileName(station.fileName, date.CurMonthText, date.CurYearText);
    PictureFileName = program_folder::PictureFileName(station.fileName, date.CurMonthText, date.CurYearText);
}

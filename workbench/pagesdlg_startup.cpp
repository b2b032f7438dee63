// Frame of the main window: creation, start-up timers, closing, menus, web links.
#include "workbench/pagesdlg.h"

#include "platform/files.h"
#include "platform/qt/guard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "workbench/about.h"
#include "workbench/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace settings_files;
using namespace site_settings;
using namespace startup;

namespace {

// Builds the main window and carries it from construction to destruction. The constructor makes
// the menu and the timers, then the tab sheets, then loads the stored settings into the controls,
// and reads the site addresses in a separate guarded step. The first show event and each later
// change of tab go to SheetChanged, which runs the exit handler of the Observer sheet and the show
// handler of the sheet that comes to the front. Closing the window saves both settings files, and
// its destruction saves them again. The shared helpers for timers, error guarding, message boxes
// and web addresses also live here, and the upload code relies on them.
const char* const kProgramName = "Orvane";

// The brush stays black afterwards, so later drawing on the same picture must set its own colour.
// Refresh is what brings the new pixels to the screen.
void FillBlack(PictureBox& box)
{
    pic::Picture& p = box.picture();
    p.brush = pic::kBlack;
    p.FillRect(0, 0, p.Width(), p.Height());
    box.Refresh();
}

} // namespace

TPagesDlg::TPagesDlg(Platform& p, QWidget* parent)
    : QMainWindow(parent), platform(p)
{
    // Menu and timers first, so the sheets' builders can connect their handlers.
    BuildMenu();
    BuildTimers();
    BuildFrame();
    // FormCreate ticks radio buttons whose handlers run at once and touch other controls, so the
    // whole frame has to exist before this call.
    Guard([this] { FormCreate(); });
    // The site settings are taken in a step of their own, so a creation step that
    // failed (a missing picture, say) never leaves the upload on the default account.
    Guard([this] {
        std::string warning;
        // programDir comes from FormCreate, which sets it before its first step that can throw on
        // a folder, so it is filled in here even when the creation broke off later.
        site = LoadSiteSettings(settings.programDir, warning);
        NetworkWebSite1->setText(Q(HostOf(site.networkWebAddress)));
        emailNote->setText(Q(EmailNoteText(site.networkWebAddress)));
        // Read once per run, so said once.
        if (!warning.empty())
            ShowBox(dlg::BoxKind::Information, "Information", warning);
    });
}

TPagesDlg::~TPagesDlg()
{
    // An exception that leaves a destructor terminates the program, so this last save goes through
    // Guard too. The controls still exist at this point, because Qt deletes child widgets later,
    // in the base class destructor.
    Guard([this] { FormDestroy(); });
}

// ---------------------------------------------------------------- building

void TPagesDlg::BuildFrame()
{
    setWindowTitle("Orvane v 3.0 - ZORL network observers' workbench 2026");
    // The size is fixed and the flags below leave out the maximise button. The controls on the
    // upload sheet stand at absolute coordinates, so a new size means moving them by hand.
    setFixedSize(800, 570);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    Page_control = new QTabWidget(central);
    // No layout manages the tab widget: it gets 570 - 22 = 548 pixels of height, as the central
    // widget starts below the menu bar. A change of the window size has to be repeated here.
    Page_control->setGeometry(0, 0, 800, 570 - 22);

    observerp = new QWidget;
    TabSheet1 = new QWidget;
    tintgrid = new QWidget;
    Tarnek_tab = new QWidget;
    internet_sheet = new QWidget;
    // The order of these calls sets the tab numbers that SheetChanged switches on, from 0 for
    // Observer to 4 for the FTP sheet. Inserting or moving a tab means changing that switch as
    // well.
    Page_control->addTab(observerp, "Observer");
    Page_control->addTab(TabSheet1, "ZORL DATA");
    Page_control->addTab(tintgrid, "Tintgrid");
    Page_control->addTab(Tarnek_tab, "Tarnek");
    Page_control->addTab(internet_sheet, "Internet FTP Transfer");

    // The progress strip at the top right, level with the tabs.
    auto* strip = new QWidget;
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 4, 0);
    stripLayout->addWidget(new QLabel("Processing data -->"));
    processbar = new QProgressBar;
    processbar->setFixedSize(150, 16);
    processbar->setRange(0, 100);
    processbar->setValue(0);
    processbar->setTextVisible(false);
    stripLayout->addWidget(processbar);
    Page_control->setCornerWidget(strip, Qt::TopRightCorner);

    // The builders put their controls on the pages made above, and some use a page other than
    // their own: BuildThresholdStep places its hidden button on internet_sheet. All pages must
    // therefore exist before the first builder runs.
    BuildObserverSheet();
    BuildZorlDataSheet();
    BuildTintgridSheet();
    BuildTarnekSheet();
    BuildInternetSheet();
    BuildImporters();
    BuildThresholdStep();
    BuildLiveTarnek();
    BuildMonthChange();
    BuildLiveSources();
    FillMonthPickers();

    Page_control->setCurrentIndex(0);
    // Connected last, so adding tabs and selecting the first one run no show handler while the
    // window is half built. The first sheet gets its handler from showEvent instead.
    connect(Page_control, &QTabWidget::currentChanged, this, [this](int i) { SheetChanged(i); });
}

void TPagesDlg::BuildMenu()
{
    QMenuBar* bar = menuBar();
    Exit1 = bar->addAction("Exit");
    OnSignal(Exit1, &QAction::triggered, &TPagesDlg::Exit1Click);

    Live1 = bar->addMenu("Live");
    // The action that stands for the whole submenu is kept, because disabling it greys out the
    // Live menu in one step, as no_name_timerTimer does.
    Live1Action = Live1->menuAction();
    Tarnek1 = Live1->addAction("Tarnek");
    AllZORLfiles1 = Live1->addAction("ZORL file");
    MAnalyzerfile1 = Live1->addAction("MAnalyzer file");
    MSD1 = Live1->addAction("Meteor MSD Soft");
    SpectrumLab1 = Live1->addAction("Spectrum Lab");
    Meteorv801 = Live1->addAction("Meteor v 8.0");

    OpenZORLFile1 = bar->addAction("Open ZORL File");

    WebLinks1 = bar->addMenu("Web Links");
    Quorvale1 = WebLinks1->addAction("Quorvale");
    // This caption lasts only until the constructor has read the site settings and puts the host
    // name of the network address in its place.
    NetworkWebSite1 = WebLinks1->addAction("www.network");
    WebLinks1->addSeparator();
    // A caption between two separators: no handler is connected to it, so choosing it opens
    // nothing.
    WebLinks1->addAction("SOFTWARES LINKS");
    WebLinks1->addSeparator();
    MeteorMSDSoft1 = WebLinks1->addAction("Meteor MSD (Holmqvar)");
    SpectrumLabVendrik1 = WebLinks1->addAction("Spectrum Lab (Vendrik)");
    MAnalyzer1 = WebLinks1->addAction("MAnalyzer (Tessaly)");
    Tarnek2 = WebLinks1->addAction("Tarnek");
    // Pairs each link entry with its handler for the loop below. A new entry in the Web Links menu
    // does nothing until it has a row here.
    const std::pair<QAction*, void (TPagesDlg::*)()> links[] = {
        {Quorvale1, &TPagesDlg::Quorvale1Click},         {NetworkWebSite1, &TPagesDlg::NetworkWebSite1Click},
        {MeteorMSDSoft1, &TPagesDlg::MeteorMSDSoft1Click}, {SpectrumLabVendrik1, &TPagesDlg::SpectrumLabVendrik1Click},
        {MAnalyzer1, &TPagesDlg::MAnalyzer1Click},       {Tarnek2, &TPagesDlg::Tarnek2Click},
    };
    for (const auto& [action, handler] : links)
        OnSignal(action, &QAction::triggered, handler);

    About1 = bar->addAction("About");
    OnSignal(About1, &QAction::triggered, &TPagesDlg::About1Click);
}

void TPagesDlg::BuildTimers()
{
    // The timers are created stopped and belong to the window, which deletes them. A QTimer
    // repeats by default, so a handler meant to run once has to stop its own timer, as
    // timer_goTimer and no_name_timerTimer do.
    auto make = [this](int ms) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        return t;
    };
    timer_go = make(1);
    no_name_timer = make(200);
    Timer_transfer = make(250);
    Timer_live_tarnek = make(500);
    timer_update_zorl_live = make(1000);
    timer_update_manalyzer = make(1000);
    Timer_update_msd = make(1000);
    Timer_update_spectrum_lab = make(1000);
    Timer_update_meteorv8 = make(1000);
    OnTimer(timer_go, &TPagesDlg::timer_goTimer);
    OnTimer(no_name_timer, &TPagesDlg::no_name_timerTimer);
}

// ---------------------------------------------------------------- shared helpers

void TPagesDlg::Guard(const std::function<void()>& handler)
{
    // Runs a handler so that an error thrown inside it is reported in a box instead of travelling
    // up into Qt's event loop, which is not made to carry exceptions.
    Guarded(*platform.dialogs, kProgramName, handler);
}

void TPagesDlg::ProcessMessages()
{
    // Pending clicks and timer ticks are delivered inside this call, so a caller can be
    // re-entered. Stop the timers that must not interfere before calling it, as ftp_startClick
    // does.
    QCoreApplication::processEvents();
}

void TPagesDlg::OnTimer(QTimer* timer, void (TPagesDlg::*handler)())
{
    OnSignal(timer, &QTimer::timeout, handler);
}

void TPagesDlg::SetTimerEnabled(QTimer* timer, bool on)
{
    // Calling start() on a running QTimer begins its interval anew, so a running timer is left
    // alone. A 1000 ms timer enabled again after 900 ms still fires 100 ms later; without the
    // check, frequent enabling could hold it back for good.
    if (on && !timer->isActive())
        timer->start();
    else if (!on)
        timer->stop();
}

void TPagesDlg::AllLiveTimersOff()
{
    // Ends the live mode, whereas LiveTimersOffButMeteorV8 alone merely pauses it. With
    // LiveModeRunning cleared, ResumeLiveTimer does nothing, so a finishing upload cannot bring
    // the ticks back.
    LiveTimersOffButMeteorV8();
    SetTimerEnabled(Timer_update_meteorv8, false);
    LiveModeRunning = false;
}

void TPagesDlg::LiveTimersOffButMeteorV8()
{
    for (QTimer* t : {Timer_live_tarnek, timer_update_zorl_live, timer_update_manalyzer, Timer_update_msd,
                      Timer_update_spectrum_lab})
        SetTimerEnabled(t, false);
}

bool TPagesDlg::TimerEnabled(const QTimer* timer)
{
    return timer->isActive();
}

void TPagesDlg::ShowBox(dlg::BoxKind kind, const std::string& title, const std::string& text)
{
    platform.dialogs->MessageBox(kind, title, files::ShownPath(text));
}

void TPagesDlg::OpenAddress(const std::string& address)
{
    platform.shell->OpenUrl(address);
}

void TPagesDlg::ApplySettingsToControls()
{
    // Ticking a button runs its toggled handler, which writes the same value back into settings.
    // Nothing reaches the file during creation, because the handlers save only while the upload
    // sheet is in front and the Observer sheet is the current one then.
    switch (settings.connection) {
    case ConnectionType::Modem: ftp_modem->setChecked(true); break;
    case ConnectionType::Dsl: ftp_dsl->setChecked(true); break;
    case ConnectionType::NoInternet: no_internet->setChecked(true); break;
    }
    switch (settings.timeStep) {
    case TimeStep::Every10Min: ftp_10mn->setChecked(true); break;
    case TimeStep::Hourly: ftp_hourly->setChecked(true); break;
    case TimeStep::Daily: ftp_daily->setChecked(true); break;
    case TimeStep::Every12h: ftp_12h->setChecked(true); break;
    case TimeStep::Every6h: ftp_6h->setChecked(true); break;
    }
    // Setting the text from code does not run ftp_hourChange, so dailyTransferHour keeps the value
    // it already has.
    ftp_hour->setEditText(Q(settings.ftpHourText));
    if (settings.jpgEveryDay == "YES")
        jpgeveryday->setChecked(true);
}

// ---------------------------------------------------------------- creation

void TPagesDlg::FormCreate()
{
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
    led1->SetColours(Qt::black, QColor(128, 128, 128));
    led2->SetColours(Qt::black, QColor(128, 128, 128));
    // Stays off until timer_goTimer enables it.
    AllZORLfiles1->setEnabled(false);
    ScaleMax = -1;
    settings.programDir = files::CurrentDir();
    settings.distantDir = settings.programDir;

    // The first index is the day, the second the hour plus one, and index 0 holds the captions.
    // Hour 0 therefore stands at 1 and hour 23 at 24.
    for (int d = 1; d <= 31; ++d)
        SetGridCell(d, 0, text::IntToStr(d));
    for (int h = 0; h <= 23; ++h)
        SetGridCell(0, h + 1, text::IntToStr(h));

    pic::Picture& upload = ftp_img->picture();
    upload.brush = pic::kWhite;
    upload.pen = pic::kWhite;
    upload.Rectangle(0, 0, upload.Width(), upload.Height());
    upload.font.colour = pic::kBlack;
    ftp_img->Refresh();

    DrawChartLabels();

    // Serves as the mark for "not filled in": internet_sheetShow compares the name with it,
    // ignoring case, and then keeps the ZORL-file live mode off.
    station.name = "Name";
    for (const char* folder : {"data", "img", "zorl"}) {
        const std::string path = files::CurrentDir() + "/" + folder;
        // A folder that cannot be made ends the creation here. The ini files are then neither
        // written nor read, and only the constructor's site settings step still follows.
        if (!files::DirectoryExists(path) && !files::CreateDir(path))
            throw std::runtime_error(std::string("Unavailable to create /") + folder + "/");
    }
    // Defaults are written only where the file is missing, so existing settings are never
    // replaced. This has to come before the reads below, which then find a file on a first run
    // too.
    if (!files::FileExists(OrvaneIniPath(files::CurrentDir()))) {
        settings.distantDir = settings.programDir;
        WriteDefaultOrvaneIni(settings);
        platform.clock->Sleep(300);
    }
    if (!files::FileExists(ObserverIniPath(files::CurrentDir()))) {
        settings.distantDir = settings.programDir;
        WriteDefaultObserverIni(settings);
        platform.clock->Sleep(300);
    }
    ReadOrvaneIni(settings);
    // A "[Directory]" that names a folder gone since would make every later save of
    // the settings fail; the folder the program started in serves instead.
    if (!files::DirectoryExists(settings.programDir))
        settings.programDir = files::CurrentDir();
    ApplySettingsToControls();
    ReadObserverIni(settings, station);

    // BuildInternetSheet has already ticked no_internet, so applying a stored NoInternet changes
    // no state and its handler does not run. The upload choices are therefore disabled here.
    if (no_internet->isChecked())
        SetUploadChoicesEnabled(false);

    date.TakeDate(platform.clock->Now());

    // The pictures come last, so a missing no_file.png ends the creation only after the settings
    // have been read and the date taken.
    FillBlack(*Image1);
    Image1->LoadPng(settings.programDir + "/no_file.png");
    FillBlack(*Image2);
}

void TPagesDlg::timer_goTimer()
{
    AllZORLfiles1->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ftp_start, jpgeveryday, save_jpg_ftp, Button3, Button4, Button5,
                                                      savezorlbt, ComboBox1, ComboBox2, ComboBox3, ComboBox4,
                                                      StringGrid1, ScrollBar1})
        w->setEnabled(true);
    date.TakeAll(platform.clock->Now());
    // The timer repeats every millisecond, so it is stopped here to make this a single run per
    // start.
    SetTimerEnabled(timer_go, false);
}

void TPagesDlg::no_name_timerTimer()
{
    // Stopped before the box opens: events keep running while it waits, and a 200 ms timer would
    // open more boxes behind it.
    SetTimerEnabled(no_name_timer, false);
    Live1Action->setEnabled(false);
    OpenZORLFile1->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{save_jpg_ftp, Button3, Button4, Button5, savezorlbt, ComboBox1,
                                                      ComboBox2, ComboBox3, ComboBox4, StringGrid1, ScrollBar1})
        w->setEnabled(false);
    ShowBox(dlg::BoxKind::Confirmation, "Confirmation", "Fill OBSERVER form in first please !");
}

// ---------------------------------------------------------------- closing

void TPagesDlg::FormClose()
{
    SaveOrvaneIni(settings);
    SaveObserverIni(settings, station);
}

void TPagesDlg::FormDestroy()
{
    // Repeats the saves of FormClose for a window that is destroyed without having received a
    // close event.
    SaveOrvaneIni(settings);
    SaveObserverIni(settings, station);
}

void TPagesDlg::closeEvent(QCloseEvent* event)
{
    // A settings file that cannot be written is reported; the window closes anyway,
    // so the program can always end.
    Guard([this] { FormClose(); });
    event->accept();
}

void TPagesDlg::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events can arrive again, for example after the window was hidden, so the flag lets the
    // opening sheet's handler run only once here.
    if (!firstShown_) {
        firstShown_ = true;
        SheetChanged(Page_control->currentIndex());
    }
}

void TPagesDlg::SheetChanged(int index)
{
    // Leaving the Observer sheet runs its exit handler before the next sheet's show.
    if (previousSheet_ == 0 && index != 0 && firstShown_)
        Guard([this] { observerpExit(); });
    // Recorded before the show handler runs, so a change of tab made while that handler shows a
    // box starts from the right sheet. Going from 0 to 4 runs observerpExit and then
    // internet_sheetShow; going from 4 to 1 runs TabSheet1Show alone. Each call has a Guard of its
    // own, so a failing exit handler does not cost the next sheet its show handler.
    previousSheet_ = index;
    switch (index) {
    case 0: Guard([this] { observerpShow(); }); break;
    case 1: Guard([this] { TabSheet1Show(); }); break;
    case 2: Guard([this] { tintgridShow(); }); break;
    case 3: Guard([this] { Tarnek_tabShow(); }); break;
    case 4: Guard([this] { internet_sheetShow(); }); break;
    default: break;
    }
}

void TPagesDlg::TabSheet1Show()
{
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
}

void TPagesDlg::Exit1Click()
{
    // Goes through closeEvent, so the menu entry saves the settings just as the title bar button
    // does.
    close();
}

void TPagesDlg::About1Click()
{
    if (!about)
        return;
    // show() alone does not bring a window that is already open but covered to the front, hence
    // the two calls after it.
    about->show();
    about->raise();
    about->activateWindow();
}

// ---------------------------------------------------------------- web links

void TPagesDlg::Quorvale1Click() { OpenAddress(site.networkWebAddress + "/livedata/main.php"); }
// The neighbouring handlers append paths that begin with a slash to this same address, so it is
// expected without one at its end.
void TPagesDlg::NetworkWebSite1Click() { OpenAddress(site.networkWebAddress); }
void TPagesDlg::MeteorMSDSoft1Click() { OpenAddress(site.meteorMsdPage); }
void TPagesDlg::SpectrumLabVendrik1Click() { OpenAddress(site.spectrumLabPage); }
void TPagesDlg::MAnalyzer1Click() { OpenAddress(site.manalyzerPage); }
void TPagesDlg::Tarnek2Click() { OpenAddress(site.networkWebAddress + "/download.php"); }
void TPagesDlg::gmaplabellinkClick() { OpenAddress(site.networkWebAddress + "/livedata/coordinates.php"); }

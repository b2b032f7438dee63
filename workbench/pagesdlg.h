#pragma once
// The workbench's main window. One class; its handler groups live in files of their
// own (pagesdlg_<group>.cpp), each of which also builds its sheet's controls.
#include "platform/platform.h"
#include "workbench/core/analysis.h"
#include "workbench/core/date_working_set.h"
#include "workbench/core/folder_snapshot.h"
#include "workbench/core/frame.h"
#include "workbench/core/live_tarnek.h"
#include "workbench/core/month_table.h"
#include "workbench/core/settings.h"
#include "workbench/core/site_settings.h"
#include "workbench/core/workbench_state.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;
class ClickLabel;
class ComboBox;
class Edit;
class Lamp;
class PictureBox;
class Tabout;

// The first red note under the e-mail edit.
std::string EmailNoteText(const std::string& networkWebAddress);

// The state lives in the WorkbenchState base, one value beside the controls.
class TPagesDlg : public QMainWindow, public workbench_state::WorkbenchState {
public:
    // Runs TPagesDlg.FormCreate; an error in it is shown in the error box and the
    // window is still created.
    explicit TPagesDlg(Platform& platform, QWidget* parent = nullptr);
    ~TPagesDlg() override;

    Platform& platform;
    Tabout* about = nullptr; // set by WorkbenchMain

    // ---- Frame (pagesdlg_startup.cpp)
    QTabWidget* Page_control = nullptr;
    QWidget* observerp = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* tintgrid = nullptr;
    QWidget* Tarnek_tab = nullptr;
    QWidget* internet_sheet = nullptr;
    QProgressBar* processbar = nullptr;
    QMenu* Live1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Live1Action = nullptr;
    QAction* Tarnek1 = nullptr;
    QAction* AllZORLfiles1 = nullptr;
    QAction* MAnalyzerfile1 = nullptr;
    QAction* MSD1 = nullptr;
    QAction* SpectrumLab1 = nullptr;
    QAction* Meteorv801 = nullptr;
    QAction* OpenZORLFile1 = nullptr;
    QMenu* WebLinks1 = nullptr;
    QAction* Quorvale1 = nullptr;
    QAction* NetworkWebSite1 = nullptr;
    QAction* MeteorMSDSoft1 = nullptr;
    QAction* SpectrumLabVendrik1 = nullptr;
    QAction* MAnalyzer1 = nullptr;
    QAction* Tarnek2 = nullptr;
    QAction* About1 = nullptr;

    QTimer* timer_go = nullptr;               // 1 ms, one-shot by its handler
    QTimer* no_name_timer = nullptr;          // 200 ms, one-shot by its handler
    QTimer* Timer_transfer = nullptr;         // 250 ms
    QTimer* Timer_live_tarnek = nullptr;      // 500 ms
    QTimer* timer_update_zorl_live = nullptr; // 1000 ms each
    QTimer* timer_update_manalyzer = nullptr;
    QTimer* Timer_update_msd = nullptr;
    QTimer* Timer_update_spectrum_lab = nullptr;
    QTimer* Timer_update_meteorv8 = nullptr;

    void FormCreate();
    void FormClose();
    void FormDestroy();
    void TabSheet1Show();
    void timer_goTimer();
    void no_name_timerTimer();
    void Exit1Click();
    void About1Click();
    void Quorvale1Click();
    void NetworkWebSite1Click();
    void MeteorMSDSoft1Click();
    void SpectrumLabVendrik1Click();
    void MAnalyzer1Click();
    void Tarnek2Click();
    void gmaplabellinkClick();

    // Mirrors the connection and time-step settings into the radio buttons and the
    // daily-picture switch into its check box (their click handlers run on a change).
    void ApplySettingsToControls();

    // ---- Observer sheet (pagesdlg_observer.cpp)
    void BuildObserverSheet();
    Edit* fname_edit = nullptr;
    Edit* name_edit = nullptr;
    ComboBox* countryselect = nullptr;
    Edit* cityedit = nullptr;
    Edit* long_dedit = nullptr;
    Edit* long_mnedit = nullptr;
    Edit* long_sedit = nullptr;
    QRadioButton* east_rbt = nullptr;
    QRadioButton* west_rbt = nullptr;
    Edit* lat_dedit = nullptr;
    Edit* lat_mnedit = nullptr;
    Edit* lat_sedit = nullptr;
    QRadioButton* north_rbt = nullptr;
    QRadioButton* sud_rbt = nullptr;
    Edit* longmapedit = nullptr;
    Edit* latgmapedit = nullptr;
    Edit* frequencyedit = nullptr;
    Edit* antennaedit = nullptr;
    Edit* azdeg = nullptr;
    Edit* eld = nullptr;
    Edit* preampliedit = nullptr;
    Edit* receiveredit = nullptr;
    Edit* Edit1 = nullptr;
    Edit* computer = nullptr;
    Edit* email_edit = nullptr;
    QPushButton* save_obs = nullptr;
    ClickLabel* gmaplabellink = nullptr;
    PictureBox* Image3 = nullptr;
    QLabel* emailNote = nullptr; // the first red note, naming the network's address
    QPushButton* Button6 = nullptr; // invisible "Clear ZORL"

    void observerpShow();
    void observerpExit();
    void save_obsClick();
    void long_deditExit();
    void lat_deditExit();
    void fname_editChange();
    void name_editChange();
    void longmapeditChange();
    void latgmapeditChange();
    void email_editChange();
    // Signs from the radio buttons, then save, wait and read back.
    void StoreSignsSaveAndReread();

    // ---- ZORL DATA sheet: month table and bulletin (pagesdlg_bulletin.cpp)
    void BuildZorlDataSheet();
    QTableWidget* StringGrid1 = nullptr;
    // Cells by column and row as the grid numbers them (row 0 and column 0 fixed).
    void SetGridCell(int col, int row, const std::string& text);
    std::string GridCell(int col, int row) const;
    ComboBox* ComboBox3 = nullptr;
    ComboBox* ComboBox4 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* zorl_factory = nullptr; // invisible
    QLabel* zorlname = nullptr;          // on the Tintgrid sheet
    // Fills the four month pickers' lists and design texts.
    void FillMonthPickers();
    void zorl_factoryClick();
    void procopenzorlfile(const std::string& path);
    void Button4Click();
    void Button6Click();
    void ComboBox3Change();
    void ComboBox4Change();
    void OpenZORLFile1Click();
    void FindMonthInPath(const std::string& path);
    void RefillGrid();
    // A newly chosen source: SourcePath, a clear, the data mark, DistantFlag, saved.
    void TakeChosenSource(const std::string& path);
    // A source is loaded: the "no data" mark hidden, distantFlag set and saved.
    void SourceChosen();
    // The chosen bulletin's name in zorlname and its month, when its path names one,
    // in the pickers.
    void ShowChosenBulletinMonth();

    // ---- Tintgrid sheet: chart and upload picture (pagesdlg_chart.cpp)
    void BuildTintgridSheet();
    PictureBox* colorimg = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* savezorlbt = nullptr;
    QPushButton* Button5 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    Lamp* led2 = nullptr;
    QLabel* Label11 = nullptr;  // "Please select Month and Year for this ZORL file"
    QLabel* Label20 = nullptr;  // "Live " + ClientAppli
    QLabel* ftp_file = nullptr; // upload sheet: the files ready to upload
    // The fixed labels of the chart drawn at start-up.
    void DrawChartLabels();
    // ScaleMax and ScrollBar1 from the month table; draws nothing and does not run
    // ScrollBar1Change (every caller redraws next).
    void cherchmax();
    void ScrollBar1Change();
    // Redraws the upload picture (with a source loaded) and the chart, then saves
    // the JPEGs (jpg_autoClick).
    void tracer();
    void jpg_autoClick();
    void save_jpg_ftpClick();
    void tintgridShow();
    // Writes the upload picture as JPEG to `path` through tempo.bmp.
    void WriteUploadJpeg(const std::string& path);
    // Writes the month JPEG of mm/yyyy to `path`: the upload picture when it shows
    // that month's table in that month, else the month drawn from its own bulletin
    // (nothing without one), so a month's JPEG never shows another month's data.
    void WriteMonthJpeg(const std::string& path, const std::string& mm, const std::string& yyyy);

    // ---- Tarnek sheet: spectrogram image analysis (pagesdlg_analysis.cpp)
    void BuildTarnekSheet();
    PictureBox* Image1 = nullptr;
    PictureBox* Image2 = nullptr;
    Lamp* led1 = nullptr;
    Edit* Edit_f = nullptr;         // the last image analysed
    QProgressBar* pb1 = nullptr;    // day of the month scan, maximum 30
    QPushButton* Button1 = nullptr; // invisible; live mode calls Button1Click directly
    // Scans the month of MonthScanSource into the day data files; an error passes to
    // the caller.
    void Button1Click();
    analysis::DecodeCache decodeCache; // the images analysed so far, for the next scan

    // ---- Steps every live mode shares (pagesdlg_live_shared.cpp)
    // Puts the Live menu into its live state, naming the source in `caption`.
    void SwitchMenuToLiveMode(const std::string& caption);
    // What every live mode's start shows: Label11 hidden, the first two month pickers
    // disabled, the Live menu in its live state.
    void EnterLiveMode(const std::string& caption);
    struct LiveWindowState;
    // Made when a start is confirmed, before the start changes anything. Unless Keep()
    // is called it puts back, whole, the state, what the window shows and the program
    // folder's files of the months the start may write (`months`), so a start whose
    // first pass raises leaves whatever ran as if it had never been tried.
    class LiveStartRollback {
    public:
        LiveStartRollback(TPagesDlg& f, const std::vector<folder_snapshot::Month>& months);
        ~LiveStartRollback();
        LiveStartRollback(const LiveStartRollback&) = delete;
        LiveStartRollback& operator=(const LiveStartRollback&) = delete;
        void Keep() { keep_ = true; }

    private:
        TPagesDlg& f_;
        std::unique_ptr<LiveWindowState> before_;
        bool keep_ = false;
    };
    // Starts an upload when the live minute and the connection call for one.
    void CheckUploadTrigger();
    void BuildLiveTarnek();
    void Tarnek1Click();
    // The date texts from the clock numbers, shown in the four month pickers.
    void ShowClockMonthInPickers();
    // BulletinFileName and PictureFileName of the month in the date texts.
    void SetMonthFileNames();
    // The clock's month in the date texts and pickers, its file names and SourcePath;
    // SourceLoaded set to 1.
    void TakeClockMonth();
    // Reads SourcePath into the month table, names it in zorlname, and marks the
    // clock's month as processed.
    void ReloadMonthBulletin();
    void ClearImage2();
    // The month of a clock reading as the month's file names write it.
    static folder_snapshot::Month MonthOf(const clk::LocalTime& t);
    QAction* esp = nullptr; // the two menu items of the running mode
    QAction* LiveMode = nullptr;

    // ---- Live recorder mode (pagesdlg_live_tarnek.cpp)
    void Timer_live_tarnekTimer();
    // Sets the date texts, ImageYear, the month's file names, ExpectedImagePath,
    // MonthScanSource and Edit_f to the awaited slot's; gives the awaited minute.
    int32_t ComputeAwaitedSlot();
    // True once per new awaited image that exists.
    bool NewAwaitedImageReady(int32_t awaitedMinute);
    void ProcessNewImage();
    // The first steps of ProcessNewImage, shared with the month change's last-slot
    // pass: the month's analysis, threshold files and JPEG, then the clock's month.
    void AnalyseAwaitedImage();
    void Tarnek_tabShow();

    // ---- Month change (pagesdlg_month.cpp)
    void BuildMonthChange();
    QPushButton* changment_mois = nullptr; // invisible
    void changment_moisClick();

    // ---- Internet FTP Transfer sheet: schedule and upload (pagesdlg_upload.cpp)
    void BuildInternetSheet();
    PictureBox* ftp_img = nullptr;
    QRadioButton* ftp_modem = nullptr;
    QRadioButton* ftp_dsl = nullptr;
    QRadioButton* no_internet = nullptr;
    QRadioButton* ftp_10mn = nullptr;
    QRadioButton* ftp_hourly = nullptr;
    QRadioButton* ftp_daily = nullptr;
    QRadioButton* ftp_12h = nullptr;
    QRadioButton* ftp_6h = nullptr;
    QComboBox* ftp_hour = nullptr;
    QCheckBox* jpgeveryday = nullptr;
    QPushButton* save_jpg_ftp = nullptr;
    QPushButton* ftp_start = nullptr;
    QLabel* ftp_no_live = nullptr; // " No data ! " until a source is loaded
    QWidget* ftp1 = nullptr;       // group boxes: the whole sheet, connection, time step
    QWidget* ftp2 = nullptr;
    QWidget* ftp3 = nullptr;
    QLabel* Label21 = nullptr;     // last transfer
    QLabel* Label16 = nullptr;     // transfers done
    QLabel* transfertaborded = nullptr;
    QProgressBar* ftp_progress = nullptr; // 0..100, +25 per upload step
    QProgressBar* ftp_live_bar = nullptr; // minute of the live ticks, 0..59
    QPushButton* ftp_stop = nullptr;
    void no_internetClick();
    void ftp_modemClick();
    void ftp_dslClick();
    void ftp_dailyClick();
    void ftp_12hClick();
    void ftp_6hClick();
    void ftp_hourlyClick();
    void ftp_10mnClick();
    void ftp_hourChange();
    void jpgeverydayClick();
    void internet_sheetShow();
    void ftp_stopClick();
    // The upload decision: one per firing of Timer_transfer. A firing inside a running
    // count-file or ZORL-file pass waits for its end (DeferredTriggerHour, -Minute).
    void Timer_transferTimer();
    // The upload; an error starting the command-line uploader passes to the caller.
    void ftp_startClick();
    // Switches on the live timer that ClientAppli names (none for the others).
    void StartClientAppliTimer();
    // The end of an upload, done or refused: the tick of the running live mode again;
    // outside live mode none, whatever ClientAppli the settings file gave.
    void ResumeLiveTimer();
    bool UploadSheetInFront() const;
    void SetUploadChoicesEnabled(bool on);
    void SetUploadSheetLocked(bool locked);
    void StepUploadProgress();
    // The picture save, the upload start and the daily JPEG enabled when a source is
    // loaded (the "no data" mark hidden), disabled else; true when there is no data.
    bool NoDataDisablesUpload();
    void TimeStepClicked(settings_files::TimeStep step);
    settings_files::TimeStep CheckedTimeStep() const;

    // ---- Threshold files of the recorder's month (pagesdlg_threshold.cpp)
    void BuildThresholdStep();
    QPushButton* zorlbt_tarnek = nullptr; // invisible, on the upload sheet
    // Before the call CurMonthText and ImageYear name the month to build.
    void zorlbt_tarnekClick();

    // ---- Importers of the outside programs' count files (pagesdlg_importers.cpp)
    void BuildImporters();
    QPushButton* mhdata_factory = nullptr; // the four are invisible
    QPushButton* msd_factory = nullptr;
    QPushButton* spectrum_lab_factory = nullptr;
    QPushButton* meteorv8_factory = nullptr;
    void mhdata_factoryClick();
    void msd_factoryClick();
    void spectrum_lab_factoryClick();
    void meteorv8_factoryClick();

    // ---- Helpers shared by the handler groups (pagesdlg_startup.cpp)
    // Runs a handler that a signal or timer started, showing an exception in the
    // error box.
    void Guard(const std::function<void()>& handler);
    // Lets pending window messages run (timers included).
    void ProcessMessages();
    // Connects a signal to its handler through the guard; the signal's arguments are
    // not passed on.
    template <class Sender, class Signal>
    void OnSignal(Sender* sender, Signal signal, void (TPagesDlg::*handler)())
    {
        connect(sender, signal, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    }
    // Connects a timer to its handler through the guard.
    void OnTimer(QTimer* timer, void (TPagesDlg::*handler)());
    static void SetTimerEnabled(QTimer* timer, bool on);
    // The six live-source timers off (live starts, opening a ZORL file).
    void AllLiveTimersOff();
    // The same but for Timer_update_meteorv8, which the month change and the upload
    // leave running.
    void LiveTimersOffButMeteorV8();
    static bool TimerEnabled(const QTimer* timer);
    void ShowBox(dlg::BoxKind kind, const std::string& title, const std::string& text);

    // ---- Live source starts and their ticks (pagesdlg_live_sources.cpp)
    // Connects the five Live menu starts and their 1000 ms timers.
    void BuildLiveSources();
    void AllZORLfiles1Click();
    void MAnalyzerfile1Click();
    void MSD1Click();
    void SpectrumLab1Click();
    void Meteorv801Click();
    void timer_update_zorl_liveTimer();
    void timer_update_manalyzerTimer();
    void Timer_update_msdTimer();
    void Timer_update_spectrum_labTimer();
    void Timer_update_meteorv8Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildFrame();
    void BuildMenu();
    void BuildTimers();
    void OpenAddress(const std::string& address);
    void SheetChanged(int index);
    int previousSheet_ = 0;
    bool firstShown_ = false;
};

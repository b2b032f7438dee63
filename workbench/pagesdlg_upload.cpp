// Internet FTP Transfer sheet: the upload choices and their saving, the upload
// decision of Timer_transfer, and the upload itself.
#include "workbench/pagesdlg.h"

#include "platform/files.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "workbench/core/ftp_unit.h"
#include "workbench/core/program_folder.h"
#include "workbench/core/upload.h"
#include "workbench/widgets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <initializer_list>

using namespace settings_files;
using namespace startup;
using namespace upload;

namespace {

// Builds the FTP transfer sheet, keeps its choices in the settings and carries out the upload. A
// choice goes into settings at once and is written to the file only while this sheet is in front.
// Timer_transfer decides at each firing whether an upload is due and, if so, starts it through the
// same handler as the Start button. That handler pauses the live timers, locks the sheet, sends
// the month's bulletin and picture by one of two transports, updates the counters and captions,
// then unlocks the sheet and resumes the live timer. Timer_transfer must already exist when the
// sheet is built, because its handler is connected there.
QLabel* MakeLabel(const char* text, QWidget* parent, int x, int y, int w, int h = 18)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    return l;
}

QProgressBar* MakeBar(QWidget* parent, int max, int x, int y, int w)
{
    auto* b = new QProgressBar(parent);
    b->setGeometry(x, y, w, 16);
    b->setRange(0, max);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

} // namespace

// ---------------------------------------------------------------- building

void TPagesDlg::BuildInternetSheet()
{
    auto* box = new QGroupBox("  FTP datas Transfer :  ", internet_sheet);
    box->setGeometry(4, 4, 786, 440);
    // Kept because SetUploadSheetLocked disables this box, and in Qt a disabled parent disables
    // everything inside it.
    ftp1 = box;

    auto* connection = new QGroupBox("  Internet Connection Type  ", box);
    connection->setGeometry(12, 22, 250, 96);
    ftp2 = connection;
    no_internet = new QRadioButton("No Internet Connection", connection);
    no_internet->setGeometry(12, 20, 230, 20);
    ftp_modem = new QRadioButton("Modem non permanent low rate", connection);
    ftp_modem->setGeometry(12, 44, 230, 20);
    ftp_dsl = new QRadioButton("DSL permanent high rate", connection);
    ftp_dsl->setGeometry(12, 68, 230, 20);
    auto* connectionGroup = new QButtonGroup(this);
    for (QRadioButton* b : {no_internet, ftp_modem, ftp_dsl})
        connectionGroup->addButton(b);
    // Ticked before the handlers are connected further down, so the default neither runs a handler
    // nor overwrites a setting. The same holds for ftp_daily below.
    no_internet->setChecked(true);

    // The time steps in two columns and the daily hour beside them, each column as
    // wide as its widest caption, at the platform's spacing.
    auto* step = new QGroupBox("  Time Step to Automatically Transfert  ", box);
    ftp3 = step;
    ftp_daily = new QRadioButton("Daily", step);
    ftp_12h = new QRadioButton("Every 12h", step);
    ftp_6h = new QRadioButton("Every 6h", step);
    ftp_hourly = new QRadioButton("Hourly", step);
    ftp_10mn = new QRadioButton("Every 10mn", step);
    auto* stepGroup = new QButtonGroup(this);
    for (QRadioButton* b : {ftp_daily, ftp_12h, ftp_6h, ftp_hourly, ftp_10mn})
        stepGroup->addButton(b);
    ftp_daily->setChecked(true);
    QLabel* hourLabel = MakeLabel("Hour of File Transfer", step, 0, 20, 0);
    ftp_hour = new QComboBox(step);
    ftp_hour->setEditable(true);
    for (int h = 0; h < 24; ++h)
        ftp_hour->addItem(QString::number(h) + "h");
    ftp_hour->setEditText("0h");
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 2;
    int x = 12;
    const std::initializer_list<std::initializer_list<QWidget*>> columns = {
        {ftp_daily, ftp_12h, ftp_6h}, {ftp_hourly, ftp_10mn}, {hourLabel}};
    // Each column takes the largest size hint among its widgets, and its rows stand at y 20, 44
    // and 68. If the first column needs 80 pixels and the spacing is 8, the second one starts at
    // 12 + 80 + 8 = 100.
    for (const auto& column : columns) {
        int width = 0;
        for (QWidget* w : column)
            width = std::max(width, w->sizeHint().width());
        int y = 20;
        for (QWidget* w : column) {
            w->setGeometry(x, y, width, 20);
            y += 24;
        }
        x += width + spacing;
    }
    // Placed after the loop, since the label's x position is known only once the columns before it
    // have been measured.
    ftp_hour->setGeometry(hourLabel->x(), 42, 70, 22);
    step->setGeometry(272, 22, std::max(320, hourLabel->geometry().right() + 12), 96);
    // right() gives the last pixel inside a rectangle, hence the extra 1. With the minimum width
    // of 320 the box ends at 272 + 320 - 1 = 591, and the buttons start at 591 + 1 + 8 = 600.
    const int buttonsX = step->geometry().right() + 1 + 8;

    ftp_start = new QPushButton("Start", box);
    ftp_start->setGeometry(buttonsX, 40, 72, 28);

    ftp_file = MakeLabel("File ready to Transfer :", box, 40, 126, 700, 20);
    ftp_file->setAutoFillBackground(true);
    ftp_file->setStyleSheet("background-color: yellow;");
    Label21 = MakeLabel("Last transfer :", box, 40, 152, 240);
    Label16 = MakeLabel("Transfer done :  ", box, 300, 152, 200);
    transfertaborded = MakeLabel("Transfer aborted : ", box, 520, 152, 220);
    MakeLabel("Transfer progress", box, 40, 178, 110);
    ftp_progress = MakeBar(box, 100, 150, 179, 220);
    MakeLabel("Live Refresh", box, 420, 178, 80);
    ftp_live_bar = MakeBar(box, 59, 500, 179, 240);

    ftp_img = new PictureBox(700, 220, box);
    ftp_img->move(40, 206);
    // This label is also the sheet's "no data" state: NoDataDisablesUpload and ftp_startClick read
    // whether it is hidden. Hiding or showing it therefore allows or blocks an upload.
    ftp_no_live = new QLabel(" No data ! ", box);
    ftp_no_live->setGeometry(40 + 250, 206 + 80, 200, 60);
    ftp_no_live->setAlignment(Qt::AlignCenter);
    ftp_no_live->setStyleSheet("background-color: red; color: white; font-size: 24pt; font-weight: bold;");

    save_jpg_ftp = new QPushButton("Save  JPG  file Now !", box);
    save_jpg_ftp->setGeometry(buttonsX, 76, 150, 26);
    save_jpg_ftp->setVisible(false);
    jpgeveryday = new QCheckBox("Save JPG every day", box);
    jpgeveryday->setGeometry(buttonsX, 104, 150, 20);
    jpgeveryday->setVisible(false);

    // Stop unlocks the sheet, so it cannot sit inside the group box that the lock
    // disables: it stands on the sheet, beside Start.
    ftp_stop = new QPushButton("Stop", internet_sheet);
    // Its parent is the sheet and not the box, so the box's own position is added to line it up
    // with Start. With Start at x 600 and 72 wide, this gives 4 + 671 + 1 + 6 = 682.
    ftp_stop->setGeometry(box->x() + ftp_start->geometry().right() + 1 + 6, box->y() + 40, 72, 28);
    ftp_stop->setEnabled(false);
    // The button overlaps the group box, so it is raised to stay visible and clickable above it.
    ftp_stop->raise();

    // Radio buttons and the check box run their handler when their state changes,
    // also from code.
    const std::pair<QRadioButton*, void (TPagesDlg::*)()> radios[] = {
        {no_internet, &TPagesDlg::no_internetClick}, {ftp_modem, &TPagesDlg::ftp_modemClick},
        {ftp_dsl, &TPagesDlg::ftp_dslClick},         {ftp_daily, &TPagesDlg::ftp_dailyClick},
        {ftp_12h, &TPagesDlg::ftp_12hClick},         {ftp_6h, &TPagesDlg::ftp_6hClick},
        {ftp_hourly, &TPagesDlg::ftp_hourlyClick},   {ftp_10mn, &TPagesDlg::ftp_10mnClick},
    };
    // A change of choice toggles two buttons, the one losing its tick and the one gaining it, and
    // the checked test lets only the second run its handler. The pointer is copied into h because
    // C++17 does not let a lambda capture a structured binding by name.
    for (const auto& [button, handler] : radios)
        connect(button, &QRadioButton::toggled, this, [this, h = handler](bool checked) {
            if (checked)
                Guard([this, h] { (this->*h)(); });
        });
    OnSignal(jpgeveryday, &QCheckBox::toggled, &TPagesDlg::jpgeverydayClick);
    // Only the user's choice or typing runs the hour's handler, never a text set by code.
    OnSignal(ftp_hour, &QComboBox::activated, &TPagesDlg::ftp_hourChange);
    OnSignal(ftp_hour->lineEdit(), &QLineEdit::textEdited, &TPagesDlg::ftp_hourChange);

    OnSignal(ftp_start, &QPushButton::clicked, &TPagesDlg::ftp_startClick);
    OnSignal(ftp_stop, &QPushButton::clicked, &TPagesDlg::ftp_stopClick);
    OnSignal(save_jpg_ftp, &QPushButton::clicked, &TPagesDlg::save_jpg_ftpClick);
    OnTimer(Timer_transfer, &TPagesDlg::Timer_transferTimer);
}

// ---------------------------------------------------------------- helpers

bool TPagesDlg::UploadSheetInFront() const
{
    // The choice handlers ask this before saving, so that buttons ticked by code while another
    // sheet is in front change the settings in memory but do not write the file.
    return Page_control->currentWidget() == internet_sheet;
}

void TPagesDlg::SetUploadChoicesEnabled(bool on)
{
    // The three connection buttons are left out on purpose of use: after No Internet Connection
    // has disabled the rest, the user can still pick another connection.
    for (QWidget* w : std::initializer_list<QWidget*>{save_jpg_ftp, ftp_start, jpgeveryday, ftp_hour, ftp_daily,
                                                      ftp_hourly, ftp_12h, ftp_6h, ftp_10mn})
        w->setEnabled(on);
}

bool TPagesDlg::NoDataDisablesUpload()
{
    // isHidden() tells only whether the label itself was hidden. isVisible() would also be false
    // whenever another tab is in front, and data would then seem to be present.
    const bool noData = !ftp_no_live->isHidden();
    // Works both ways: with data present the three controls are enabled again. Callers must
    // therefore rule out No Internet Connection first, as internet_sheetShow does.
    for (QWidget* w : std::initializer_list<QWidget*>{save_jpg_ftp, ftp_start, jpgeveryday})
        w->setEnabled(!noData);
    return noData;
}

void TPagesDlg::SetUploadSheetLocked(bool locked)
{
    for (QWidget* w : std::initializer_list<QWidget*>{ftp1, ftp_modem, ftp_dsl, ftp_daily, ftp_6h, ftp_12h, ftp_hour,
                                                      ftp_hourly, ftp_start})
        w->setEnabled(!locked);
    // Stop is the opposite of the other controls, usable only while the sheet is locked.
    ftp_stop->setEnabled(locked);
    // The bar goes back to zero on locking as well as on unlocking, so progress counts from the
    // moment of the lock.
    ftp_progress->setValue(0);
}

void TPagesDlg::StepUploadProgress()
{
    // Four steps fill the bar and further ones leave it at 100. An in-process upload that connects
    // gets there after its first file; the command-line one gets there with the final step after
    // both files.
    ftp_progress->setValue(std::min(100, ftp_progress->value() + 25));
}

void TPagesDlg::StartClientAppliTimer()
{
    QTimer* timer = nullptr;
    // Picks the one timer that belongs to the live source in clientAppli, and None starts nothing.
    // Timer_update_meteorv8 has no case here, which fits the pause before an upload: that pause
    // leaves it running.
    switch (RestartTimerFor(settings.clientAppli)) {
    case LiveTimer::ZorlFileLive: timer = timer_update_zorl_live; break;
    case LiveTimer::MAnalyzer: timer = timer_update_manalyzer; break;
    case LiveTimer::Msd: timer = Timer_update_msd; break;
    case LiveTimer::SpectrumLab: timer = Timer_update_spectrum_lab; break;
    case LiveTimer::Tarnek: timer = Timer_live_tarnek; break;
    case LiveTimer::None: break;
    }
    if (timer)
        SetTimerEnabled(timer, true);
}

void TPagesDlg::ResumeLiveTimer()
{
    // The pause before an upload leaves LiveModeRunning set, so this restarts the ticks only if
    // live mode was on and nobody ended it through AllLiveTimersOff in the meantime.
    if (LiveModeRunning)
        StartClientAppliTimer();
}

// ---------------------------------------------------------------- connection and time step

void TPagesDlg::no_internetClick()
{
    // The setting in memory changes in every case; only the write to the file depends on the sheet
    // being in front. The two handlers below follow the same pattern but enable the upload
    // choices.
    settings.connection = ConnectionType::NoInternet;
    SetUploadChoicesEnabled(false);
    if (UploadSheetInFront())
        SaveOrvaneIni(settings);
}

void TPagesDlg::ftp_modemClick()
{
    settings.connection = ConnectionType::Modem;
    SetUploadChoicesEnabled(true);
    if (UploadSheetInFront())
        SaveOrvaneIni(settings);
}

void TPagesDlg::ftp_dslClick()
{
    settings.connection = ConnectionType::Dsl;
    SetUploadChoicesEnabled(true);
    if (UploadSheetInFront())
        SaveOrvaneIni(settings);
}

void TPagesDlg::TimeStepClicked(TimeStep step)
{
    settings.timeStep = step;
    if (UploadSheetInFront())
        SaveOrvaneIni(settings);
}

void TPagesDlg::ftp_dailyClick() { TimeStepClicked(TimeStep::Daily); }
void TPagesDlg::ftp_12hClick() { TimeStepClicked(TimeStep::Every12h); }
void TPagesDlg::ftp_6hClick() { TimeStepClicked(TimeStep::Every6h); }
void TPagesDlg::ftp_hourlyClick() { TimeStepClicked(TimeStep::Hourly); }
void TPagesDlg::ftp_10mnClick() { TimeStepClicked(TimeStep::Every10Min); }

void TPagesDlg::ftp_hourChange()
{
    // "7h" gives its first character; "12h", a typed 7 and a typed 12 their first two.
    const std::string t = S(ftp_hour->currentText());
    // The cast is needed because isdigit is undefined for a negative char, which a typed accented
    // letter can yield. substr(0, 2) accepts texts shorter than two characters, an empty one
    // included.
    const bool oneDigitHour = t.size() == 2 && !std::isdigit(static_cast<unsigned char>(t[1]));
    settings.dailyTransferHour = text::LenientInt(oneDigitHour ? t.substr(0, 1) : t.substr(0, 2));
    // Kept in memory only: the hour reaches the file with the next save, at the latest when the
    // window closes.
    settings.ftpHourText = t;
}

void TPagesDlg::jpgeverydayClick()
{
    settings.jpgEveryDay = jpgeveryday->isChecked() ? "YES" : "NO";
    if (UploadSheetInFront())
        SaveOrvaneIni(settings);
}

// ---------------------------------------------------------------- showing the sheet

void TPagesDlg::internet_sheetShow()
{
    if (no_internet->isChecked()) {
        SetUploadChoicesEnabled(false);
        SaveOrvaneIni(settings);
    }
    if (settings.jpgEveryDay == "YES")
        jpgeveryday->setChecked(true);
    // Asked only when a connection is chosen, because NoDataDisablesUpload would otherwise enable
    // Start again while No Internet Connection is ticked.
    if (!no_internet->isChecked()) {
        if (NoDataDisablesUpload())
            ShowBox(dlg::BoxKind::Information, "Information", "Please select Live processing or ZORL file to transfer !");
    }
    SaveObserverIni(settings, station);

    // Without a usable name or e-mail address the ZORL-file live mode stays off.
    const std::size_t at = station.email.find('@');
    // At least two characters must stand before the @: "a@x" has it at 1 and is refused, "ab@x"
    // has it at 2 and passes. The npos test is needed besides, since npos is the largest size_t
    // and never below 2. This block only switches things off; a valid entry enables nothing here.
    if (station.fileName.size() < 3 || text::LowerAZ(station.name) == "name" || at == std::string::npos || at < 2) {
        AllZORLfiles1->setEnabled(false);
        SetTimerEnabled(timer_update_zorl_live, false);
    }
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
}

void TPagesDlg::ftp_stopClick()
{
    // Also the way out after an upload that broke off with an error and so never reached its own
    // unlocking. It leaves the live timers as they are.
    SetUploadSheetLocked(false);
}

// ---------------------------------------------------------------- upload decision

TimeStep TPagesDlg::CheckedTimeStep() const
{
    if (ftp_10mn->isChecked())
        return TimeStep::Every10Min;
    if (ftp_hourly->isChecked())
        return TimeStep::Hourly;
    if (ftp_6h->isChecked())
        return TimeStep::Every6h;
    if (ftp_12h->isChecked())
        return TimeStep::Every12h;
    // Daily is the answer for its own button and also the fallback when none of the others is
    // ticked.
    return TimeStep::Daily;
}

void TPagesDlg::Timer_transferTimer()
{
    // Every firing is one decision.
    SetTimerEnabled(Timer_transfer, false);
    if (LiveTickRunning) {
        // Armed by a tick delivered inside a running pass: no upload between the
        // pass's import and its save.
        if (DeferredTriggerMinute < 0) {
            // Only the first postponed moment is kept. If the timer fires at 12:00 during a pass
            // and is put off every 250 ms until 12:01, the decision is still made for 12:00, so a
            // long pass does not miss its slot.
            DeferredTriggerHour = date.CurHour;
            DeferredTriggerMinute = date.CurMin;
        }
        SetTimerEnabled(Timer_transfer, true);
        return;
    }
    int16_t hour = date.CurHour, minute = date.CurMin;
    if (DeferredTriggerMinute >= 0) {
        hour = DeferredTriggerHour;
        minute = DeferredTriggerMinute;
        // Cleared once taken over, so the next firing goes by the current hour and minute again. A
        // negative minute means that nothing is postponed.
        DeferredTriggerHour = DeferredTriggerMinute = -1;
    }
    // The buttons are read and not the setting; whatever is neither No Internet nor Modem counts
    // as DSL.
    const ConnectionType connection = no_internet->isChecked() ? ConnectionType::NoInternet
                                      : ftp_modem->isChecked() ? ConnectionType::Modem
                                                               : ConnectionType::Dsl;
    if (!UploadDue({connection, CheckedTimeStep(), hour, minute, LastSlotHour,
                    settings.dailyTransferHour}))
        return;
    save_jpg_ftpClick();
    ftp_startClick();
}

// ---------------------------------------------------------------- upload

void TPagesDlg::ftp_startClick()
{
    // The live ticks and the decision stay out of the upload, also while its boxes wait.
    LiveTimersOffButMeteorV8();
    SetTimerEnabled(Timer_transfer, false);
    // An upload started by hand thus also drops a postponed decision, which would otherwise be
    // judged later with an old time.
    DeferredTriggerHour = DeferredTriggerMinute = -1;
    // Comes after the timers are stopped, so that handling the pending messages cannot start a
    // live tick or a second upload decision.
    ProcessMessages();
    jpg_autoClick();

    if (!ftp_modem->isChecked() && !ftp_dsl->isChecked()) {
        ShowBox(dlg::BoxKind::Information, "Information", "Please check Internet Connection type ");
        // Each early return has to resume the live timer itself, because the ticks were paused at
        // the top and the normal resumption stands at the very end.
        ResumeLiveTimer();
        return;
    }
    if (!ftp_no_live->isHidden()) {
        ShowBox(dlg::BoxKind::Information, "Information", "Please select Live processing or ZORL file to transfer !");
        ResumeLiveTimer();
        return;
    }
    save_jpg_ftpClick();
    StepUploadProgress();
    SetUploadSheetLocked(true);
    StepUploadProgress();

    // The two lambdas build the paths from the station's file name and the month and year held in
    // date at the moment of the call. Both transports use them, so they agree on which files make
    // up an upload.
    auto setBulletinPath = [&] {
        BulletinUploadPath = program_folder::BulletinPath(
            settings.programDir, program_folder::BulletinFileName(station.fileName, date.CurMonthText, date.CurYearText));
    };
    auto setPicturePath = [&] {
        PictureFileName =
            program_folder::MonthPicturePath(settings.programDir, station.fileName, date.CurMonthText, date.CurYearText);
    };

    // The operating system name alone decides between the client inside the program and the
    // external command-line uploader.
    if (TransportFor(settings.osName) == UploadTransport::InProcess) {
        FtpUnit unit(*platform.ftpClient);
        if (!unit.FtpConnect(*platform.dialogs, site.uploadServerAddress, site.uploadAccountName,
                             site.uploadAccountPassword, 21)) {
            ++TransferAbortCount;
        } else {
            StepUploadProgress();
            unit.FtpChangeDir("");
            StepUploadProgress();
            setBulletinPath();
            ftp_file->setText(Q(BulletinUploadPath));
            const std::string bulletinName = files::ExtractFileName(BulletinUploadPath);
            const bool bulletinSent = unit.FtpSendFile(BulletinUploadPath, bulletinName);
            StepUploadProgress();
            setPicturePath();
            const std::string pictureName = files::ExtractFileName(PictureFileName);
            // The picture is sent even if the bulletin failed, so one bad file does not hold back
            // the other.
            const bool pictureSent = unit.FtpSendFile(PictureFileName, pictureName);
            StepUploadProgress();
            unit.FtpClose();
            // A put that did not go through is an aborted transfer, and its file is not
            // reported as uploaded.
            UploadedBulletinName = bulletinSent ? bulletinName : std::string();
            UploadedPictureName = pictureSent ? pictureName : std::string();
            // One upload adds at most one abort here, whether one file failed or both did.
            if (!bulletinSent || !pictureSent)
                ++TransferAbortCount;
            if (TransferCount <= 1)
                save_obsClick();
        }
    } else if (!CommandLineLoginFits(site)) {
        // Refused as the in-process client refuses such a login: an aborted transfer,
        // nothing started, then the report.
        ++TransferAbortCount;
    } else {
        // An error starting the uploader ends the upload here: the sheet stays locked
        // until Stop, and the paused live ticks stay off.
        StepUploadProgress();
        setBulletinPath();
        UploadedBulletinName = files::ExtractFileName(BulletinUploadPath);
        ftp_file->setText(Q(UploadedBulletinName));
        CommandLineSend(*platform.shell, settings.programDir, "zorl", UploadedBulletinName, site, TransferAbortCount);
        StepUploadProgress();
        setPicturePath();
        UploadedPictureName = files::ExtractFileName(PictureFileName);
        ftp_file->setText(Q(UploadedPictureName));
        // Mirrors the bulletin's call above with the img folder in place of zorl; both hand over
        // the bare file name, with the folder as a separate argument.
        CommandLineSend(*platform.shell, settings.programDir, "img", UploadedPictureName, site, TransferAbortCount);
    }

    StepUploadProgress();
    // The clock is read once, so the stored date, the stored time and the "Last transfer" caption
    // all describe the same instant.
    const clk::LocalTime now = platform.clock->Now();
    date.TakeDate(now);
    date.TakeTime(now);
    Label21->setText(Q(LastTransferText(now)));
    ++TransferCount;
    Label16->setText(Q(TransferDoneText(TransferCount)));
    transfertaborded->setText(Q(TransferAbortedText(TransferAbortCount)));
    ftp_file->setText(Q(FilesUploadedText(UploadedBulletinName, UploadedPictureName)));
    if (TransferCount <= 1)
        save_obsClick();
    SetUploadSheetLocked(false);
    // Stands last, after the captions are set and the sheet is unlocked, so the restarted live
    // ticks find the upload complete.
    ResumeLiveTimer();
}

// Tintgrid sheet: the chart, its pickers and scale; the upload picture and its JPEGs.
#include "workbench/pagesdlg.h"

#include "platform/bmp_io.h"
#include "platform/files.h"
#include "platform/jpeg_io.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/chart.h"
#include "workbench/core/program_folder.h"
#include "workbench/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

using namespace settings_files;
using namespace startup;

void TPagesDlg::BuildTintgridSheet()
{
    colorimg = new PictureBox(chart::kChartWidth, chart::kChartHeight, tintgrid);
    colorimg->move(16, 16);
    ScrollBar1 = new QScrollBar(Qt::Vertical, tintgrid);
    ScrollBar1->setGeometry(16 + chart::kChartWidth + 4, 16, 17, chart::kChartHeight);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setValue(0);
    // Connected after the range and value are set, so building the sheet starts no redraw.
    OnSignal(ScrollBar1, &QScrollBar::valueChanged, &TPagesDlg::ScrollBar1Change);

    Label11 = new QLabel("Please select Month and Year for this ZORL file", tintgrid);
    Label11->setGeometry(440, 16, 330, 20);
    ComboBox1 = new QComboBox(tintgrid);
    ComboBox1->setGeometry(440, 40, 60, 22);
    ComboBox2 = new QComboBox(tintgrid);
    ComboBox2->setGeometry(506, 40, 70, 22);
    savezorlbt = new QPushButton("Save in ZORL File  and  PNG image File", tintgrid);
    savezorlbt->setGeometry(440, 80, 260, 26);
    Button5 = new QPushButton("Clear", tintgrid);
    Button5->setGeometry(440, 116, 80, 26);
    led2 = new Lamp(tintgrid);
    led2->move(440, 160);
    Label20 = new QLabel("Live ", tintgrid);
    Label20->setGeometry(464, 158, 300, 20);
}

void TPagesDlg::DrawChartLabels()
{
    chart::DrawChartLabels(colorimg->picture(), ScaleMax);
    colorimg->Refresh();
}

void TPagesDlg::cherchmax()
{
    // Works out the scale from the table's present content, so it has to follow any change of the
    // table and come before the redraw.
    const chart::ScaleSetting s = chart::cherchmax(monthTable);
    ScaleMax = s.scaleMax;
    // The caller redraws in any case; a second redraw from the position change
    // would only write the same JPEGs again.
    const QSignalBlocker quiet(ScrollBar1);
    // The maximum goes first because a scroll bar clamps its value to its range: with an old
    // maximum of 100, a position of 250 would end up as 100.
    ScrollBar1->setMaximum(s.scrollMaximum);
    ScrollBar1->setValue(s.scrollPosition);
}

void TPagesDlg::ScrollBar1Change()
{
    // The bar's position is itself the scale's top value, and it replaces the one cherchmax chose
    // until the next call of cherchmax.
    ScaleMax = ScrollBar1->value();
    tracer();
}

void TPagesDlg::tracer()
{
    // With any other value the upload picture and UploadPictureMonth stay as last drawn, while the
    // chart below is still redrawn.
    if (SourceLoaded == 1) {
        ftp_file->setText(Q(chart::FtpFileCaption(BulletinFileName, PictureFileName)));
        chart::DrawUploadPicture(ftp_img->picture(), monthTable, station, ScaleMax, date, site.networkWebAddress);
        ftp_img->Refresh();
        // The table belongs to the month in the data sheet's pickers ("Month" after a clear).
        const std::string mm = zorl::SaveMonthText(S(ComboBox3->currentText()));
        const std::string yyyy = S(ComboBox4->currentText());
        const int month = text::LenientInt(mm);
        // Remembers which month the upload picture shows, so WriteMonthJpeg can tell whether it
        // fits the file asked for: "07" and "2012" give "072012". The year is checked by length
        // only, which "Year" passes too, so a cleared sheet has to be told by its month.
        UploadPictureMonth = month >= 1 && month <= 12 && yyyy.size() == 4 ? mm + yyyy : std::string();
    }
    chart::DrawChart(colorimg->picture(), monthTable, ScaleMax);
    colorimg->Refresh();
    // Each redraw ends by writing files, so an extra call of tracer costs disk work as well as
    // drawing.
    jpg_autoClick();
}

void TPagesDlg::WriteUploadJpeg(const std::string& path)
{
    // The bitmap is left on disk here; jpg_autoClick and save_jpg_ftpClick delete it once they are
    // done.
    bmp_io::WriteBmp(ftp_img->picture(), program_folder::TempBitmapPath(settings.programDir));
    jpeg_io::WriteJpeg(ftp_img->picture(), path);
}

void TPagesDlg::WriteMonthJpeg(const std::string& path, const std::string& mm, const std::string& yyyy)
{
    const clk::LocalTime now = platform.clock->Now();
    const bool clockMonth = text::LenientInt(mm) == now.month && text::LenientInt(yyyy) == now.year;
    // A picture whose table names no month (none drawn yet, or a cleared table) is
    // written as it stands.
    if (UploadPictureMonth.empty() || (UploadPictureMonth == mm + yyyy && clockMonth)) {
        WriteUploadJpeg(path);
        return;
    }
    // In the first minutes of a month the awaited slot still names the old one while
    // the sheet already shows the new month: the old month's picture comes from its
    // bulletin.
    pic::Picture own(chart::kUploadWidth, chart::kUploadHeight, pic::kWhite);
    const std::string bulletin =
        program_folder::BulletinPath(settings.programDir, program_folder::BulletinFileName(station.fileName, mm, yyyy));
    // On failure nothing is written, so a JPEG already at this path stays as it was.
    if (!chart::DrawMonthUploadPicture(own, bulletin, mm, yyyy, now, station, site.networkWebAddress))
        return;
    bmp_io::WriteBmp(own, program_folder::TempBitmapPath(settings.programDir));
    jpeg_io::WriteJpeg(own, path);
}

void TPagesDlg::jpg_autoClick()
{
    // Uses the date texts as they stand, before the clock is read below, so a month that has just
    // ended still gets its own file name. PictureFileName holds a full path from here on.
    PictureFileName = program_folder::MonthPicturePath(settings.programDir, station.fileName, date.CurMonthText, date.CurYearText);
    WriteMonthJpeg(PictureFileName, date.CurMonthText, date.CurYearText);

    // The clock's date and time; the date texts keep what they hold.
    const clk::LocalTime now = platform.clock->Now();
    date.TakeDate(now);
    date.TakeTime(now);

    // The daily picture's path replaces the month's in PictureFileName, and save_jpg_ftpClick
    // later picks its file by that name.
    if (chart::DailyPictureMinute(date.CurMin) && jpgeveryday->isChecked()) {
        PictureFileName =
            program_folder::DailyPicturePath(settings.programDir, station.fileName, date.CurYear, date.CurMonth, date.CurDay);
        WriteUploadJpeg(PictureFileName);
        platform.clock->Sleep(100);
    }
    const std::string temp = program_folder::TempBitmapPath(settings.programDir);
    if (files::FileExists(temp))
        files::DeleteFile(temp);
}

void TPagesDlg::save_jpg_ftpClick()
{
    if (!ftp_no_live->isHidden()) {
        ShowBox(dlg::BoxKind::Information, "Information", "Please select Live processing or ZORL file to transfer !");
        return;
    }
    const std::string temp = program_folder::TempBitmapPath(settings.programDir);
    // jpg_autoClick leaves a full path here. It is cut to the bare name before the comparison
    // below, which tells the month's picture from the daily one.
    PictureFileName = files::ExtractFileName(PictureFileName);
    const std::string path = program_folder::ImagePath(settings.programDir, PictureFileName);
    if (PictureFileName == program_folder::PictureFileName(station.fileName, date.CurMonthText, date.CurYearText))
        WriteMonthJpeg(path, date.CurMonthText, date.CurYearText);
    else
        WriteUploadJpeg(path); // the daily JPEG
    platform.clock->Sleep(100);
    if (files::FileExists(temp))
        files::DeleteFile(temp);
}

void TPagesDlg::tintgridShow()
{
    settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
    Label11->setVisible(false);
    // The pickers on this sheet only display the month; it is chosen on the data sheet.
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(false);
    Label20->setText(Q("Live " + settings.clientAppli));
    processbar->setValue(0);
    if (NoDataDisablesUpload())
        ShowBox(dlg::BoxKind::Information, "Information", "Please select Live processing or ZORL file !");
    SaveOrvaneIni(settings);
}

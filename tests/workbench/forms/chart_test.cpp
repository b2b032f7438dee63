/*
 * Checks the chart and the upload picture pixel by pixel, and the JPEG files saved from the
 * latter. The usual path is to fill the table, let cherchmax set the scale and the scroll bar from
 * the highest count, then let tracer draw the chart and save the month JPEG. The upload picture is
 * filled only when a source is loaded. PictureFileName carries the name of the last saved JPEG
 * into the caption of the next redraw, so several tests follow it from step to step.
 */
#include "tests/workbench/forms/workbench_fixture.h"

#include "platform/png_io.h"
#include "workbench/core/chart.h"
#include "workbench/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>

using testing_support::Exists;
using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// Expects well-formed data: the standard libjpeg error handler ends the whole process on a fatal
// error instead of returning.
pic::Picture DecodeJpeg(const std::string& bytes)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    // The library reads straight from this buffer without copying it, so the bytes must live until
    // decoding is finished.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Must come after jpeg_read_header, which fills in the defaults, and before
    // jpeg_start_decompress, which fixes them.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    pic::Picture p(int(cinfo.output_width), int(cinfo.output_height));
    // jpeg_read_scanlines advances output_scanline itself; jpeg_finish_decompress may be called
    // only once every row has been read.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = p.Row(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return p;
}

// Mean absolute difference per channel.
double MeanDifference(const pic::Picture& a, const pic::Picture& b)
{
    double sum = 0;
    // Both pictures must have the same size and must not be empty, as the loop runs by the length
    // of the first; callers assert the JPEG's width and height beforehand.
    for (std::size_t i = 0; i < a.Data().size(); ++i)
        sum += std::abs(int(a.Data()[i]) - int(b.Data()[i]));
    return sum / double(a.Data().size());
}

} // namespace

class ChartForm : public WorkbenchTest {
protected:
    TPagesDlg& Make(const clk::LocalTime& now = {2011, 3, 5, 12, 30, 0, 0})
    {
        // The observer record and the clock are put in place before the form is created, so that
        // it starts with a complete record and the wanted time.
        WriteCompleteObserverIni();
        tp.clock.Set(now);
        TPagesDlg& f = Create(false);
        f.date.TakeAll(now);
        name = f.station.fileName;
        return f;
    }
    std::string Img(const std::string& file) const { return dir.file("img/" + file); }
    std::string name;
};

TEST_F(ChartForm, WithoutASourceOnlyTheChartIsDrawnAndTheMonthJpegComesFromTheBlankPicture)
{
    TPagesDlg& f = Make();
    f.monthTable.Fill(-1);
    f.monthTable.at(5, 2) = 10;
    f.monthTable.at(1, 0) = 0;
    f.cherchmax();
    EXPECT_EQ(f.ScaleMax, 10);
    // The bar's range is twice the highest count, here 2 x 10, which leaves room to raise the
    // scale by hand.
    EXPECT_EQ(f.ScrollBar1->maximum(), 20);
    EXPECT_EQ(f.ScrollBar1->value(), 10);
    f.tracer();

    // Built with the same drawing functions as the form uses, so the comparison tests the order
    // and arguments of the calls; the single pixel below tests the drawing itself.
    pic::Picture expected(chart::kChartWidth, chart::kChartHeight);
    chart::DrawChartLabels(expected, -1);
    chart::DrawChart(expected, f.monthTable, 10);
    EXPECT_EQ(f.colorimg->picture().Data(), expected.Data());
    // Cells are 10 pixels wide and high, starting at (15, 10). Day 5 is 4 cells across and hour 2
    // is 2 cells down, and adding 5 hits the middle. A count equal to the maximum is red.
    EXPECT_EQ(f.colorimg->picture().Pixel(15 + 40 + 5, 10 + 20 + 5), pic::kRed);

    EXPECT_EQ(f.ftp_img->picture().Data(), pic::Picture(chart::kUploadWidth, chart::kUploadHeight).Data());
    EXPECT_EQ(f.ftp_file->text(), "File ready to Transfer :"); // the design caption, untouched
    EXPECT_EQ(f.PictureFileName, dir.path() + "\\img\\" + name + "_032011.jpg");
    const pic::Picture jpeg = DecodeJpeg(ReadAll(Img(name + "_032011.jpg")));
    ASSERT_EQ(jpeg.Width(), 700);
    ASSERT_EQ(jpeg.Height(), 220);
    EXPECT_LT(MeanDifference(jpeg, f.ftp_img->picture()), 0.5);
    EXPECT_FALSE(Exists(dir.file("tempo.bmp")));
}

TEST_F(ChartForm, WithASourceTheUploadPictureShowsThePcsDayAndItsJpegMatches)
{
    TPagesDlg& f = Make();
    f.site.networkWebAddress = "http://obs.example";
    // A table of another month; the histogram still shows row 5, the PC's day.
    f.monthTable.Fill(-1);
    // Day 4 raises the month's maximum to 30, while the histogram of day 5 must scale to that
    // day's own maximum of 24.
    for (int h = 0; h < 24; ++h)
        f.monthTable.at(4, h) = 30;
    f.monthTable.at(5, 2) = 12;
    f.monthTable.at(5, 9) = 24;
    f.date.CurMonthText = "02";
    f.SourceLoaded = 1;
    f.BulletinFileName = name + "_022011zorl.TXT";
    f.PictureFileName = dir.path() + "\\img\\" + name + "_022011.jpg";
    f.cherchmax();
    f.tracer();

    EXPECT_EQ(f.ftp_file->text().toStdString(),
              "Files ready to Upload on ZORL server : " + name + "_022011zorl.TXT and " + name + "_022011.jpg");
    pic::Picture expected(chart::kUploadWidth, chart::kUploadHeight);
    chart::DrawUploadPicture(expected, f.monthTable, f.station, 30, f.date, "http://obs.example");
    EXPECT_EQ(f.ftp_img->picture().Data(), expected.Data());
    const pic::Picture& up = f.ftp_img->picture();
    EXPECT_EQ(up.Pixel(141, 163), pic::kBlue);  // hour 2: 12 of 24 reaches row 162.5 -> 162
    EXPECT_EQ(up.Pixel(141, 161), pic::kWhite);
    EXPECT_EQ(up.Pixel(211, 120), pic::kBlue);  // hour 9 at the maximum
    EXPECT_EQ(up.Pixel(131, 204), pic::kWhite); // hour 1: no data, no bar

    // The month JPEG is named from the date texts and decodes close to the picture.
    const pic::Picture jpeg = DecodeJpeg(ReadAll(Img(name + "_022011.jpg")));
    ASSERT_EQ(jpeg.Width(), 700);
    ASSERT_EQ(jpeg.Height(), 220);
    EXPECT_LT(MeanDifference(jpeg, up), 6.0);
    // Cells are 8 pixels here: day 4 lies 3 cells across and hour 10 lies 10 down. JPEG blurs
    // colours at edges, so the point is taken inside the cell and compared with limits instead of
    // an exact colour.
    const pic::Colour cell = jpeg.Pixel(407 + 8 * 3 + 3, 15 + 8 * 10 + 3); // day 4, red
    EXPECT_GT(cell.r, 200);
    EXPECT_LT(cell.g, 60);
    EXPECT_FALSE(Exists(dir.file("tempo.bmp")));

    // Only when this variable is set are the pictures written out for viewing; the checks do not
    // depend on it.
    if (const char* out = std::getenv("CHART_PNG_DIR")) {
        png_io::WritePng(up, std::string(out) + "/form_upload.png");
        png_io::WritePng(f.colorimg->picture(), std::string(out) + "/form_chart.png");
        png_io::WritePng(jpeg, std::string(out) + "/form_upload_jpeg.png");
    }
}

TEST_F(ChartForm, DailyJpegOnlyInMinutes11To58WithTheSwitchOn)
{
    TPagesDlg& f = Make();
    // The date texts may hold another day than the clock's (a month scan leaves
    // "31"); the daily JPEG is named from the clock, the month JPEG from the texts.
    f.date.CurDayText = "31";
    f.date.CurMonthText = "02";
    // Each limit is tried from both sides, 10 and 11, then 58 and 59; the last case is within the
    // minutes but has the switch off.
    const struct {
        int minute;
        bool on, daily;
    } cases[] = {{10, true, false}, {11, true, true}, {58, true, true}, {59, true, false}, {30, false, false}};
    const std::string month = Img(name + "_022011.jpg");
    const std::string daily = Img(name + "_20110305.jpg");
    for (const auto& c : cases) {
        // Files from the previous case would otherwise satisfy the checks of this one.
        files::DeleteFile(month);
        files::DeleteFile(daily);
        tp.clock.Set({2011, 3, 5, 14, c.minute, 0, 0});
        tp.clock.slept_ms = 0;
        f.jpgeveryday->setChecked(c.on);
        f.jpg_autoClick();
        EXPECT_TRUE(Exists(month)) << c.minute;
        EXPECT_EQ(Exists(daily), c.daily) << c.minute;
        EXPECT_EQ(f.PictureFileName, dir.path() + "\\img\\" + name + (c.daily ? "_20110305.jpg" : "_022011.jpg"))
            << c.minute;
        // The pause of 100 ms belongs to the daily save alone, so its absence also shows that this
        // step was skipped.
        EXPECT_EQ(tp.clock.slept_ms, c.daily ? 100 : 0) << c.minute;
        EXPECT_EQ(f.date.CurMin, c.minute);
        EXPECT_EQ(f.date.CurDayText, "31"); // the texts stay
        EXPECT_FALSE(Exists(dir.file("tempo.bmp")));
    }
}

TEST_F(ChartForm, BareNameSaveRewritesTheLastJpegAndRefusesWithoutData)
{
    TPagesDlg& f = Make({2011, 3, 5, 14, 30, 0, 0});
    f.jpgeveryday->setChecked(true);
    WriteAll(dir.file("tempo.bmp"), "left by the chart PNG save");
    f.jpg_autoClick();
    EXPECT_FALSE(Exists(dir.file("tempo.bmp")));
    const std::string daily = name + "_20110305.jpg";
    ASSERT_TRUE(Exists(Img(daily)));

    // " No data ! " showing: only the box.
    files::DeleteFile(Img(daily));
    f.save_jpg_ftpClick();
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Information);
    EXPECT_EQ(tp.dialogs.boxes[0].text, "Please select Live processing or ZORL file to transfer !");
    EXPECT_FALSE(Exists(Img(daily)));
    EXPECT_EQ(f.PictureFileName, dir.path() + "\\img\\" + daily);

    // The visibility of this label is itself the condition: once it is hidden, the save goes
    // ahead.
    f.ftp_no_live->setVisible(false);
    WriteAll(dir.file("tempo.bmp"), "x");
    tp.clock.slept_ms = 0;
    f.save_jpg_ftpClick();
    EXPECT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(Exists(Img(daily)));
    // The file is written to the picture folder again, but the field now holds the bare name
    // without the folder.
    EXPECT_EQ(f.PictureFileName, daily);
    EXPECT_EQ(tp.clock.slept_ms, 100);
    EXPECT_FALSE(Exists(dir.file("tempo.bmp")));

    // The next redraw's caption names the daily JPEG.
    f.SourceLoaded = 1;
    f.BulletinFileName = name + "_032011zorl.TXT";
    f.tracer();
    EXPECT_EQ(f.ftp_file->text().toStdString(),
              "Files ready to Upload on ZORL server : " + name + "_032011zorl.TXT and " + daily);
}

TEST_F(ChartForm, ScrollBarSetsTheScaleTopAndCherchmaxPutsItBack)
{
    TPagesDlg& f = Make();
    f.monthTable.Fill(-1);
    f.monthTable.at(3, 4) = 1;
    // The range has to grow first, since Qt would cut a value of 150 down to the old maximum.
    f.ScrollBar1->setMaximum(200);
    f.ScrollBar1->setValue(150); // as the user moves it: the chart is redrawn
    EXPECT_EQ(f.ScaleMax, 150);
    EXPECT_EQ(f.colorimg->picture().Pixel(15 + 20 + 5, 10 + 40 + 5), chart::CountColour(1, 150));

    f.ScrollBar1->setValue(0);
    EXPECT_EQ(f.ScaleMax, 0);
    // With a scale top of 0, a count of 1 is drawn as the maximum, while an hour holding -1 stays
    // black.
    EXPECT_EQ(f.colorimg->picture().Pixel(15 + 20 + 5, 10 + 40 + 5), pic::kRed);
    EXPECT_EQ(f.colorimg->picture().Pixel(15 + 5, 10 + 5), pic::kBlack);

    f.ScrollBar1->setValue(150);
    // Changed after the last redraw, so that any drawing done by cherchmax would show up as a
    // difference in the picture. Moving the bar normally redraws the chart, and cherchmax moves it
    // from 150 to 40.
    f.monthTable.at(9, 9) = 40;
    const pic::Picture before = f.colorimg->picture();
    f.cherchmax();
    EXPECT_EQ(f.ScaleMax, 40);
    EXPECT_EQ(f.ScrollBar1->value(), 40);
    EXPECT_EQ(f.ScrollBar1->maximum(), 80);
    EXPECT_EQ(f.colorimg->picture().Data(), before.Data()); // draws nothing itself
}

TEST_F(ChartForm, ShowingTheSheet)
{
    WriteCompleteObserverIni();
    TPagesDlg& f = Create();
    f.settings.clientAppli = "Tarnek";
    f.processbar->setValue(40);
    // Removed so that finding it again below proves that showing the sheet writes the settings.
    files::DeleteFile(dir.file("ORVANE.INI"));
    const std::size_t boxes = tp.dialogs.boxes.size();
    f.Page_control->setCurrentIndex(2);
    EXPECT_TRUE(f.Label11->isHidden());
    EXPECT_FALSE(f.ComboBox1->isEnabled());
    EXPECT_FALSE(f.ComboBox2->isEnabled());
    EXPECT_EQ(f.Label20->text(), "Live Tarnek");
    EXPECT_EQ(f.processbar->value(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{f.save_jpg_ftp, f.ftp_start, f.jpgeveryday})
        EXPECT_FALSE(w->isEnabled());
    ASSERT_EQ(tp.dialogs.boxes.size(), boxes + 1);
    EXPECT_EQ(tp.dialogs.boxes.back().text, "Please select Live processing or ZORL file !");
    EXPECT_TRUE(Exists(dir.file("ORVANE.INI")));

    f.ftp_no_live->setVisible(false);
    // Qt reports a tab change only when the index differs, so the sheet has to be left and entered
    // again to run its handler.
    f.Page_control->setCurrentIndex(1);
    f.Page_control->setCurrentIndex(2);
    for (QWidget* w : std::initializer_list<QWidget*>{f.save_jpg_ftp, f.ftp_start, f.jpgeveryday})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(tp.dialogs.boxes.size(), boxes + 1);
}

TEST_F(ChartForm, AJpegThatCannotBeWrittenEndsTheRedrawAfterTheChart)
{
    TPagesDlg& f = Make();
    f.monthTable.Fill(5);
    f.ScaleMax = 5;
    std::filesystem::remove_all(dir.file("img"));
    // The chart is drawn before the JPEG is saved, so the error leaves a finished chart: day 1,
    // hour 0 is red with 5 of 5.
    EXPECT_THROW(f.tracer(), files::EInOutError);
    EXPECT_EQ(f.colorimg->picture().Pixel(20, 15), pic::kRed);
}

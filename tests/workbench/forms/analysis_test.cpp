/*
 * Runs a month scan over small PNG files written for the purpose and checks what it leaves behind:
 * date texts, progress bars, the red marks on the result strip and one data file per day. Each
 * scan test first makes the image folder, then sets the source path and the starting day, and only
 * then starts the scan. A second scan test puts an unreadable image between two good ones to pin
 * down where the scan stops and how the error travels.
 */
#include "tests/workbench/forms/workbench_fixture.h"

#include "platform/qt/qt_dialogs.h"
#include "workbench/widgets.h"

#include <QProgressBar>
#include <QPushButton>
#include <filesystem>

using testing_support::Exists;
using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// A 629 x 400 black image whose 10 dB row is yellow at the given columns.
void SaveImage(const std::string& path, const std::vector<int>& yellowColumns)
{
    pic::Picture p(629, 400, pic::kBlack);
    for (int x : yellowColumns)
        p.SetPixel(x, 390, pic::kYellow);
    png_io::WritePng(p, path);
}

// Only the bottom row is read, because the marks do not reach the top of the strip: a marked
// column is still black at row 0.
std::vector<int> RedColumns(const pic::Picture& strip)
{
    std::vector<int> xs;
    for (int x = 0; x < strip.Width(); ++x)
        if (strip.Pixel(x, strip.Height() - 1) == pic::kRed)
            xs.push_back(x);
    return xs;
}

class TarnekSheet : public WorkbenchTest {
protected:
    TPagesDlg& Ready()
    {
        TPagesDlg& f = Create(false);
        f.station.fileName = "Obs";
        std::filesystem::create_directory(dir.file("rec"));
        return f;
    }
    std::string Rec(const std::string& name) const { return dir.file("rec/" + name); }
};

} // namespace

TEST_F(TarnekSheet, ControlsOfTheSheet)
{
    TPagesDlg& f = Create(false);
    EXPECT_EQ(f.pb1->maximum(), 30);
    EXPECT_EQ(f.pb1->value(), 0);
    EXPECT_EQ(f.Edit_f->text(), "");
    // isVisibleTo asks whether the button would show if its tab did, so the answer does not depend
    // on which tab is in front.
    EXPECT_FALSE(f.Button1->isVisibleTo(f.Tarnek_tab));
    EXPECT_EQ(f.Image2->picture().Width(), 629);
    EXPECT_EQ(f.Image2->picture().Height(), 6);
}

TEST_F(TarnekSheet, ScanLeavesTheMonthOfTheSourceOnTheSheet)
{
    TPagesDlg& f = Ready();
    SaveImage(Rec("AB2402290000.png"), {20, 21, 600});
    SaveImage(Rec("AB2402290010.PNG"), {30, 40}); // found without regard to case
    SaveImage(Rec("AB2402300000.png"), {50});     // no such day in February: scanned all the same
    // No image of this name is saved; the scan has to start from the path alone.
    f.MonthScanSource = Rec("AB2402291210.PNG");
    f.date.CurDay = 29;
    f.date.CurDayText = "05";
    f.processbar->setValue(75);

    f.Button1Click();
    EXPECT_EQ(f.date.CurDayText, "31");
    EXPECT_EQ(f.date.CurMonthText, "02");
    EXPECT_EQ(f.date.CurYearText, "2024");
    EXPECT_EQ(f.ImageYear, 2024);
    EXPECT_EQ(S(f.Edit_f->text()), Rec("AB2402300000.png"));
    EXPECT_EQ(f.pb1->value(), 30);
    EXPECT_EQ(f.processbar->value(), 0);
    EXPECT_EQ(RedColumns(f.Image2->picture()), (std::vector<int>{30, 40}));
    EXPECT_EQ(f.Image2->picture().Pixel(30, 0), pic::kBlack);
    const std::string day29 = ReadAll(dir.file("data/Obs_feb292024.dat"));
    // Columns 20, 21 and 600 give 2 and 3: three yellow columns, of which 20 and 21 touch and form
    // one run. Columns 30 and 40 lie apart and give 2 and 2. 00:20 has no image, hence the
    // question mark.
    EXPECT_NE(day29.find("\r\n00:00\t2\t0\t0\t3\t0\t0\r\n00:10\t2\t0\t0\t2\t0\t0\r\n00:20\t?"), std::string::npos);
    EXPECT_TRUE(Exists(dir.file("data/Obs_feb302024.dat")));
}

TEST_F(TarnekSheet, DamagedImageReachesTheCaller)
{
    TPagesDlg& f = Ready();
    SaveImage(Rec("AB2402030000.png"), {20});
    WriteAll(Rec("AB2402040000.png"), "damaged");
    SaveImage(Rec("AB2402050000.png"), {20});
    f.MonthScanSource = Rec("AB2402030000.png");
    f.date.CurDay = 3;
    try {
        f.Button1Click();
        ADD_FAILURE() << "no error";
    } catch (const files::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(Rec("AB2402040000.png")), std::string::npos) << e.what();
    }
    // The day text has already moved on to the failing day, while the edit field still names the
    // last image that could be read.
    EXPECT_EQ(f.date.CurDayText, "04");
    EXPECT_EQ(S(f.Edit_f->text()), Rec("AB2402030000.png"));
    EXPECT_EQ(f.processbar->value(), 75);
    EXPECT_EQ(f.pb1->value(), 4);
    EXPECT_EQ(RedColumns(f.Image2->picture()), std::vector<int>{20});
    EXPECT_TRUE(Exists(dir.file("data/Obs_feb032024.dat")));
    EXPECT_FALSE(Exists(dir.file("data/Obs_feb042024.dat")));
    EXPECT_FALSE(Exists(dir.file("data/Obs_feb052024.dat")));

    // A click goes through the guard: the error box shows the message.
    f.Button1->click();
    // One box in total also shows that the direct call above threw without opening any.
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
    EXPECT_NE(tp.dialogs.boxes[0].text.find(Rec("AB2402040000.png")), std::string::npos);
}

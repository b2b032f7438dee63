#include "tests/workbench/forms/workbench_fixture.h"

#include <QProgressBar>
#include <QPushButton>

using testing_support::WriteAll;

class ImportersFormTest : public WorkbenchTest {};

TEST_F(ImportersFormTest, MhdataImportFillsTheCurrentMonthAndResetsTheBar)
{
    TPagesDlg& f = Create(false);
    f.date.CurYear = 2011;
    f.date.CurMonth = 3;
    WriteAll(dir.file("mhdata.DAT"), "2011030517,x,42\r\n2011040517,x,9\r\n");
    f.SourcePath = dir.file("mhdata.DAT");
    f.mhdata_factoryClick();
    EXPECT_EQ(f.monthTable.at(5, 17), 42);
    EXPECT_EQ(f.monthTable.at(5, 16), -1);
    EXPECT_EQ(f.processbar->value(), 0);
}

TEST_F(ImportersFormTest, MsdKeepsTheDay31PathAndSkipsMissingDays)
{
    TPagesDlg& f = Create(false);
    f.date.CurYear = 2005;
    f.date.CurMonth = 3;
    f.settings.distantDir = dir.path();
    WriteAll(dir.file("5-3-5.hor"), "a|1\r\nb|2\r\n");
    f.msd_factoryClick();
    EXPECT_EQ(f.monthTable.at(5, 0), 1);
    EXPECT_EQ(f.monthTable.at(5, 1), 2);
    EXPECT_EQ(f.monthTable.at(6, 0), -1);
    EXPECT_NE(f.SourcePath.find("31-3-5.hor"), std::string::npos);
}

TEST_F(ImportersFormTest, MissingSourceFileEndsTheHandlerWithTheErrorBox)
{
    TPagesDlg& f = Create(false);
    f.SourcePath = dir.file("ZORL-201103.dat");
    f.date.CurYear = 2011;
    f.date.CurMonth = 3;
    tp.dialogs.boxes.clear();
    f.spectrum_lab_factory->click();
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
    EXPECT_EQ(tp.dialogs.boxes[0].text, "No such file or directory.");
    EXPECT_EQ(f.monthTable.at(1, 0), -1);
}

TEST_F(ImportersFormTest, MeteorV8StampOfAnotherMonthOpensNoFile)
{
    TPagesDlg& f = Create(false);
    f.date.CurYear = 2011;
    f.date.CurMonth = 3;
    f.SourcePath = dir.file("missing.sta");
    f.MeteorDayStamp = "05042011";
    tp.dialogs.boxes.clear();
    f.meteorv8_factory->click();
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_EQ(f.monthTable.at(5, 3), -1);
}

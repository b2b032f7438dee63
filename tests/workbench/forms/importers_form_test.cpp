/*
 * Runs the workbench window's month importers on small source files written to the fixture's
 * temporary folder, then looks at the cells of monthTable, the progress bar and the message boxes
 * the fixture recorded. A test sets the date and the source path or folder before it starts an
 * importer, as these decide which month is wanted and where it is read. A cell of -1 is an hour
 * without a count. The last test shows the window and counts the bar's repaints.
 */
#include "tests/workbench/forms/workbench_fixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QEvent>

using testing_support::WriteAll;

class ImportersFormTest : public WorkbenchTest {};

TEST_F(ImportersFormTest, MhdataImportFillsTheCurrentMonthAndResetsTheBar)
{
    TPagesDlg& f = Create(false);
    f.date.CurYear = 2011;
    f.date.CurMonth = 3;
    // The second line has the same day and hour in April; were its month not checked, 9 would
    // replace the 42 at day 5, hour 17.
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
    // The name is day-month-year without leading zeros, and the line number gives the hour: the
    // first line is hour 0, the second hour 1.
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
    // Cleared so that the size checked below counts only what the click brings up.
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
    // The stamp is day, month, year: 5 April against the March set above. The source file is
    // missing, so trying to open it would leave an error box.
    f.MeteorDayStamp = "05042011";
    tp.dialogs.boxes.clear();
    f.meteorv8_factory->click();
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_EQ(f.monthTable.at(5, 3), -1);
}

// With the window shown the bar keeps every position the import steps it to, but is
// repainted at most every 50 ms while the lines are read, and shows the last position
// once the message loop runs.
TEST_F(ImportersFormTest, ShownBarRepaintsAtMostEvery50msAndShowsTheLastPosition)
{
    TPagesDlg& f = Create(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.processbar->isVisible());
    f.date.CurYear = 2011;
    f.date.CurMonth = 3;
    std::string log;
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h)
            log += "201103" + std::string(d < 10 ? "0" : "") + std::to_string(d) + (h < 10 ? "0" : "") +
                   std::to_string(h) + ",x," + std::to_string(d + h) + "\r\n";
    WriteAll(dir.file("mhdata.DAT"), log);
    f.SourcePath = dir.file("mhdata.DAT");

    struct PaintCount : QObject {
        int paints = 0;
        std::vector<int> positions; // every position the importer set
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            // Returning false passes the event on, so the bar still paints while it is counted.
            return false;
        }
    } count;
    f.processbar->installEventFilter(&count);
    QObject::connect(f.processbar, &QProgressBar::valueChanged, &count,
                     [&count](int v) { count.positions.push_back(v); });
    QElapsedTimer clock;
    clock.start();
    f.mhdata_factoryClick();
    const qint64 ms = clock.elapsed();
    const int paintsDuring = count.paints;
    f.processbar->removeEventFilter(&count);

    // 744 lines: 25, 50, 75, 0 over and over; the last line's step leaves 0 already.
    ASSERT_EQ(count.positions.size(), 744u);
    EXPECT_EQ(count.positions[0], 25);
    EXPECT_EQ(count.positions[2], 75);
    EXPECT_EQ(f.processbar->value(), 0);
    EXPECT_EQ(f.monthTable.at(31, 23), 54);
    // With 120 ms elapsed the limit is 120 / 50 + 2 = 4 repaints.
    EXPECT_LE(paintsDuring, ms / 50 + 2) << ms << " ms";

    f.processbar->installEventFilter(&count);
    count.paints = 0;
    QCoreApplication::processEvents();
    EXPECT_GE(count.paints, 1); // the last position is painted
    f.processbar->removeEventFilter(&count);
}

#include "tests/workbench/forms/workbench_fixture.h"

#include "workbench/core/bulletin.h"
#include "workbench/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <unistd.h>

using namespace month_table;
using namespace settings_files;

using testing_support::Exists;
using testing_support::ReadAll;
using testing_support::WriteAll;

class BulletinFormTest : public WorkbenchTest {
protected:
    // The user picks `text` in a picker: the choice runs its change handler.
    static void Pick(QComboBox* box, const QString& text)
    {
        box->setCurrentIndex(box->findText(text));
        // Qt emits activated only when a user makes the choice, not for setCurrentIndex, so the
        // signal is raised by hand.
        box->activated(box->currentIndex());
    }

    // A bulletin of one month with day 3, hour 5 holding `count`.
    std::string WriteBulletinFile(const std::string& name, const std::string& month, int count)
    {
        MonthTable t;
        // A new table holds 0 in its cells, which is a real count; -1 stands for an hour without
        // data.
        t.Fill(-1);
        t.at(3, 5) = count;
        StationRecord r;
        const std::string path = dir.file(name);
        zorl::WriteBulletin(path, month, t, r);
        return path;
    }
};

TEST_F(BulletinFormTest, PickersNameTheFilesAndTheTitle)
{
    TPagesDlg& f = Create();
    EXPECT_EQ(f.ComboBox3->currentText(), "Month");
    EXPECT_EQ(f.ComboBox2->currentText(), "Year");
    ASSERT_EQ(f.ComboBox4->count(), 30);
    EXPECT_EQ(f.ComboBox4->itemText(29), "2019");
    Pick(f.ComboBox4, "2019");
    Pick(f.ComboBox3, "3");
    // ComboBox1 takes the month padded to two digits, \"3\" becoming \"03\", and that form goes
    // into the file names; ComboBox3 keeps the text as picked.
    EXPECT_EQ(f.ComboBox1->currentText(), "03");
    EXPECT_EQ(f.ComboBox2->currentText(), "2019");
    EXPECT_EQ(f.ComboBox3->currentText(), "3");
    EXPECT_EQ(f.zorlname->text(), "NAME_032019zorl.TXT");

    f.zorl_factoryClick();
    EXPECT_TRUE(Exists(dir.file("img/NAME_032019.png")));
    EXPECT_TRUE(Exists(dir.file("tempo.bmp")));
    const std::string bulletin = ReadAll(dir.file("zorl/NAME_032019zorl.TXT"));
    ASSERT_FALSE(bulletin.empty());
    EXPECT_EQ(bulletin.substr(0, 9), "mar| 00h|");
    // Nothing was loaded or cleared: every cell holds 0.
    EXPECT_NE(bulletin.find("\r\n 01| 0  | 0  |"), std::string::npos);
    EXPECT_EQ(f.processbar->value(), 0);
    const pic::Picture png = png_io::ReadPng(dir.file("img/NAME_032019.png"));
    EXPECT_EQ(png.Width(), 371);
    EXPECT_EQ(png.Height(), 251);
}

TEST_F(BulletinFormTest, TypedPickersNameTheFilesAsTheyShow)
{
    TPagesDlg& f = Create();
    // The incomplete record's timer would disable the pickers in the middle.
    f.no_name_timer->stop();
    f.Page_control->setCurrentIndex(1);
    Activate();
    // The year list runs from 1990 to 2019. \"201\" is therefore completed to 2010, its first
    // match, while 2031 matches nothing and stays as typed. The last key varies because both
    // leaving the field and pressing Return must settle the year.
    const struct {
        const char* month;
        const char* year;
        Qt::Key last;
        const char* shownYear;
        const char* bulletin;
    } cases[] = {
        // "199" shows "1990", the first year of the list, and names the files so.
        {"3", "199", Qt::Key_Tab, "1990", "NAME_031990zorl.TXT"},
        {"3", "2005", Qt::Key_Return, "2005", "NAME_032005zorl.TXT"},
        {"11", "201", Qt::Key_Tab, "2010", "NAME_112010zorl.TXT"},
        {"11", "2031", Qt::Key_Tab, "2031", "NAME_112031zorl.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        TypeInto(f.ComboBox3, c.month, Qt::Key_Tab);
        TypeInto(f.ComboBox4, c.year, c.last);
        EXPECT_EQ(f.ComboBox4->currentText(), c.shownYear);
        EXPECT_EQ(f.ComboBox2->currentText(), c.shownYear);
        EXPECT_EQ(f.zorlname->text(), c.bulletin);
        f.zorl_factoryClick();
        // Checked again after the save, which must not fall back to the text as it was typed.
        EXPECT_EQ(f.zorlname->text(), c.bulletin);
        EXPECT_TRUE(Exists(dir.file("zorl/") + c.bulletin));
    }
}

TEST_F(BulletinFormTest, GridShowsEveryCountWholeAndFillsTheSheet)
{
    TPagesDlg& f = Create();
    f.procopenzorlfile(WriteBulletinFile("NAME_062024zorl.TXT", "06", 9999));
    f.Page_control->setCurrentIndex(1);
    QTableWidget* g = f.StringGrid1;
    // The base class pointer is needed to compile: QTableView makes the size hint functions
    // protected, while QAbstractItemView has them public.
    const QAbstractItemView* view = g; // the cells' own measure of their texts
    ASSERT_EQ(f.GridCell(3, 6), "9999");
    ASSERT_EQ(f.GridCell(31, 24), "-1");
    // Column 0 and row 0 are headers, so 31 days and 24 hours make 32 columns and 25 rows.
    for (int c = 0; c < 32; ++c)
        EXPECT_LE(view->sizeHintForColumn(c), g->columnWidth(c)) << "column " << c;
    for (int r = 0; r < 25; ++r)
        EXPECT_LE(view->sizeHintForRow(r), g->rowHeight(r)) << "row " << r;

    // The 4-digit cell scrolled into view lies whole inside the viewport.
    const QModelIndex cell = g->model()->index(6, 3);
    // The model index takes the row first and GridCell the column first: index(6, 3) is
    // GridCell(3, 6), day 3 at hour 5.
    g->scrollTo(cell);
    const QRect shown = g->visualRect(cell);
    EXPECT_TRUE(g->viewport()->rect().contains(shown));
    EXPECT_GE(shown.width(), g->fontMetrics().horizontalAdvance("9999"));

    // All 25 rows in view; across, a scroll bar only because 32 columns need more
    // than the sheet's width.
    EXPECT_FALSE(g->verticalScrollBar()->isVisible());
    EXPECT_LE(g->verticalHeader()->length(), g->viewport()->height());
    // The two sides must agree, so a bar that shows without need fails just like one that is
    // missing.
    EXPECT_EQ(g->horizontalScrollBar()->isVisible(), g->horizontalHeader()->length() > g->viewport()->width());
    // The grid takes the sheet but for its margins and the row of pickers below it.
    const QWidget* sheet = f.TabSheet1;
    EXPECT_GE(g->width(), sheet->width() - 8);
    EXPECT_GE(g->geometry().bottom(), f.ComboBox3->y() - 12);
    EXPECT_GE(f.ComboBox3->geometry().bottom(), sheet->height() - 12);
}

namespace {

// The text a user sees at a point of the grid's cells: that of the cell drawn there by
// whichever view lies on top.
std::string TextSeenAt(const QTableWidget* g, QPoint inCells)
{
    const QPoint p = g->viewport()->mapTo(g, inCells);
    QWidget* seen = g->childAt(p);
    for (QWidget* w = seen; w; w = w->parentWidget())
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->viewport() == seen)
            return view->indexAt(seen->mapFrom(g, p)).data().toString().toStdString();
    return "(no cell)";
}

} // namespace

// Scrolled across to day 31 (and down to hour 23 where the rows do not all fit), the
// day row and the hour column still stand at the top and at the left, each day over
// its counts and each hour beside them.
TEST_F(BulletinFormTest, DayRowAndHourColumnStayInViewAtDay31)
{
    MonthTable t;
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h <= 23; ++h)
            t.at(d, h) = 100 * d + h;
    StationRecord r;
    const std::string path = dir.file("NAME_012024zorl.TXT");
    zorl::WriteBulletin(path, "01", t, r);
    const QFont font = QApplication::font();
    const struct {
        const char* what;
        int pointSize; // 0: the desktop's font
    } cases[] = {{"all rows in view", 0}, {"a large font: the rows scroll too", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pointSize) {
            QFont large = font;
            large.setPointSize(c.pointSize);
            QApplication::setFont(large);
        }
        TPagesDlg& f = Create();
        f.no_name_timer->stop();
        f.procopenzorlfile(path);
        f.Page_control->setCurrentIndex(1);
        QTableWidget* g = f.StringGrid1;
        ASSERT_TRUE(g->horizontalScrollBar()->isVisible());
        ASSERT_EQ(g->verticalScrollBar()->isVisible(), c.pointSize != 0);

        // The user clicks day 1, hour 0 and goes to the last cell with Ctrl+End.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(g->currentColumn(), 31);
        ASSERT_EQ(g->currentRow(), 24);
        const QRect cells = g->viewport()->rect();
        const QRect last = g->visualRect(g->currentIndex());
        EXPECT_TRUE(cells.contains(last));
        EXPECT_EQ(TextSeenAt(g, last.center()), "3123");
        EXPECT_EQ(TextSeenAt(g, {2, 2}), "");

        int hours = 0, days = 0;
        for (int r = 1; r <= 24; ++r) {
            const int y = g->visualRect(g->model()->index(r, 31)).center().y();
            if (y < g->rowHeight(0) || y >= cells.height())
                continue; // under the day row or out of view
            EXPECT_EQ(TextSeenAt(g, {2, y}), std::to_string(r - 1));
            EXPECT_EQ(TextSeenAt(g, {last.center().x(), y}), std::to_string(3100 + r - 1));
            ++hours;
        }
        for (int col = 1; col <= 31; ++col) {
            const int x = g->visualRect(g->model()->index(24, col)).center().x();
            if (x < g->columnWidth(0) || x >= cells.width())
                continue; // under the hour column or out of view
            EXPECT_EQ(TextSeenAt(g, {x, 2}), std::to_string(col));
            ++days;
        }
        EXPECT_GE(hours, c.pointSize ? 5 : 24);
        EXPECT_GE(days, 5);

        // Back to day 1 and hour 0 by arrow keys: each cell gone to shows clear of
        // the fixed ones.
        for (auto [key, steps] : {std::pair{Qt::Key_Left, 30}, std::pair{Qt::Key_Up, 23}})
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(g, key);
                const QRect now = g->visualRect(g->currentIndex());
                EXPECT_EQ(TextSeenAt(g, now.center()),
                          std::to_string(100 * g->currentColumn() + g->currentRow() - 1));
                EXPECT_EQ(TextSeenAt(g, {2, now.center().y()}), std::to_string(g->currentRow() - 1));
                EXPECT_EQ(TextSeenAt(g, {now.center().x(), 2}), std::to_string(g->currentColumn()));
            }
        EXPECT_EQ(g->currentColumn(), 1);
        EXPECT_EQ(g->currentRow(), 1);
        form.reset();
        QApplication::setFont(font);
    }
}

TEST_F(BulletinFormTest, ErrorBoxShowsThePathWithThisPlatformsSeparator)
{
    TPagesDlg& f = Create();
    f.no_name_timer->stop();
    // Without the picture folder the chart's PNG cannot be written.
    ASSERT_EQ(::rmdir(dir.file("img").c_str()), 0);
    // Drops whatever boxes creating the form brought up, so that the count below belongs to the
    // button alone.
    tp.dialogs.boxes.clear();
    f.Button3->click();
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    const std::string text = tp.dialogs.boxes[0].text;
    // The form keeps picture paths with backslashes, as PictureFileName shows in other tests; the
    // message must have them turned into slashes.
    EXPECT_NE(text.find(dir.path() + "/img/NAME_"), std::string::npos) << text;
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
}

TEST_F(BulletinFormTest, ClearKeepsTheGridHeaders)
{
    TPagesDlg& f = Create();
    f.SetGridCell(4, 6, "17");
    f.ComboBox3->setEditText("5");
    f.Button4Click();
    // Clearing blanks the grid cell but puts -1 in the table. After a bulletin is read, the same
    // missing hour shows as \"-1\" in the grid.
    EXPECT_EQ(f.GridCell(4, 6), "");
    EXPECT_EQ(f.GridCell(4, 0), "4");
    EXPECT_EQ(f.GridCell(0, 6), "5");
    EXPECT_EQ(f.ComboBox3->currentText(), "Month");
    EXPECT_EQ(f.monthTable.at(4, 5), -1);
    EXPECT_EQ(f.monthTable.at(31, 23), -1);
}

TEST_F(BulletinFormTest, CancellingTheOpenDialogChangesOnlyBarAndTab)
{
    TPagesDlg& f = Create();
    f.processbar->setValue(40);
    // A copy, not a reference, or the comparison below would hold whatever the handler did.
    const MonthTable before = f.monthTable;
    f.OpenZORLFile1Click();
    ASSERT_EQ(tp.dialogs.openCalls.size(), 1u);
    EXPECT_EQ(tp.dialogs.openCalls[0].filter, "ZORL files (*.TXT)|*.TXT");
    EXPECT_EQ(tp.dialogs.openCalls[0].initialDir, dir.path());
    EXPECT_EQ(f.processbar->value(), 0);
    EXPECT_EQ(f.Page_control->currentIndex(), 2);
    EXPECT_EQ(f.monthTable, before);
    EXPECT_EQ(f.settings.clientAppli, " ");
    EXPECT_TRUE(f.ftp_no_live->isVisibleTo(f.internet_sheet));
}

TEST_F(BulletinFormTest, OpeningABulletinOfTheCurrentMonthMarksTheSourceLoaded)
{
    // Month and year must equal those in the file name, 05 and 2019, for the source to count as
    // loaded.
    tp.clock.Set({2019, 5, 20, 10, 0, 0, 0});
    files::CreateDir(dir.file("src"));
    const std::string path = WriteBulletinFile("src/Obs_052019zorl.TXT", "05", 42);
    TPagesDlg& f = Create();
    // Started here so that the test can see the opening of a file stop it.
    f.Timer_live_tarnek->start();
    tp.dialogs.openAnswers.push_back(path);
    f.OpenZORLFile1Click();
    EXPECT_FALSE(f.Timer_live_tarnek->isActive());
    EXPECT_EQ(f.settings.clientAppli, "ZORL FILE");
    EXPECT_EQ(f.settings.distantDir, dir.file("src"));
    EXPECT_TRUE(f.settings.distantFlag);
    EXPECT_EQ(f.SourceLoaded, 1);
    EXPECT_EQ(f.ComboBox3->currentText(), "05");
    EXPECT_EQ(f.ComboBox4->currentText(), "2019");
    EXPECT_EQ(f.zorlname->text(), "Obs_052019zorl.TXT");
    // zorlname shows the file that was opened, but BulletinFileName is built from the station's
    // own name with the month and year of that file.
    EXPECT_EQ(f.BulletinFileName, "NAME_052019zorl.TXT");
    // The redraw after reading saved the month JPEG under that name.
    EXPECT_EQ(f.PictureFileName, dir.path() + "\\img\\NAME_052019.jpg");
    EXPECT_TRUE(Exists(dir.file("img/NAME_052019.jpg")));
    EXPECT_EQ(f.monthTable.at(3, 5), 42);
    EXPECT_EQ(f.monthTable.at(3, 4), -1);
    EXPECT_EQ(f.GridCell(3, 6), "42");
    EXPECT_EQ(f.GridCell(3, 5), "-1");
    EXPECT_FALSE(f.ftp_no_live->isVisibleTo(f.internet_sheet));
    // The settings reach the INI file during the opening itself, with no separate save.
    EXPECT_NE(ReadAll(dir.file("ORVANE.INI")).find("[Distant]\r\nTRUE\r\n"), std::string::npos);
    EXPECT_EQ(f.Page_control->currentIndex(), 2);
}

TEST_F(BulletinFormTest, OpeningABulletinOfAnotherMonthLeavesTheSourceUnloaded)
{
    // One month later than the file: the table is still filled, but no source is marked and no
    // bulletin name is set.
    tp.clock.Set({2019, 6, 20, 10, 0, 0, 0});
    const std::string path = WriteBulletinFile("Obs_052019zorl.TXT", "05", 7);
    TPagesDlg& f = Create();
    tp.dialogs.openAnswers.push_back(path);
    f.OpenZORLFile1Click();
    EXPECT_EQ(f.SourceLoaded, 0);
    EXPECT_EQ(f.BulletinFileName, "");
    EXPECT_EQ(f.monthTable.at(3, 5), 7);
}

TEST_F(BulletinFormTest, PathWithoutMonthGroupKeepsThePickersAndStillReads)
{
    // The name has no underscore followed by month and year, so there is nothing to set the
    // pickers from, and they keep their captions.
    const std::string path = WriteBulletinFile("plain.TXT", "05", 9);
    TPagesDlg& f = Create();
    tp.dialogs.openAnswers.push_back(path);
    f.OpenZORLFile1Click();
    EXPECT_EQ(f.ComboBox3->currentText(), "Month");
    EXPECT_EQ(f.ComboBox2->currentText(), "Year");
    EXPECT_EQ(f.monthTable.at(3, 5), 9);
}

TEST_F(BulletinFormTest, OpeningAMissingFileFailsBeforeChangingTheTable)
{
    TPagesDlg& f = Create();
    // A marker value: it would be lost if the table were reset before the file was found to be
    // missing.
    f.monthTable.at(1, 1) = 5;
    EXPECT_THROW(f.procopenzorlfile(dir.file("none.TXT")), files::EInOutError);
    EXPECT_EQ(f.monthTable.at(1, 1), 5);
}

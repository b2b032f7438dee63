// ZORL DATA sheet: the month table's grid, the month pickers, saving and reading the
// ZORL bulletin.
#include "workbench/pagesdlg.h"

#include "platform/bmp_io.h"
#include "platform/files.h"
#include "platform/png_io.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/program_folder.h"
#include "workbench/widgets.h"

#include <QAction>
#include <QBoxLayout>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

using namespace month_table;
using namespace settings_files;

namespace {

// Width and height of a grid cell that shows each of `texts` whole, with the grid line.
QSize GridCellExtent(const QTableWidget* grid, std::initializer_list<const char*> texts)
{
    // The option is filled as the view fills it for a text-only cell, so the style's answer
    // includes its own padding and follows the grid's font.
    QStyleOptionViewItem opt;
    opt.initFrom(grid);
    opt.font = grid->font();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QSize extent;
    for (const char* t : texts) {
        opt.text = t;
        // Width and height grow separately, so the widest text sets the width and the tallest the
        // height, whichever texts they are.
        extent = extent.expandedTo(grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), grid));
    }
    const int line = grid->showGrid() ? 1 : 0;
    return extent + QSize(line, line);
}

// A picker's text read leniently, "0" put in front below 10 (3 gives 03, "Month" 00).
std::string PickerDigits(const std::string& s)
{
    const int32_t n = text::LenientInt(s);
    return n < 10 ? "0" + text::IntToStr(n) : text::IntToStr(n);
}

} // namespace

void TPagesDlg::BuildZorlDataSheet()
{
    // 32 columns by 25 rows; row 0 and column 0 are the fixed cells, in view however
    // the grid is scrolled. The grid fills the sheet above the pickers; a cell is
    // never narrower than its widest text, so a scroll bar appears only where the
    // sheet cannot show all cells.
    StringGrid1 = new FixedCellsGrid(25, 32, TabSheet1);
    // The headers only carry the section sizes. The day and hour labels are ordinary cells in row
    // 0 and column 0, written by RefillGrid.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    const QSize cell = GridCellExtent(StringGrid1, {"9999", "-1"});
    // Stretch shares out the sheet's space among the sections, and the minimum size stops it from
    // squeezing a cell below its text.
    for (QHeaderView* h : {StringGrid1->horizontalHeader(), StringGrid1->verticalHeader()}) {
        const int extent = h->orientation() == Qt::Horizontal ? cell.width() : cell.height();
        h->setMinimumSectionSize(extent);
        h->setDefaultSectionSize(extent);
        h->setSectionResizeMode(QHeaderView::Stretch);
    }

    auto* caption = new QLabel("Please select Month and Year for this ZORL file", TabSheet1);
    caption->setObjectName("Label13");
    ComboBox3 = new ComboBox(TabSheet1);
    ComboBox4 = new ComboBox(TabSheet1);
    Button3 = new QPushButton("Save in ZORL File", TabSheet1);
    Button4 = new QPushButton("Clear", TabSheet1);
    Button3->setMinimumWidth(std::max(140, Button3->sizeHint().width()));
    Button4->setMinimumWidth(std::max(80, Button4->sizeHint().width()));
    auto* sheet = new QVBoxLayout(TabSheet1);
    sheet->setContentsMargins(4, 4, 4, 4);
    sheet->addWidget(StringGrid1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(ComboBox3);
    row->addWidget(ComboBox4);
    row->addSpacing(8);
    row->addWidget(Button3);
    row->addWidget(Button4);
    row->addStretch(1);
    sheet->addLayout(row);
    // Never shown: it only gives the save handler a second button to hang on, next to Button3.
    zorl_factory = new QPushButton("zorl_factory", TabSheet1);
    zorl_factory->setVisible(false);

    // The bulletin's name stands on the Tintgrid sheet, after its caption.
    auto* label12 = new QLabel("The Name of this ZORL file is :", tintgrid);
    label12->setObjectName("Label12");
    label12->setGeometry(440, 200, 200, 20);
    zorlname = new QLabel(tintgrid);
    zorlname->setGeometry(440, 222, 330, 20);
    zorlname->setStyleSheet("background-color: yellow;");

    for (QPushButton* b : {Button3, zorl_factory})
        OnSignal(b, &QPushButton::clicked, &TPagesDlg::zorl_factoryClick);
    OnSignal(Button4, &QPushButton::clicked, &TPagesDlg::Button4Click);
    OnSignal(OpenZORLFile1, &QAction::triggered, &TPagesDlg::OpenZORLFile1Click);
}

// Needs ComboBox3 and ComboBox4, so BuildZorlDataSheet has to run first. The months are listed
// without a leading zero; ComboBox3Change adds it.
void TPagesDlg::FillMonthPickers()
{
    QStringList months, years;
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m);
    for (int y = 1990; y <= 2019; ++y)
        years << QString::number(y);
    for (QComboBox* c : std::initializer_list<QComboBox*>{ComboBox1, ComboBox3}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(months);
        // Set after addItems, because filling an empty combo box selects its first entry and would
        // leave "1" in the edit field.
        c->setEditText("Month");
    }
    for (QComboBox* c : std::initializer_list<QComboBox*>{ComboBox2, ComboBox4}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(years);
        c->setEditText("Year");
    }
    // Wide enough for the design texts as well as the listed ones; the Tintgrid
    // copies side by side at the platform's spacing.
    const int monthWidth = ComboWidthFor(ComboBox3, months + QStringList{"Month"});
    const int yearWidth = ComboWidthFor(ComboBox4, years + QStringList{"Year"});
    ComboBox3->setMinimumWidth(monthWidth);
    ComboBox4->setMinimumWidth(yearWidth);
    ComboBox1->resize(monthWidth, ComboBox1->height());
    // QRect::right() is x + width - 1, hence the + 1: a box at x 10, 60 wide, has right() 69, and
    // the spacing starts at 70.
    ComboBox2->setGeometry(ComboBox1->geometry().right() + 1 + style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing),
                           ComboBox1->y(), yearWidth, ComboBox2->height());
    // Only the two pickers of this sheet get a change handler here. They drive ComboBox1 and
    // ComboBox2, not the other way round.
    ComboBox3->onChange = [this] { Guard([this] { ComboBox3Change(); }); };
    ComboBox4->onChange = [this] { Guard([this] { ComboBox4Change(); }); };
    OnSignal(savezorlbt, &QPushButton::clicked, &TPagesDlg::zorl_factoryClick);
    OnSignal(Button5, &QPushButton::clicked, &TPagesDlg::Button4Click);
    OnSignal(Button6, &QPushButton::clicked, &TPagesDlg::Button6Click);
}

// Arguments are column then row, while the table widget takes row then column. A cell's item is
// made at its first write and then belongs to the grid; later writes change only its text. Cells
// of row 0 and column 0 are enabled but neither selectable nor editable.
void TPagesDlg::SetGridCell(int col, int row, const std::string& text)
{
    QTableWidgetItem* item = StringGrid1->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        if (row == 0 || col == 0) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(QColor(212, 208, 200));
        }
        StringGrid1->setItem(row, col, item);
    }
    item->setText(Q(text));
}

// A cell never written reads as an empty text, so the whole grid can be read before it is first
// filled.
std::string TPagesDlg::GridCell(int col, int row) const
{
    const QTableWidgetItem* item = StringGrid1->item(row, col);
    return item ? S(item->text()) : std::string();
}

// ---------------------------------------------------------------- save

void TPagesDlg::zorl_factoryClick()
{
    // Pending events run before the pickers are read, so the names below use the pickers as those
    // events left them. A live tick can also be delivered here.
    ProcessMessages();
    // The month saved under is the one in the pickers, not the clock's. Live passes therefore call
    // ShowClockMonthInPickers before they call this handler.
    const std::string month = zorl::SaveMonthText(S(ComboBox3->currentText()));
    const std::string year = S(ComboBox4->currentText());
    BulletinFileName = program_folder::BulletinFileName(station.fileName, month, year);

    // The chart picture first, so a failed save leaves the old bulletin as it was.
    bmp_io::WriteBmp(colorimg->picture(), program_folder::TempBitmapPath(settings.programDir));
    png_io::WritePng(colorimg->picture(), program_folder::ChartPath(settings.programDir, station.fileName, month, year));

    zorlname->setText(Q(BulletinFileName));
    // The counts come from monthTable, not from the texts in the grid.
    zorl::WriteBulletin(program_folder::BulletinPath(settings.programDir, BulletinFileName), month, monthTable, station);
    processbar->setValue(0);
}

// ---------------------------------------------------------------- read

void TPagesDlg::RefillGrid()
{
    // Day d stands in column d and hour h in row h + 1, as row 0 holds the days: day 5, hour 13 is
    // column 5, row 14. An hour without data shows the stored kNoData number here, whereas
    // Button4Click leaves the cell blank.
    for (int d = 1; d <= 31; ++d)
        SetGridCell(d, 0, text::IntToStr(d));
    for (int h = 0; h <= 23; ++h)
        SetGridCell(0, h + 1, text::IntToStr(h));
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h <= 23; ++h)
            SetGridCell(d, h + 1, text::IntToStr(monthTable.at(d, h)));
}

void TPagesDlg::procopenzorlfile(const std::string& path)
{
    // The table is read first because the three calls after it work on the new month. SourcePath
    // and BulletinFileName are left alone; callers set them.
    zorl::ReadBulletin(path, monthTable);
    RefillGrid();
    cherchmax();
    tracer();
}

// ---------------------------------------------------------------- clear and pickers

void TPagesDlg::Button4Click()
{
    // Clears what is shown and held in memory. BulletinFileName and SourcePath keep their values,
    // and no file is written.
    zorlname->setText("");
    ComboBox1->setEditText("Month");
    ComboBox3->setEditText("Month");
    ComboBox2->setEditText("Year");
    ComboBox4->setEditText("Year");
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h <= 23; ++h) {
            SetGridCell(d, h + 1, "");
            // Grid and table are emptied together, so that the tracer call below and a later save
            // find no counts of the old month.
            monthTable.at(d, h) = MonthTable::kNoData;
        }
    tracer();
}

void TPagesDlg::Button6Click()
{
    Button4Click();
}

void TPagesDlg::ComboBox3Change()
{
    // Picking 3 and 2015 puts "03" and "2015" in the Tintgrid copies; a year still reading "Year"
    // gives "00". ComboBox3 and ComboBox4 keep the text as typed, so nothing is rewritten under
    // the user's cursor.
    const std::string month = PickerDigits(S(ComboBox3->currentText()));
    const std::string year = PickerDigits(S(ComboBox4->currentText()));
    ComboBox1->setEditText(Q(month));
    ComboBox2->setEditText(Q(year));
    BulletinFileName = program_folder::BulletinFileName(station.fileName, month, year);
    zorlname->setText(Q(BulletinFileName));
}

void TPagesDlg::ComboBox4Change()
{
    // Both parts go into the file name, so a change of either picker reads both again.
    ComboBox3Change();
}

void TPagesDlg::FindMonthInPath(const std::string& path)
{
    // When the path holds no month, all four pickers keep their texts, so callers reset them
    // beforehand.
    if (const auto found = zorl::FindMonthInPath(path)) {
        ComboBox1->setEditText(Q(found->month));
        ComboBox3->setEditText(Q(found->month));
        ComboBox2->setEditText(Q(found->year));
        ComboBox4->setEditText(Q(found->year));
    }
}

// ---------------------------------------------------------------- open

void TPagesDlg::TakeChosenSource(const std::string& path)
{
    SourcePath = path;
    // This empties the pickers and the name label, so whatever is to be shown of the new source
    // must be set after this method returns.
    Button6Click();
    SourceChosen();
}

void TPagesDlg::SourceChosen()
{
    ftp_no_live->setVisible(false);
    settings.distantFlag = true;
    // Writes the settings out, so a start has to set clientAppli and distantDir before it calls
    // TakeChosenSource.
    SaveOrvaneIni(settings);
}

void TPagesDlg::ShowChosenBulletinMonth()
{
    zorlname->setText(Q(text::Trim(files::ExtractFileName(SourcePath))));
    ComboBox1->setEditText("Month");
    ComboBox2->setEditText("Year");
    FindMonthInPath(SourcePath);
}

void TPagesDlg::OpenZORLFile1Click()
{
    const auto chosen = platform.dialogs->OpenFile("ZORL files (*.TXT)|*.TXT", settings.distantDir);
    if (chosen) {
        // Stopped before anything changes, so that no tick of a running live mode loads its own
        // month over the chosen file.
        AllLiveTimersOff();
        settings.clientAppli = "ZORL FILE";
        settings.distantDir = files::CurrentDir();
        SaveOrvaneIni(settings);
        TakeChosenSource(*chosen);
        // Has to follow TakeChosenSource, which has just cleared the pickers and the label that
        // this fills from the path.
        ShowChosenBulletinMonth();
        date.TakeAll(platform.clock->Now());
        // A text comparison, so "3" would not match "03". Only a bulletin of the clock's month
        // takes over the current month's file names; an older one is just displayed.
        if (S(ComboBox1->currentText()) == date.CurMonthText && S(ComboBox2->currentText()) == date.CurYearText) {
            SourceLoaded = 1;
            SetMonthFileNames();
        }
        procopenzorlfile(SourcePath);
    }
    processbar->setValue(0);
    // Reached after a cancelled dialog too, which changes nothing else but the progress bar.
    Page_control->setCurrentIndex(2);
}

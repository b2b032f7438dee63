#include "workbench/widgets.h"

#include "platform/png_io.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QWheelEvent>
#include <algorithm>

PictureBox::PictureBox(int width, int height, QWidget* parent)
    : QWidget(parent), picture_(width, height, pic::kWhite)
{
    setFixedSize(width, height);
}

void PictureBox::SetPicture(pic::Picture p)
{
    picture_ = std::move(p);
    update();
}

void PictureBox::LoadPng(const std::string& path)
{
    SetPicture(png_io::ReadPng(path));
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.ToQImage());
}

void PictureBox::mousePressEvent(QMouseEvent*)
{
    if (onClick)
        onClick();
}

Lamp::Lamp(QWidget* parent) : QWidget(parent)
{
    setFixedSize(17, 17);
}

void Lamp::SetColours(const QColor& pen, const QColor& brush)
{
    pen_ = pen;
    brush_ = brush;
    update();
}

void Lamp::SetBrush(const QColor& brush)
{
    brush_ = brush;
    update();
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen_);
    p.setBrush(brush_);
    p.drawEllipse(rect().adjusted(0, 0, -1, -1));
}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mousePressEvent(QMouseEvent*)
{
    if (onClick)
        onClick();
}

Edit::Edit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (onChange)
            onChange();
    });
}

void Edit::keyPressEvent(QKeyEvent* e)
{
    const QString typed = e->text();
    if (longest_ > 0 && !typed.isEmpty() && typed.at(0).isPrint() &&
        text().size() - selectedText().size() + typed.size() > longest_)
        return;
    QLineEdit::keyPressEvent(e);
}

void Edit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Only a move of the focus to another control leaves the edit: another window
    // taking it (a message box, another program) or a popup opening does not.
    if (onExit && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        onExit();
}

int ComboWidthFor(const QComboBox* box, const QStringList& texts)
{
    const QFontMetrics fm = box->fontMetrics();
    int widest = 0;
    for (const QString& t : texts)
        widest = std::max(widest, fm.horizontalAdvance(t));
    // A line edit keeps 2 pixels on either side of its text and 1 for the cursor.
    constexpr int kEditMargins = 2 * 2 + 1;
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    return box->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(widest + kEditMargins, fm.height()), box)
        .width();
}

namespace {

// Events through which the user changes a box's text; code changes it outside them.
bool IsUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

// The box's edit: counts the user's input events that reach it directly (mouse,
// context-menu paste, drops); keys reach it through the box.
class ComboBox::UserEdit : public QLineEdit {
public:
    UserEdit(ComboBox* box) : QLineEdit(box), box_(box) {}

protected:
    bool event(QEvent* e) override
    {
        const bool user = IsUserInput(e->type());
        box_->userInput_ += user;
        const bool handled = QLineEdit::event(e);
        box_->userInput_ -= user;
        return handled;
    }

private:
    ComboBox* box_;
};

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setLineEdit(new UserEdit(this));
    setInsertPolicy(QComboBox::NoInsert);
    // The inline completion puts the completed text in the edit while the key is
    // handled; a pick from the list changes it outside any event of the box.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (userInput_ > 0)
            TextChanged();
    });
    connect(this, &QComboBox::activated, this, [this] { TextChanged(); });
}

bool ComboBox::event(QEvent* e)
{
    const bool user = IsUserInput(e->type());
    userInput_ += user;
    const bool handled = QComboBox::event(e);
    userInput_ -= user;
    return handled;
}

void ComboBox::TextChanged()
{
    if (onChange)
        onChange();
}

namespace {

// Watches one bar's paints: whether it holds a position not painted yet, and since when.
class BarPaintWatch : public QObject {
public:
    explicit BarPaintWatch(QProgressBar* bar) : QObject(bar)
    {
        setObjectName(kName);
        bar->installEventFilter(this);
    }
    static BarPaintWatch* Of(QProgressBar* bar)
    {
        if (QObject* w = bar->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
            return static_cast<BarPaintWatch*>(w);
        return new BarPaintWatch(bar);
    }
    bool unpainted = false;
    QElapsedTimer since; // the first unpainted position

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            unpainted = false;
        return false;
    }

private:
    static constexpr const char* kName = "progressPaintWatch";
};

} // namespace

void SetProgress(QProgressBar* bar, int position)
{
    constexpr qint64 kRepaintMs = 50;
    BarPaintWatch* w = BarPaintWatch::Of(bar);
    if (w->unpainted && w->since.elapsed() >= kRepaintMs) {
        bar->setValue(position); // paints at once
        w->unpainted = false;
        return;
    }
    if (!w->unpainted) {
        w->unpainted = true;
        w->since.start();
    }
    // The position without the bar's immediate repaint; enabling updates again asks
    // the message loop for one.
    bar->setUpdatesEnabled(false);
    bar->setValue(position);
    bar->setUpdatesEnabled(true);
}

FixedCellsGrid::FixedCellsGrid(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    column_ = FixedView(false, true);
    row_ = FixedView(true, false);
    corner_ = FixedView(true, true);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, row_->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, column_->verticalScrollBar(), &QScrollBar::setValue);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()})
        connect(h, &QHeaderView::sectionResized, this, [this] { Follow(); });
    Follow();
}

// A view of the grid's own cells that shows only its fixed row, its fixed column or
// the cell where they meet; it takes no focus, selects nothing and passes the wheel
// on to the grid.
QTableView* FixedCellsGrid::FixedView(bool onlyRow0, bool onlyColumn0)
{
    auto* v = new QTableView(this);
    v->setModel(model());
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    for (QHeaderView* h : {v->horizontalHeader(), v->verticalHeader()}) {
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    v->setFrameShape(QFrame::NoFrame);
    v->setFocusPolicy(Qt::NoFocus);
    v->setSelectionMode(NoSelection);
    v->setEditTriggers(NoEditTriggers);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 1; onlyRow0 && r < rowCount(); ++r)
        v->setRowHidden(r, true);
    for (int c = 1; onlyColumn0 && c < columnCount(); ++c)
        v->setColumnHidden(c, true);
    v->viewport()->installEventFilter(this);
    return v;
}

void FixedCellsGrid::Follow()
{
    if (!corner_) // still being built
        return;
    for (QTableView* v : {column_, row_, corner_}) {
        for (int c = 0; c < columnCount(); ++c)
            v->horizontalHeader()->resizeSection(c, columnWidth(c));
        for (int r = 0; r < rowCount(); ++r)
            v->verticalHeader()->resizeSection(r, rowHeight(r));
    }
    row_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    column_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    const QRect cells = viewport()->geometry();
    const int width = std::min(columnWidth(0), cells.width());
    const int height = std::min(rowHeight(0), cells.height());
    column_->setGeometry(cells.x(), cells.y(), width, cells.height());
    row_->setGeometry(cells.x(), cells.y(), cells.width(), height);
    corner_->setGeometry(cells.x(), cells.y(), width, height);
    for (QTableView* v : {column_, row_, corner_})
        v->raise();
}

void FixedCellsGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A cell past the fixed ones is moved out from under them, a column or row at a
    // time (the grid scrolls by cells).
    if (index.column() > 0)
        for (QScrollBar* b = horizontalScrollBar(); b->value() > 0 && visualRect(index).left() < columnWidth(0);)
            b->setValue(b->value() - 1);
    if (index.row() > 0)
        for (QScrollBar* b = verticalScrollBar(); b->value() > 0 && visualRect(index).top() < rowHeight(0);)
            b->setValue(b->value() - 1);
}

void FixedCellsGrid::resizeEvent(QResizeEvent* e)
{
    QTableWidget::resizeEvent(e);
    Follow();
}

void FixedCellsGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    Follow();
}

bool FixedCellsGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Wheel)
        for (QTableView* v : {column_, row_, corner_})
            if (v && watched == v->viewport()) {
                wheelEvent(static_cast<QWheelEvent*>(e));
                return true;
            }
    return QTableWidget::eventFilter(watched, e);
}

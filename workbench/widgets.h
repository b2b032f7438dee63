#pragma once
// Small widgets of the workbench's forms. They only show what the core drew or hand
// the user's actions to the form's handlers.
#include "platform/picture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <string>

class QProgressBar;
class QTableView;

// A picture control: holds a picture that handlers draw on, and shows it.
class PictureBox : public QWidget {
public:
    PictureBox(int width, int height, QWidget* parent = nullptr);
    pic::Picture& picture() { return picture_; }
    // Replaces the picture (its size follows the new one) and repaints.
    void SetPicture(pic::Picture p);
    // Loads a PNG into the picture; raises files::EInOutError naming the file.
    void LoadPng(const std::string& path);
    // Repaint after drawing.
    void Refresh() { update(); }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    pic::Picture picture_;
};

// A circle shape with an outline and a fill colour.
class Lamp : public QWidget {
public:
    explicit Lamp(QWidget* parent = nullptr);
    void SetColours(const QColor& pen, const QColor& brush);
    void SetBrush(const QColor& brush);
    QColor Brush() const { return brush_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor pen_ = Qt::black, brush_ = Qt::white;
};

// A label that runs onClick when clicked.
class ClickLabel : public QLabel {
public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent*) override;
};

// A single-line edit whose change handler runs when its text changes, by the user
// or by code, and only then; onExit runs when the focus leaves it. The longest input
// limits typing only; text set by code is not cut.
class Edit : public QLineEdit {
public:
    explicit Edit(QWidget* parent = nullptr);
    void SetLongestInput(int n) { longest_ = n; }
    std::function<void()> onChange;
    std::function<void()> onExit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int longest_ = 0;
};

// The width at which `box` shows the widest of `texts` whole in its edit field.
int ComboWidthFor(const QComboBox* box, const QStringList& texts);

// An editable combo box whose change handler runs whenever the user changes the text
// it shows, whatever the way: typing, the inline completion of a typed prefix, picking
// from the list, arrow keys or the wheel, Enter or leaving it. Text set by code runs
// nothing. So the handler always sees the text the box shows.
class ComboBox : public QComboBox {
public:
    explicit ComboBox(QWidget* parent = nullptr);
    std::function<void()> onChange;

protected:
    bool event(QEvent* e) override;

private:
    class UserEdit;
    friend class UserEdit;
    // Depth of the user's input events being handled by the box or its edit.
    int userInput_ = 0;
    void TextChanged();
};

// Sets a progress bar's position at once (value() reads it back), but repaints the
// bar at most every 50 ms while a loop steps it: a repaint on every step costs the
// importers and the month scan many times their work. A position not painted at once
// is painted by the next pass of the message loop, so the last one always shows.
void SetProgress(QProgressBar* bar, int position);

// A string grid with one fixed row and one fixed column (row 0 and column 0): they
// stay in view while the grid scrolls, the row moving across with the columns and the
// column up and down with the rows. Cells keep their numbering; views of the same
// cells lie over the grid's own fixed ones, and a cell scrolled to is shown clear of
// them.
class FixedCellsGrid : public QTableWidget {
public:
    FixedCellsGrid(int rows, int columns, QWidget* parent = nullptr);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QTableView* FixedView(bool onlyRow0, bool onlyColumn0);
    // The fixed views' cell sizes, scroll positions and places follow the grid's.
    void Follow();

    QTableView* column_ = nullptr;
    QTableView* row_ = nullptr;
    QTableView* corner_ = nullptr;
};

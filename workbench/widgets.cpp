#include "workbench/widgets.h"

#include "platform/png_io.h"

#include <QKeyEvent>
#include <QPainter>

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

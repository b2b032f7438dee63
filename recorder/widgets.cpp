#include "recorder/widgets.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <charconv>

PictureView::PictureView(const pic::Picture& picture, QWidget* parent) : QWidget(parent), picture_(picture)
{
}

void PictureView::paintEvent(QPaintEvent*)
{
    if (picture_.Width() == 0 || picture_.Height() == 0)
        return;
    // A view on the picture's own pixels, valid for this paint only.
    const QImage view(picture_.Data().data(), picture_.Width(), picture_.Height(), picture_.Width() * 3,
                      QImage::Format_RGB888);
    QPainter(this).drawImage(0, 0, view);
}

SpinEdit::SpinEdit(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent)
{
    // Plain ASCII decimals, as Create.txt holds them and Value() reads them, whatever
    // digits the user's locale would show.
    setLocale(QLocale::c());
    setRange(minimum, maximum);
    setValue(value);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { editing_ = hasFocus(); });
}

void SpinEdit::EndEditing()
{
    if (!editing_)
        return;
    editing_ = false;
    if (onEditingEnd)
        onEditingEnd();
}

void SpinEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        EndEditing();
    QSpinBox::keyPressEvent(e);
}

void SpinEdit::focusOutEvent(QFocusEvent* e)
{
    EndEditing();
    QSpinBox::focusOutEvent(e);
}

void SpinEdit::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    editing_ = false;
}

int32_t SpinEdit::Value() const
{
    // The text as a whole must be a decimal number; anything else reads as the minimum.
    const std::string t = cleanText().trimmed().toStdString();
    int32_t v = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (t.empty() || ec != std::errc() || end != last)
        return minimum();
    return v;
}

#pragma once
// Small widgets of the recorder's window. They only show what the core drew or hold
// what the user typed.
#include "platform/picture.h"

#include <QSpinBox>
#include <QWidget>
#include <cstdint>
#include <functional>

// Shows a picture that the buffer handler draws on; the picture stays the caller's,
// so drawing never copies it. Call update() after drawing.
class PictureView : public QWidget {
public:
    PictureView(const pic::Picture& picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const pic::Picture& picture_;
};

// A spin edit. Its value is the number its text holds, which may lie outside the
// range while the user types, or the minimum when the text is not a number; a value
// written to it is clamped to the range first.
//
// While the user edits it (it has the focus and its text was typed in), code leaves
// its text alone: see Editing. Editing ends with Enter, Tab or the loss of the focus;
// onEditingEnd then runs, before the box tidies its text itself. A step by the arrows
// is no editing.
class SpinEdit : public QSpinBox {
public:
    SpinEdit(int minimum, int maximum, int value, QWidget* parent = nullptr);
    int32_t Value() const;
    void SetValue(int32_t v) { setValue(v); }
    bool Editing() const { return editing_; }
    std::function<void()> onEditingEnd;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void stepBy(int steps) override;

private:
    void EndEditing();
    bool editing_ = false;
};

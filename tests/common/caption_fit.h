/*
 * Walks the widgets below a root and measures the visible ones from their geometry and style.
 * CaptionProblems passes over the inner parts of compound controls, then tests a widget twice: its
 * own text against its own size, and the strip its caption takes against its siblings. The second
 * test rests on CaptionWidth, where 0 means there is nothing to test. Findings are collected as
 * text, with Name identifying the widgets in them.
 */
#pragma once
// What a user sees of a form's captions: every label, button, radio button, check box
// and combo box shows its whole text, no control reaches past its parent's edge, and a
// caption keeps the style's usual spacing from the controls beside it. Gives one line per problem, empty when all fit.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <string>
#include <vector>

namespace testing_support {

namespace caption_fit {

inline std::string Name(const QWidget* w)
{
    // Widgets of other kinds leave this empty and are reported with empty quotes after their name.
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    // Without an object name the class name stands in, so an unnamed label reading Hz is reported
    // as QLabel "Hz".
    const QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
    return (name + " \"" + text + "\"").toStdString();
}

// Parts of compound controls, which their owner lays out.
inline bool InsideCompound(const QWidget* w, const QWidget* root)
{
    // The walk starts at the parent, so a combo box itself is still checked while a line edit
    // inside it is not. It stops before root, whose own kind does not matter.
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

// Width the caption's text takes from the widget's left edge; 0 for no caption.
inline int CaptionWidth(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        // Wrapped text has no single line width, and text that is not left-aligned does not start
        // at the left edge, so neither can be measured from there.
        if (l->text().isEmpty() || l->wordWrap() || !(l->alignment() & Qt::AlignLeft))
            return 0;
        return l->sizeHint().width();
    }
    if (qobject_cast<const QPushButton*>(w))
        return 0; // the text is centred in the button
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().isEmpty() ? 0 : b->sizeHint().width();
    return 0;
}

} // namespace caption_fit

inline std::vector<std::string> CaptionProblems(const QWidget* root)
{
    using namespace caption_fit;
    std::vector<std::string> problems;
    const int spacing = root->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    const auto widgets = root->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        // isVisibleTo asks whether the widget would show if root were shown, so a form that is not
        // on screen can be checked too.
        if (!w->isVisibleTo(root) || InsideCompound(w, root))
            continue;
        const QFontMetrics fm = w->fontMetrics();
        auto problem = [&](const std::string& what) { problems.push_back(Name(w) + ": " + what); };
        // Geometry is in the parent's coordinates, as is its rect: in a parent 100 wide, a control
        // at x 90 with width 20 reaches 109 and is reported.
        if (!w->parentWidget()->rect().contains(w->geometry()))
            problem("cut by the edge of its parent");

        if (auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty()) {
            if (l->wordWrap() ? l->heightForWidth(l->width()) > l->height() : l->sizeHint().width() > l->width())
                problem(l->wordWrap() ? "text higher than its label" : "text wider than its label");
            else if (!l->wordWrap() && l->sizeHint().height() > l->height())
                problem("text higher than its label");
        } else if (auto* p = qobject_cast<const QPushButton*>(w); p && !p->text().isEmpty()) {
            // Push buttons need their own case ahead of the general one, since they are abstract
            // buttons too; the room needed is worked out from text, margin and frame instead of
            // the size hint.
            const int need = fm.horizontalAdvance(p->text()) + w->style()->pixelMetric(QStyle::PM_ButtonMargin) +
                             2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            if (need > p->width())
                problem("text wider than its button");
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) {
            if (b->sizeHint().width() > b->width())
                problem("text wider than its button");
        } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
            // The current text is added to the items because an editable box can hold text that is
            // none of them.
            QStringList texts{c->currentText()};
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
            for (const QString& t : texts) {
                // A box 124 wide without a line edit leaves 100 pixels for text. The first text
                // that is too wide ends the loop, so a box gives one such line at most.
                const int field = c->lineEdit() ? c->lineEdit()->width() - 5 : c->width() - 24;
                if (fm.horizontalAdvance(t) > field) {
                    problem(("\"" + t + "\" wider than the box's field").toStdString());
                    break;
                }
            }
        }

        const int caption = CaptionWidth(w);
        if (caption == 0)
            continue;
        // With x 10, width 80, a caption of 50 and spacing 6 the strip covers 10 to 65, so a
        // sibling starting at 66 passes and one at 65 is reported. The unused rest of a wide label
        // does not count.
        const QRect taken(w->x(), w->y(), std::min(caption, w->width()) + spacing, w->height());
        for (const QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == w || !other->isVisibleTo(root))
                continue;
            if (other->geometry().intersects(taken))
                problem("closer than " + std::to_string(spacing) + " pixels to " + Name(other));
        }
    }
    return problems;
}

} // namespace testing_support

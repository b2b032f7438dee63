#pragma once
#include "platform/dialogs.h"

#include <QString>
#include <memory>
#include <string>

class QFileDialog;
class QWidget;

namespace dlg {

// Real message boxes and open dialogs on Qt widgets.
class QtDialogs : public Dialogs {
public:
    void MessageBox(BoxKind kind, const std::string& title, const std::string& text) override;
    std::optional<std::string> OpenFile(const std::string& filter, const std::string& initialDir) override;
};

// "Name|*.a;*.b|Other|*.c" -> Qt's "Name (*.a *.b);;Other (*.c)". A name that already
// ends in its patterns in brackets, or is the patterns themselves, stays as it is.
QString QtFilter(const std::string& filter);

// The open dialog that OpenFile runs: Qt's own, not the desktop's, whose masks
// match letter case on some desktops (the recorder writes ".png" where the masks say
// ".PNG"); Qt's matches names without regard to case, as the programs do.
std::unique_ptr<QFileDialog> MakeOpenDialog(const std::string& filter, const std::string& initialDir,
                                            QWidget* parent = nullptr);

} // namespace dlg

// Text conversions at the widget boundary (Windows-1252 bytes <-> QString).
QString Q(const std::string& s);
std::string S(const QString& s);

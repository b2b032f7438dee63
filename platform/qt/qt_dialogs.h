#pragma once
#include "platform/dialogs.h"

#include <QString>
#include <string>

class QWidget;

namespace dlg {

// Real message boxes and open dialogs on Qt widgets.
class QtDialogs : public Dialogs {
public:
    void MessageBox(BoxKind kind, const std::string& title, const std::string& text) override;
    std::optional<std::string> OpenFile(const std::string& filter, const std::string& initialDir) override;
};

// "Name|*.a;*.b|Other|*.c" -> Qt's "Name (*.a *.b);;Other (*.c)".
QString QtFilter(const std::string& filter);

} // namespace dlg

// Text conversions at the widget boundary (Windows-1252 bytes <-> QString).
QString Q(const std::string& s);
std::string S(const QString& s);

#pragma once
// Message boxes and open dialogs, as an interface: the Qt implementation shows real
// boxes (each runs its own loop, so timers keep running under it); tests answer them
// with a scripted stand-in.
#include <optional>
#include <string>

namespace dlg {

enum class BoxKind { Information, Confirmation, Warning, Error };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A box with one OK button that waits for it.
    virtual void MessageBox(BoxKind kind, const std::string& title, const std::string& text) = 0;
    // The open-file dialog: filter in the "Name|*.ext|Name|*.ext" form, initial
    // folder; the chosen file's full path, or nothing on Cancel. Like the platform's
    // dialog, choosing a file makes its folder the process's current folder.
    virtual std::optional<std::string> OpenFile(const std::string& filter, const std::string& initialDir) = 0;
};

// The error box's text, as the handler guard shows it: the message with a full stop
// appended when its last character sorts after the full stop.
std::string ErrorBoxText(const std::string& message);

// Makes the folder of `path` the current folder (what the open dialog leaves).
void EnterFolderOf(const std::string& path);

} // namespace dlg

#pragma once
// Every handler that a signal or timer starts runs inside Guarded: an exception that
// ends it is shown in the error box (message with a full stop appended where it
// applies, program name as title, error icon, one OK), and the program runs on. Paths
// in the message show this platform's separator.
#include "platform/dialogs.h"
#include "platform/files.h"

#include <exception>
#include <string>
#include <utility>

template <class F>
void Guarded(dlg::Dialogs& dialogs, const std::string& programName, F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        dialogs.MessageBox(dlg::BoxKind::Error, programName, dlg::ErrorBoxText(files::ShownPath(e.what())));
    } catch (...) {
        dialogs.MessageBox(dlg::BoxKind::Error, programName, "Unknown error.");
    }
}

/*
 * Logs each box and open request, then answers the open request from the front of a queue the test
 * fills.
 */
#include "tests/support/scripted_dialogs.h"

namespace dlg {

void ScriptedDialogs::MessageBox(BoxKind kind, const std::string& title, const std::string& text)
{
    boxes.push_back({kind, title, text});
}

std::optional<std::string> ScriptedDialogs::OpenFile(const std::string& filter, const std::string& initialDir)
{
    openCalls.push_back({filter, initialDir});
    // The request is already logged, so a cancelled dialog still counts.
    if (openAnswers.empty())
        return std::nullopt;
    auto a = openAnswers.front();
    openAnswers.pop_front();
    if (a)
        EnterFolderOf(*a);
    return a;
}

} // namespace dlg

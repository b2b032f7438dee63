#include "platform/dialogs.h"

#include "platform/files.h"

namespace dlg {

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void EnterFolderOf(const std::string& path)
{
    const std::string folder = files::ExtractFileDir(path);
    if (!folder.empty())
        files::SetCurrentDir(folder);
}

void ScriptedDialogs::MessageBox(BoxKind kind, const std::string& title, const std::string& text)
{
    boxes.push_back({kind, title, text});
}

std::optional<std::string> ScriptedDialogs::OpenFile(const std::string& filter, const std::string& initialDir)
{
    openCalls.push_back({filter, initialDir});
    if (openAnswers.empty())
        return std::nullopt;
    auto a = openAnswers.front();
    openAnswers.pop_front();
    if (a)
        EnterFolderOf(*a);
    return a;
}

} // namespace dlg

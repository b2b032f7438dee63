/*
 * Finishes error texts with a full stop and enters a file's folder.
 */
#include "platform/dialogs.h"

#include "platform/files.h"

namespace dlg {

std::string ErrorBoxText(const std::string& message)
{
    // Unsigned, so a last byte above 127 also gets the stop.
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

} // namespace dlg

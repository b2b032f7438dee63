/*
 * Runs an FTP session through a borrowed client and builds absolute remote paths for folder
 * changes. FtpConnect comes first, since it also supplies the dialog owner that FtpChangeDir
 * reports to.
 */
#include "workbench/core/ftp_unit.h"

#include "platform/text.h"

namespace upload {

std::string FtpCurrentDir(ftp::FtpClient& connection)
{
    return text::Trim(connection.CurrentDir());
}

bool FtpUnit::FtpConnect(dlg::Dialogs& owner, const std::string& server, const std::string& account,
                         const std::string& password, uint16_t port)
{
    // Kept as a plain pointer, so the owner must outlive later FtpChangeDir calls.
    owner_ = &owner;
    return client_.Connect(server, account, password, port);
}

void FtpUnit::FtpChangeDir(const std::string& name)
{
    const std::string cur = FtpCurrentDir(client_);
    // From "/a", the name "x" gives "/a/x"; from "/a/b", ".." gives "/a/".
    const std::string target = name == ".." ? UpToLastSlash(cur) : WithTrailingSlash(cur) + name;
    if (!client_.ChangeDir(target) && owner_) {
        // The folder goes in as text, never as a format.
        owner_->MessageBox(dlg::BoxKind::Confirmation, "Erreur", "N'a pas pu ouvrir " + target + ".");
    }
}

bool FtpUnit::FtpSendFile(const std::string& local, const std::string& remote)
{
    return client_.PutFile(local, remote);
}

void FtpUnit::FtpClose()
{
    client_.Close();
}

std::string RightStr(const std::string& s, uint16_t n)
{
    // The size test keeps the unsigned subtraction from wrapping when s is short.
    return s.size() <= n ? s : s.substr(s.size() - n);
}

std::string WithTrailingSlash(const std::string& path)
{
    if (RightStr(path, 1) != "/")
        return text::Trim(path) + "/";
    return text::Trim(path);
}

std::string UpToLastSlash(const std::string& path)
{
    const std::size_t k = path.rfind('/');
    return k == std::string::npos ? std::string() : path.substr(0, k + 1);
}

} // namespace upload

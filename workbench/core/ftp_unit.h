#pragma once
// The workbench's FTP unit: one session at a time on the platform's FTP client, the
// remote folder step with its message box, and the small remote-path routines
// (remote paths use "/").
#include "platform/dialogs.h"
#include "platform/ftp_client.h"

#include <cstdint>
#include <string>

namespace upload {

// The remote current folder of `connection`, trimmed.
std::string FtpCurrentDir(ftp::FtpClient& connection);

class FtpUnit {
public:
    explicit FtpUnit(ftp::FtpClient& client) : client_(client) {}

    // Remembers `owner` for FtpChangeDir's box, then opens a new session and logs in.
    // False when the server cannot be reached or refuses the login.
    bool FtpConnect(dlg::Dialogs& owner, const std::string& server, const std::string& account,
                    const std::string& password, uint16_t port = 21);
    // Makes `name` the remote current folder, relative to the present one (".." is
    // the parent). A refusal shows "N'a pas pu ouvrir <target>." and nothing else.
    void FtpChangeDir(const std::string& name);
    // Puts one file, binary, into the remote current folder under `remote`. The
    // upload does not look at the result; true when the put went through.
    bool FtpSendFile(const std::string& local, const std::string& remote);
    // Ends the session.
    void FtpClose();

    ftp::FtpClient& connection() { return client_; }

private:
    ftp::FtpClient& client_;
    dlg::Dialogs* owner_ = nullptr;
};

// The last n characters of s; the whole of s when it is shorter.
std::string RightStr(const std::string& s, uint16_t n);
// path trimmed, with "/" appended unless its last character is "/"; "" gives "/".
std::string WithTrailingSlash(const std::string& path);
// path up to and including its last "/"; empty when it holds none.
std::string UpToLastSlash(const std::string& path);

} // namespace upload

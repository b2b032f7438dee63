#pragma once
// FTP client session: log in, ask and set the remote current folder, put files in
// binary mode, in active mode (the server opens the data connections).
//
// Semantics the upload relies on:
// - Connect really connects and logs in; it fails when the server cannot be reached
//   or refuses the login. That failure is what the upload counts as aborted.
// - ChangeDir and PutFile report failure, but neither ends the session: the next call
//   still runs in the folder that was current before.
// - The password never goes into a URL, a message or a log.
#include <cstdint>
#include <memory>
#include <string>

namespace ftp {

class FtpClient {
public:
    virtual ~FtpClient() = default;
    // Opens a new session (closing any previous one) and logs in. False when the
    // server is unreachable, does not answer in time or refuses the login.
    virtual bool Connect(const std::string& server, const std::string& account, const std::string& password,
                         uint16_t port) = 0;
    // The remote current folder as the server reports it; empty when there is no
    // session or the server does not answer.
    virtual std::string CurrentDir() = 0;
    // Makes `path` the remote current folder; false when the server refuses it.
    virtual bool ChangeDir(const std::string& path) = 0;
    // Puts the local file into the remote current folder under `remoteName`, binary.
    // False when the local file cannot be read or the transfer fails.
    virtual bool PutFile(const std::string& localPath, const std::string& remoteName) = 0;
    // Ends the session (QUIT); harmless without one.
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
};

// Limits that keep a dead or silent server from blocking the caller for long.
struct CurlOptions {
    long connectTimeoutMs = 20000;  // TCP connect
    long responseTimeoutSeconds = 30; // each reply of the server
    long acceptTimeoutMs = 30000;   // the server opening the data connection
    long stallSeconds = 60;         // a transfer making no progress for this long fails
};

class CurlFtpClient : public FtpClient {
public:
    explicit CurlFtpClient(CurlOptions options = {});
    ~CurlFtpClient() override;
    CurlFtpClient(const CurlFtpClient&) = delete;
    CurlFtpClient& operator=(const CurlFtpClient&) = delete;

    bool Connect(const std::string& server, const std::string& account, const std::string& password,
                 uint16_t port) override;
    std::string CurrentDir() override;
    bool ChangeDir(const std::string& path) override;
    bool PutFile(const std::string& localPath, const std::string& remoteName) override;
    void Close() override;
    bool Connected() const override;

private:
    struct Session;
    CurlOptions options_;
    std::unique_ptr<Session> session_;
};

// False when the text holds a CR, LF or NUL: sent to the server it would end the
// command early or start another one. Every text that becomes part of a command or
// of the login is held to it, on every route to the server.
bool FitsOneCommand(const std::string& s);

// The folder named by a "257" reply to PWD: the text between its quotes, doubled
// quotes read as one; without quotes, the text after the code.
std::string ParsePwdReply(const std::string& line);

} // namespace ftp

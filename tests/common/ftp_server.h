#pragma once
// A real FTP server on loopback for tests: pyftpdlib run by the system's Python, on
// 127.0.0.1 at a free port, serving one folder to one account. Started by the
// constructor (which waits, bounded, until the port answers), stopped by the
// destructor.
#include <string>
#include <sys/types.h>

namespace testing_support {

struct FtpServerOptions {
    std::string root;            // the account's folder
    std::string account = "obs";
    std::string password = "s3cret pass";
    // pyftpdlib permission letters; without "e" the server refuses every CWD.
    std::string permissions = "elradfmwMT";
};

class FtpServer {
public:
    explicit FtpServer(FtpServerOptions options); // throws std::runtime_error when it cannot start
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int port() const { return port_; }
    const FtpServerOptions& options() const { return options_; }
    // The server's log (commands and replies), for failure messages.
    std::string Log() const;
    void Stop();

private:
    FtpServerOptions options_;
    std::string logPath_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A loopback port with nothing listening on it (bound, then released).
int ClosedLoopbackPort();

// Polls until `path` holds exactly `bytes` or `timeoutMs` has passed; true when it did.
bool WaitForFileContent(const std::string& path, const std::string& bytes, int timeoutMs);

} // namespace testing_support

#pragma once
// The real FTP client for tests: limits short enough that a dead server fails a test in
// seconds, and every connection sent to the test's port, so the upload's fixed port 21
// reaches a server on loopback.
#include "platform/ftp_client.h"

#include <cstdint>
#include <string>

namespace ftp {

// Connect timeout 2 s, 5 s for each reply, 5 s for the data connection, 10 s of stall.
CurlOptions ShortLimits();

class TestFtpClient : public FtpClient {
public:
    explicit TestFtpClient(uint16_t port = 0) : port(port) {}
    // The port every Connect uses; 0 keeps the one it is given.
    uint16_t port = 0;

    bool Connect(const std::string& server, const std::string& account, const std::string& password,
                 uint16_t given) override
    {
        return client_.Connect(server, account, password, port ? port : given);
    }
    std::string CurrentDir() override { return client_.CurrentDir(); }
    bool ChangeDir(const std::string& path) override { return client_.ChangeDir(path); }
    bool PutFile(const std::string& localPath, const std::string& remoteName) override
    {
        return client_.PutFile(localPath, remoteName);
    }
    void Close() override { client_.Close(); }
    bool Connected() const override { return client_.Connected(); }

private:
    CurlFtpClient client_{ShortLimits()};
};

} // namespace ftp

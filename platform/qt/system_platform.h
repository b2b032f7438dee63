#pragma once
// The real platform the programs run on: system clock, Qt boxes, the desktop's shell,
// the libcurl FTP client and /proc's process list. Owns its pieces.
#include "platform/platform.h"

#include <memory>

class SystemPlatform {
public:
    SystemPlatform();
    ~SystemPlatform();
    Platform& get() { return platform_; }

private:
    std::unique_ptr<clk::SystemClock> clock_;
    std::unique_ptr<dlg::Dialogs> dialogs_;
    std::unique_ptr<shell::SystemShell> shell_;
    std::unique_ptr<ftp::CurlFtpClient> ftpClient_;
    std::unique_ptr<proc::SystemProcessList> processes_;
    Platform platform_;
};

#pragma once
// Everything a form needs of the outside world, handed to it at creation, so that
// forms run in tests with scripted stand-ins and a settable clock.
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/ftp_client.h"
#include "platform/process_list.h"
#include "platform/shell.h"

struct Platform {
    clk::Clock* clock = nullptr;
    dlg::Dialogs* dialogs = nullptr;
    shell::Shell* shell = nullptr;
    ftp::FtpClient* ftpClient = nullptr;
    proc::ProcessList* processes = nullptr;
    // Version numbers of the operating system as the layer reports them. This
    // platform has no Windows version: 0.0.
    int osMajor = 0;
    int osMinor = 0;
};

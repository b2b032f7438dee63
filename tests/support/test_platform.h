#pragma once
// The scripted platform for tests: fake clock, scripted boxes, shell and process list,
// and the real FTP client with short limits; tests point it at their server on loopback
// through ftpClient.port.
#include "platform/platform.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_process_list.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/test_ftp_client.h"

struct TestPlatform {
    clk::FakeClock clock;
    dlg::ScriptedDialogs dialogs;
    shell::ScriptedShell shell;
    ftp::TestFtpClient ftpClient;
    proc::ScriptedProcessList processes;
    Platform platform;
    TestPlatform()
    {
        platform.clock = &clock;
        platform.dialogs = &dialogs;
        platform.shell = &shell;
        platform.ftpClient = &ftpClient;
        platform.processes = &processes;
    }
};

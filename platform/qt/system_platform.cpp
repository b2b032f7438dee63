/*
 * Creates the system implementations and hands them out as the plain pointers of one Platform.
 */
#include "platform/qt/system_platform.h"

#include "platform/qt/qt_dialogs.h"

SystemPlatform::SystemPlatform()
    : clock_(std::make_unique<clk::SystemClock>()),
      dialogs_(std::make_unique<dlg::QtDialogs>()),
      shell_(std::make_unique<shell::SystemShell>()),
      ftpClient_(std::make_unique<ftp::CurlFtpClient>()),
      processes_(std::make_unique<proc::SystemProcessList>())
{
    // These pointers own nothing: they hold only while this SystemPlatform lives, so forms using
    // them must end first.
    platform_.clock = clock_.get();
    platform_.dialogs = dialogs_.get();
    platform_.shell = shell_.get();
    platform_.ftpClient = ftpClient_.get();
    platform_.processes = processes_.get();
}

SystemPlatform::~SystemPlatform() = default;

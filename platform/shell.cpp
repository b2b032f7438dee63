#include "platform/shell.h"

#include <QDesktopServices>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shell {

void SystemShell::OpenUrl(const std::string& url)
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

StartResult SystemShell::StartHidden(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& workDir, const std::string& stdinText)
{
    int inPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) != 0)
        return {false, errno};
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        const int e = errno;
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        return {false, e};
    }
    // Double fork: the grandchild changes folder and execs, the child ends at once and
    // is reaped here, so the program is never waited for and leaves no zombie. The
    // caller's current folder is untouched and no shell is involved.
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int e = errno;
        ::close(inPipe[0]); ::close(inPipe[1]); ::close(errPipe[0]); ::close(errPipe[1]);
        return {false, e};
    }
    if (pid == 0) {
        if (::fork() != 0)
            ::_exit(0);
        ::setsid();
        ::dup2(inPipe[0], 0);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        int err = 0;
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0)
            err = errno;
        if (!err) {
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(program.c_str(), argv.data());
            err = errno;
        }
        (void)!::write(errPipe[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(inPipe[0]);
    ::close(errPipe[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    int childErr = 0;
    // The pipe closes on a successful exec; four bytes arrive only when it failed.
    const bool failed = ::read(errPipe[0], &childErr, sizeof childErr) == static_cast<ssize_t>(sizeof childErr);
    ::close(errPipe[0]);
    if (!failed && !stdinText.empty()) {
        std::signal(SIGPIPE, SIG_IGN);
        (void)!::write(inPipe[1], stdinText.data(), stdinText.size());
    }
    ::close(inPipe[1]);
    if (failed)
        return {false, childErr};
    return {true, 0};
}

} // namespace shell

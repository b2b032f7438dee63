/*
 * Runs a Python FTP server as a child process and follows it from start to end. The child picks
 * its own port and prints it to a pipe, which the constructor reads before it probes the port by
 * connecting. The child's error output goes to a temporary log file that Log reads back. A
 * positive pid_ marks a child not yet reaped; Stop ends and reaps it and resets pid_, and the
 * destructor removes the log after that.
 */
#include "tests/common/ftp_server.h"

#include "tests/common/temp_dir.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

// The Debian interpreter: the one that has pyftpdlib, whatever is first on PATH.
constexpr const char* kPython = "/usr/bin/python3";

// Port 0 lets the system choose a free port, which the script prints as one line. The flush
// matters: output to a pipe is buffered, and without it the constructor would see no port until
// its deadline. Under -c, sys.argv[0] is "-c" itself, so folder, account and permissions are items
// 1 to 3; the password comes through the environment.
constexpr const char* kScript = R"PY(
import logging, os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, user, perm = sys.argv[1:4]
logging.basicConfig(level=logging.DEBUG, stream=sys.stderr)
auth = DummyAuthorizer()
auth.add_user(user, os.environ["FTP_TEST_PASSWORD"], root, perm=perm)
class Handler(FTPHandler):
    pass
Handler.authorizer = auth
Handler.auth_failed_timeout = 0.05
server = FTPServer(("127.0.0.1", 0), Handler)
sys.stdout.write("%d\n" % server.address[1])
sys.stdout.flush()
server.serve_forever()
)PY";

// Makes one connection attempt and closes it again. False also covers the case that no socket
// could be made.
bool PortAnswers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

FtpServer::FtpServer(FtpServerOptions options) : options_(std::move(options))
{
    // mkstemp writes the chosen name over the X characters, so this has to be a writable array.
    char logTemplate[] = "/tmp/orvane-ftpd-XXXXXX";
    const int logFd = ::mkstemp(logTemplate);
    if (logFd < 0)
        throw std::runtime_error("ftp server: no log file");
    logPath_ = logTemplate;
    int out[2];
    // Close-on-exec applies to both ends, but the copy dup2 makes as descriptor 1 does not inherit
    // it, so that copy is the pipe end the server keeps.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(logFd);
        throw std::runtime_error("ftp server: no pipe");
    }

    // Everything the child needs is built before fork.
    std::vector<std::string> argStore = {kPython, "-c", kScript, options_.root, options_.account,
                                         options_.permissions};
    // These pointers refer to the strings in argStore, which must stay unchanged until execve; the
    // list ends with a null pointer.
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    envStore.push_back("FTP_TEST_PASSWORD=" + options_.password);
    // Pointers are taken only after the last push_back, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // After fork the child makes only async-signal-safe calls, since another thread may have held
    // a lock such as the allocator's at that moment. _exit keeps a failed execve from running the
    // test program's exit handlers.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::dup2(logFd, 2);
        ::execve(kPython, argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(logFd);
    if (pid_ < 0) {
        ::close(out[0]);
        throw std::runtime_error("ftp server: fork failed");
    }

    // The port line, then the port itself answering; both bounded.
    std::string line;
    // One deadline of 15 seconds covers both waits, for the line and for the port.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Waiting at most 100 ms at a time lets the loop look at the deadline again. If the child
        // dies, the pipe has no writer left, read returns 0 and the loop ends early.
        if (::poll(&p, 1, 100) > 0) {
            char buf[64];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            line.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(out[0]);
    // No line, or one without a number, gives 0, which skips the probing and fails below.
    port_ = std::atoi(line.c_str());
    while (port_ > 0 && !PortAnswers(port_) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (port_ <= 0 || !PortAnswers(port_)) {
        // A constructor that throws gets no destructor call, so the child has to be stopped here.
        const std::string log = Log();
        Stop();
        throw std::runtime_error("ftp server did not start: " + log);
    }
}

FtpServer::~FtpServer()
{
    Stop();
    if (!logPath_.empty())
        ::unlink(logPath_.c_str());
}

void FtpServer::Stop()
{
    // Makes a second call harmless, and keeps kill from getting -1, which would signal every
    // process the user may signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Gives the server 200 waits of 10 ms, about two seconds, to end by itself. After that SIGKILL
    // is sent and a blocking waitpid reaps the child.
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string FtpServer::Log() const
{
    return ReadAll(logPath_);
}

int ClosedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    // Binding to port 0 makes the system choose a free port, and getsockname reads it back. The
    // socket never listens; a failing step leaves the result 0.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

bool WaitForFileContent(const std::string& path, const std::string& bytes, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // ReadAll gives an empty string for a missing file, so Exists is needed when the expected
        // bytes are empty. The check comes before the deadline test, so a timeout of 0 still looks
        // once.
        if (Exists(path) && ReadAll(path) == bytes)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace testing_support

// The build's output as tools/setup.sh shows it where it is not a terminal (CI, a
// pipe, a log): a progress line about every tenth of the build, every other line
// (warnings, errors, the failed command) as it stands.
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

constexpr const char* kFilter = TEST_SOURCE_DIR "/tools/build_progress.sh";

std::string Filtered(const std::string& buildOutput)
{
    TempDir dir;
    WriteAll(dir.file("in"), buildOutput);
    const std::string command = std::string(kFilter) + " < '" + dir.file("in") + "'";
    FILE* p = ::popen(command.c_str(), "r");
    EXPECT_NE(p, nullptr);
    std::string out;
    if (!p)
        return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0);
    return out;
}

// The progress lines of a build of `total` steps, numbered from..to.
std::string Steps(int from, int to, int total)
{
    std::string s;
    for (int n = from; n <= to; ++n)
        s += "[" + std::to_string(n) + "/" + std::to_string(total) + "] Building CXX object s" + std::to_string(n) +
             ".cpp.o\n";
    return s;
}

std::string Shown(const std::vector<int>& steps, int total)
{
    std::string s;
    for (int n : steps)
        s += Steps(n, n, total);
    return s;
}

} // namespace

TEST(BuildProgress, ShowsAboutEveryTenthAndEveryOtherLine)
{
    const std::string warning = "x.cpp:3:5: warning: unused variable 'k' [-Wunused-variable]\n    3 |     int k;\n";
    const struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"the first step, then each tenth", Steps(1, 20, 20), Shown({1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, 20)},
        {"a long build", Steps(1, 400, 400), Shown({1, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400}, 400)},
        {"a short build: every step", Steps(1, 3, 3), Steps(1, 3, 3)},
        {"a build resumed half way", Steps(11, 20, 20), Shown({11, 12, 14, 16, 18, 20}, 20)},
        {"a warning between steps", Steps(1, 3, 20) + warning + Steps(4, 5, 20),
         Shown({1, 2}, 20) + warning + Shown({4}, 20)},
        {"a failed build",
         Steps(1, 1, 20) + "FAILED: s2.cpp.o\n/usr/bin/g++ -c s2.cpp\ns2.cpp:1:1: error: 'x' does not name a type\n"
                           "ninja: build stopped: subcommand failed.\n",
         Steps(1, 1, 20) + "FAILED: s2.cpp.o\n/usr/bin/g++ -c s2.cpp\ns2.cpp:1:1: error: 'x' does not name a type\n"
                           "ninja: build stopped: subcommand failed.\n"},
        // The build files were made again: the new count starts its tenths afresh.
        {"a new step count", "[1/1] Re-running CMake...\n-- Configuring done\n" + Steps(1, 10, 10),
         "[1/1] Re-running CMake...\n-- Configuring done\n" + Steps(1, 10, 10)},
        {"nothing to build", "ninja: no work to do.\n", "ninja: no work to do.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Filtered(c.in), c.out) << c.what;
}

// A log shows each line while the build runs: the filter hands it on before the next
// one comes, not when its input ends.
TEST(BuildProgress, PassesEachLineOnAsItComes)
{
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_adddup2(&io, in[0], 0);
    posix_spawn_file_actions_adddup2(&io, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]})
        posix_spawn_file_actions_addclose(&io, fd);
    char* argv[] = {const_cast<char*>(kFilter), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, kFilter, &io, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&io);
    ::close(in[0]);
    ::close(out[1]);

    std::string seen;
    for (const std::string line : {"[1/20] Building CXX object a.cpp.o\n", "a.cpp:1:1: warning: w\n"}) {
        ASSERT_EQ(::write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        // The input stays open; the line must come out all the same (the time limit
        // only ends a filter that holds it back).
        std::string got;
        while (got.find('\n') == std::string::npos) {
            pollfd p{out[0], POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 10000), 1) << "held back: " << line;
            char buf[256];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            ASSERT_GT(n, 0);
            got.append(buf, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(got, line);
    }
    ::close(in[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(out[0]);
}

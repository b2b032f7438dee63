/*
 * Checks how a program is recognised by name, first on fixed strings and a scripted list, then on
 * the system's own process list. The second test runs a uniquely named copy of sleep and expects
 * it to be found only between its start and its end.
 */
#include "platform/process_list.h"

#include "tests/common/temp_dir.h"
#include "tests/support/scripted_process_list.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

TEST(ProcessName, MatchesTheFileNamePartWithoutCaseAndWithoutExe)
{
    const std::pair<const char*, bool> cases[] = {
        {"tarnek100f.exe", true},
        {"C:\\Program Files\\TARNEK100F.EXE", true},
        {"/opt/tarnek/Tarnek100f", true}, // this platform's executables carry no ".exe"
        {"Tarnek100f", true},
        {"Tarnek100", false},
        {"Tarnek100f.exe.bak", false},
        {"/opt/Tarnek100f/sh", false},
    };
    for (const auto& [listed, match] : cases)
        EXPECT_EQ(proc::NameMatches(listed, "Tarnek100f.exe"), match) << listed;
    // The listed name has one letter more than the wanted one, so a mere prefix does not match.
    EXPECT_FALSE(proc::NameMatches("Tarnek100f", "Tarnek100"));

    proc::ScriptedProcessList list;
    EXPECT_FALSE(proc::IsProcessRunning(list, "Tarnek100f.exe"));
    list.names = {"/usr/bin/bash", "/run/tarnek/Tarnek100f", "/usr/bin/sleep"};
    EXPECT_TRUE(proc::IsProcessRunning(list, "Tarnek100f.exe"));
}

// A real process, found in /proc while it runs. Its name is this test run's own, so a
// recorder or another test run on the machine does not change the outcome.
TEST(SystemProcessList, FindsARunningProgramByItsName)
{
    testing_support::TempDir dir;
    const std::string name = "Probe" + std::to_string(getpid()) + "f";
    const std::string exe = dir.file(name);
    // The copy runs under the unique file name, which is what the list is searched for.
    std::filesystem::copy_file("/bin/sleep", exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);

    proc::SystemProcessList list;
    // Absent before the start, so the later hit must come from the spawned process.
    EXPECT_FALSE(proc::IsProcessRunning(list, name + ".exe"));
    std::string arg0 = name, arg1 = "30";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, nullptr), 0);
    EXPECT_TRUE(proc::IsProcessRunning(list, name + ".exe"));
    EXPECT_TRUE(proc::IsProcessRunning(list, "probe" + std::to_string(getpid()) + "F"));
    kill(pid, SIGKILL);
    // A killed child keeps its /proc entry as a zombie until it is waited for, so the last check
    // needs this first.
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(proc::IsProcessRunning(list, name + ".exe"));
}

/*
 * Logs each start request before answering it, so a start refused through `failWith` still appears
 * in `started` with its arguments.
 */
#include "tests/support/scripted_shell.h"

namespace shell {

StartResult ScriptedShell::StartHidden(const std::string& program, const std::vector<std::string>& args,
                                       const std::string& workDir, const std::string& stdinText)
{
    started.push_back({program, args, workDir, stdinText});
    if (failWith)
        return {false, failWith};
    return {true, 0};
}

} // namespace shell

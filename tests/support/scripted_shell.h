#pragma once
// Shell for tests: records the addresses opened and the programs started; starting
// succeeds unless `failWith` is set.
#include "platform/shell.h"

#include <string>
#include <vector>

namespace shell {

class ScriptedShell : public Shell {
public:
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    StartResult StartHidden(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workDir, const std::string& stdinText) override;
    std::vector<std::string> urls;
    struct Started {
        std::string program;
        std::vector<std::string> args;
        std::string workDir, stdinText;
    };
    std::vector<Started> started;
    int failWith = 0;
};

} // namespace shell

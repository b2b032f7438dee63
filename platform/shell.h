#pragma once
// Opening web addresses and starting programs. Programs are started with an
// argument list, never through a shell, so no text can change the command.
#include <string>
#include <vector>

namespace shell {

struct StartResult {
    bool started = false;
    int error = 0; // errno-style code when not started (2: program not found)
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens the address with the desktop's handler; the result is not looked at.
    virtual void OpenUrl(const std::string& url) = 0;
    // Starts `program` hidden, in folder `workDir`, without waiting; `stdinText` is
    // handed to its standard input (for what must stay off the command line).
    virtual StartResult StartHidden(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& workDir, const std::string& stdinText) = 0;
};

class SystemShell : public Shell {
public:
    void OpenUrl(const std::string& url) override;
    StartResult StartHidden(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workDir, const std::string& stdinText) override;
};

} // namespace shell

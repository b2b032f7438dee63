#pragma once
// The running processes' executable names, as an interface: the system one reads
// /proc; tests answer from a list of their own.
#include <string>
#include <vector>

namespace proc {

class ProcessList {
public:
    virtual ~ProcessList() = default;
    // One executable name or path per running process.
    virtual std::vector<std::string> ExecutableNames() = 0;
};

// Reads /proc: the target of each process's exe link, or when that cannot be read
// (another user's process) the first word of its command line, else its comm name.
class SystemProcessList : public ProcessList {
public:
    std::vector<std::string> ExecutableNames() override;
};

// True when a listed name, or its file-name part (after the last "\" or "/"),
// equals `name` without regard to the case of a..z. Executables here carry no
// ".exe", so a name ending in ".exe" also matches the listed name without it.
bool NameMatches(const std::string& listed, const std::string& name);
bool IsProcessRunning(ProcessList& list, const std::string& name);

} // namespace proc

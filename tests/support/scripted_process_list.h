#pragma once
// Process list for tests: answers with the names the test sets.
#include "platform/process_list.h"

#include <string>
#include <vector>

namespace proc {

class ScriptedProcessList : public ProcessList {
public:
    std::vector<std::string> names;
    std::vector<std::string> ExecutableNames() override { return names; }
};

} // namespace proc

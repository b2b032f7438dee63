#pragma once
// Start-up pieces of the workbench that need no widget.
#include <string>

namespace startup {

// The Windows version name by major and minor version number.
std::string GetWindowsName(int major, int minor);

} // namespace startup

/*
 * Maps a Windows major and minor version pair to a display name through a fixed table.
 */
#include "workbench/core/frame.h"

#include <string>

namespace startup {

std::string GetWindowsName(int major, int minor)
{
    struct Entry {
        int major, minor;
        const char* name;
    };
    static const Entry kNames[] = {
        {4, 0, "Windows 95"},   {4, 10, "Windows 98"}, {4, 90, "Windows ME"},   {5, 0, "Windows 2000"},
        {5, 1, "Windows XP"},   {6, 0, "Windows Vista"}, {6, 1, "Windows 7"},
    };
    for (const Entry& e : kNames)
        if (e.major == major && e.minor == minor)
            return e.name;
    // A pair outside the table keeps its numbers in the text: 6 and 2 give "Unknown (Windows
    // 6.2)".
    return "Unknown (Windows " + std::to_string(major) + "." + std::to_string(minor) + ")";
}

} // namespace startup

/*
 * Lists the programs running now from /proc and tests whether one of them has a given name.
 * IsProcessRunning takes a fresh list from the ProcessList it is given and passes each entry to
 * NameMatches, so nothing is kept between calls.
 */
#include "platform/process_list.h"

#include "platform/text.h"

#include <cctype>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace proc {

namespace {

// Process folders in /proc are named by their number; the other entries are skipped by this test.
bool AllDigits(const char* s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (!std::isdigit(static_cast<unsigned char>(*s)))
            return false;
    return true;
}

// A file that cannot be opened gives an empty string, which makes the caller try its next source.
std::string ReadFirstField(const std::string& path, char end)
{
    std::ifstream in(path, std::ios::binary);
    std::string s;
    std::getline(in, s, end);
    return s;
}

} // namespace

std::vector<std::string> SystemProcessList::ExecutableNames()
{
    std::vector<std::string> names;
    DIR* dir = opendir("/proc");
    if (!dir)
        return names;
    while (const dirent* e = readdir(dir)) {
        if (!AllDigits(e->d_name))
            continue;
        const std::string base = std::string("/proc/") + e->d_name;
        char target[4096];
        // readlink adds no terminating zero and returns -1 on failure, so the name is built from
        // the returned length.
        const ssize_t n = readlink((base + "/exe").c_str(), target, sizeof target - 1);
        std::string name;
        if (n > 0)
            name.assign(target, static_cast<size_t>(n));
        // Arguments in cmdline are separated by zero bytes, so reading up to the first one gives
        // the program word.
        if (name.empty())
            name = ReadFirstField(base + "/cmdline", '\0');
        if (name.empty())
            name = ReadFirstField(base + "/comm", '\n');
        // A process that ended during the scan may leave all three sources empty and is left out.
        if (!name.empty())
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

// For the name "Tool.exe", wanted is "TOOL.EXE" and bare is "TOOL"; a listed "/usr/bin/tool" gives
// the part "TOOL" and matches bare. A name that is just ".exe" is not shortened, so bare never
// becomes empty through it.
bool NameMatches(const std::string& listed, const std::string& name)
{
    const std::string wanted = text::UpperAZ(name);
    std::string bare = wanted;
    if (bare.size() > 4 && bare.compare(bare.size() - 4, 4, ".EXE") == 0)
        bare.resize(bare.size() - 4);
    const std::string whole = text::UpperAZ(listed);
    const size_t sep = whole.find_last_of("\\/");
    const std::string part = sep == std::string::npos ? whole : whole.substr(sep + 1);
    for (const std::string& s : {part, whole})
        if (s == wanted || s == bare)
            return true;
    return false;
}

bool IsProcessRunning(ProcessList& list, const std::string& name)
{
    bool found = false;
    for (const std::string& listed : list.ExecutableNames())
        found = found || NameMatches(listed, name);
    return found;
}

} // namespace proc

/*
 * Drains one non-blocking inotify queue into folder-qualified names; both Take methods empty that
 * same queue, so events returned by one are gone for the other.
 */
#include "tests/support/folder_watch.h"

#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

namespace testing_support {

// Removals are watched as well, though not given: they keep two renames into one name
// apart, which inotify would merge into one event.
FolderWatch::FolderWatch(const std::vector<std::string>& folders)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Events carry only the watch descriptor, hence this map; a path ending in a slash would give
    // an empty folder name.
    for (const std::string& f : folders)
        folderOf_[inotify_add_watch(fd_, f.c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE)] =
            std::filesystem::path(f).filename().string();
}

FolderWatch::~FolderWatch()
{
    ::close(fd_);
}

std::vector<FolderWatch::Event> FolderWatch::Take()
{
    std::vector<Event> out;
    alignas(inotify_event) char buf[65536];
    // An empty queue makes read return -1 instead of waiting, which ends the loop.
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if ((e->mask & (IN_CREATE | IN_MOVED_TO)) && e->len > 0)
                out.push_back({folderOf_[e->wd] + "/" + e->name, (e->mask & IN_MOVED_TO) != 0});
            // The length includes the name's padding, so this lands on the next event.
            p += sizeof(inotify_event) + e->len;
        }
    return out;
}

std::map<std::string, int> FolderWatch::TakeReplaced()
{
    std::map<std::string, int> out;
    // Names that were only created get no entry, not a zero.
    for (const Event& e : Take())
        if (e.renamedInto)
            ++out[e.name];
    return out;
}

} // namespace testing_support

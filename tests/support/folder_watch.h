#pragma once
// Watches folders from outside, through inotify: the names made in them and the names
// renamed into them, in order. A rename into a name is how a file is replaced.
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class FolderWatch {
public:
    explicit FolderWatch(const std::vector<std::string>& folders);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    struct Event {
        std::string name; // the folder's own name, "/", the entry's name
        bool renamedInto = false; // else made
    };
    // What happened since the last call.
    std::vector<Event> Take();
    // How often each name was replaced since the last call.
    std::map<std::string, int> TakeReplaced();

private:
    int fd_;
    std::map<int, std::string> folderOf_;
};

} // namespace testing_support

/*
 * Records file names and selected contents when a FolderSnapshot is constructed, then compares the
 * disk with that record in Restore. Both passes list files through the same two helpers, so a path
 * is spelled alike each time and can serve as the key. NamesMonth decides which folder files have
 * their bytes kept; the others are known by name only, which protects them from removal but does
 * not bring back their contents.
 */
#include "workbench/core/folder_snapshot.h"

#include "platform/files.h"
#include "platform/text.h"
#include "workbench/core/bulletin.h"
#include "workbench/core/program_folder.h"
#include "workbench/core/settings.h"

#include <cerrno>
#include <filesystem>
#include <optional>

namespace folder_snapshot {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolders[] = {"data", "img", "zorl"};

std::string ReadBytes(const std::string& path)
{
    std::optional<std::string> bytes = files::ReadFileBytes(path);
    if (!bytes)
        throw files::EInOutError("Cannot read " + path);
    return std::move(*bytes);
}

// The settings files and the temporary bitmap: the folder's own files a step writes.
std::vector<std::string> OwnFiles(const std::string& programDir)
{
    return {files::Resolve(settings_files::OrvaneIniPath(programDir)),
            files::Resolve(settings_files::ObserverIniPath(programDir)),
            files::Resolve(program_folder::TempBitmapPath(programDir))};
}

// Every regular file of data, img and zorl, with the folder it lies in.
std::vector<std::pair<std::string, std::string>> FolderFiles(const std::string& programDir)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* folder : kFolders) {
        const std::string dir = files::Resolve(programDir + "/" + folder);
        // With the error code, a folder that does not exist gives an empty listing instead of an
        // exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file(ec))
                out.emplace_back(folder, e.path().string());
    }
    return out;
}

// A path that does not exist gives false without raising, so settings files or a bitmap not yet
// made are passed over.
bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

bool NamesMonth(const std::string& folder, const std::string& name, const std::string& obsFileName,
                const Month& month)
{
    const std::string n = text::UpperAZ(name);
    // The underscore belongs to the prefix, so station "Ab" does not claim the files of "Abc".
    const std::string prefix = text::UpperAZ(obsFileName + "_");
    if (!n.starts_with(prefix))
        return false;
    const std::string rest = n.substr(prefix.size());
    if (folder == "data") {
        // <mon><DD><YYYY>.dat
        const std::string word = text::UpperAZ(zorl::MonthWord(text::LenientInt(month.mm)));
        // The length check leaves exactly two characters for the day, which are not examined: for
        // 03/2011, "MAR052011.DAT" has 3 + 2 + 4 + 4 = 13.
        return rest.size() == word.size() + 2 + month.yyyy.size() + 4 && rest.starts_with(word) &&
               rest.ends_with(text::UpperAZ(month.yyyy + ".dat"));
    }
    // <MM><YYYY>... for the month's own files, <YYYY><MM><DD>.jpg for its daily pictures.
    return rest.starts_with(text::UpperAZ(month.mm + month.yyyy)) ||
           (folder == "img" && rest.starts_with(text::UpperAZ(month.yyyy + month.mm)));
}

FolderSnapshot::FolderSnapshot(const std::string& programDir, const std::string& obsFileName,
                               const std::vector<Month>& months)
    : programDir_(programDir)
{
    for (const std::string& path : OwnFiles(programDir))
        if (IsRegularFile(path)) {
            names_.insert(path);
            bytes_[path] = ReadBytes(path);
        }
    for (const auto& [folder, path] : FolderFiles(programDir)) {
        names_.insert(path);
        const std::string name = fs::path(path).filename().string();
        for (const Month& m : months)
            if (NamesMonth(folder, name, obsFileName, m)) {
                bytes_[path] = ReadBytes(path);
                // One matching month is enough; going on would read the file again if months
                // repeat.
                break;
            }
    }
}

void FolderSnapshot::Restore() const
{
    // The listing is completed before the first deletion, so no folder is being iterated while its
    // files disappear.
    std::vector<std::string> now;
    for (const std::string& path : OwnFiles(programDir_))
        if (IsRegularFile(path))
            now.push_back(path);
    for (const auto& [folder, path] : FolderFiles(programDir_))
        now.push_back(path);
    // The test is against names_, not bytes_, otherwise files of other months would be deleted as
    // new.
    for (const std::string& path : now)
        if (!names_.count(path) && !files::DeleteFile(path))
            files::RaiseIoError(errno);
    for (const auto& [path, bytes] : bytes_)
        if (!files::FileHolds(path, bytes))
            files::WriteFileReplacing(path, bytes);
}

} // namespace folder_snapshot

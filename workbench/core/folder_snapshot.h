#pragma once
// The program folder's own files as they stand before a step that may write some of
// them, so that they can be put back as they were: the names of every file in the
// folders data, img and zorl and of the settings files and the temporary bitmap, and
// the bytes of those that name one of the given months.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace folder_snapshot {

// A month as the file names write it: two-digit month, four-digit year.
struct Month {
    std::string mm, yyyy;
};

class FolderSnapshot {
public:
    // Raises files::EInOutError when a file cannot be read.
    FolderSnapshot(const std::string& programDir, const std::string& obsFileName, const std::vector<Month>& months);

    // Files made since are removed; kept files whose bytes changed, or that are gone,
    // are written again. Raises files::EInOutError when one cannot be.
    void Restore() const;

private:
    std::string programDir_;
    std::set<std::string> names_;               // every file, by its path on disk
    std::map<std::string, std::string> bytes_;  // path on disk -> bytes
};

// Whether a file of the folder `folder` ("data", "img" or "zorl") named `name`
// belongs to the month: the month's bulletin, threshold files, chart and JPEG, its
// daily JPEGs, its day data files. Letter case does not matter.
bool NamesMonth(const std::string& folder, const std::string& name, const std::string& obsFileName,
                const Month& month);

} // namespace folder_snapshot

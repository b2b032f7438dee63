#include "workbench/core/folder_snapshot.h"

#include "platform/files.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using folder_snapshot::FolderSnapshot;
using folder_snapshot::Month;
using folder_snapshot::NamesMonth;

using testing_support::Exists;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

TEST(FolderSnapshot, NamesTheMonthsOwnFilesOnly)
{
    struct Case {
        const char* folder;
        const char* name;
        bool names;
    };
    const Case cases[] = {
        {"zorl", "North_Hill_062024zorl.TXT", true},
        {"zorl", "north_hill_062024ZORL_len_30db.txt", true}, // letter case does not matter
        {"zorl", "North_Hill_052024zorl.TXT", false},
        {"zorl", "Other_062024zorl.TXT", false},
        {"img", "North_Hill_062024.png", true},
        {"img", "North_Hill_062024.jpg", true},
        {"img", "North_Hill_20240630.jpg", true}, // a daily picture of the month
        {"img", "North_Hill_20240530.jpg", false},
        {"zorl", "North_Hill_20240630.jpg", false},
        {"data", "North_Hill_jun302024.dat", true},
        {"data", "North_Hill_jun302023.dat", false},
        {"data", "North_Hill_jul302024.dat", false},
        {"data", "North_Hill_jun3020241.dat", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesMonth(c.folder, c.name, "North_Hill", Month{"06", "2024"}), c.names) << c.folder << "/" << c.name;
}

// Put back: what was made since goes, what a month's file held comes back, and the
// files of other months stay as they are now.
TEST(FolderSnapshot, RestorePutsTheMonthsFilesBackAndRemovesNewOnes)
{
    TempDir d;
    for (const char* folder : {"data", "img", "zorl"})
        ASSERT_TRUE(files::CreateDir(d.file(folder)));
    WriteAll(d.file("ORVANE.INI"), "[Directory]\r\nbefore\r\n");
    WriteAll(d.file("zorl/N_062024zorl.TXT"), "june");
    WriteAll(d.file("img/N_062024.jpg"), "picture");
    WriteAll(d.file("data/N_jun012024.dat"), "day one");
    WriteAll(d.file("zorl/N_052024zorl.TXT"), "may");
    ::chmod(d.file("zorl/N_062024zorl.TXT").c_str(), 0640);

    const FolderSnapshot snapshot(d.path(), "N", {Month{"06", "2024"}});
    WriteAll(d.file("ORVANE.INI"), "[Directory]\r\nafter\r\n");
    WriteAll(d.file("zorl/N_062024zorl.TXT"), "june, rewritten");
    ::chmod(d.file("zorl/N_062024zorl.TXT").c_str(), 0640);
    files::DeleteFile(d.file("img/N_062024.jpg"));
    WriteAll(d.file("data/N_jun022024.dat"), "day two");
    WriteAll(d.file("tempo.bmp"), "bitmap");
    WriteAll(d.file("zorl/N_052024zorl.TXT"), "may, rewritten");
    snapshot.Restore();

    EXPECT_EQ(ReadAll(d.file("ORVANE.INI")), "[Directory]\r\nbefore\r\n");
    EXPECT_EQ(ReadAll(d.file("zorl/N_062024zorl.TXT")), "june");
    struct stat st {};
    ASSERT_EQ(::stat(d.file("zorl/N_062024zorl.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadAll(d.file("img/N_062024.jpg")), "picture");
    EXPECT_EQ(ReadAll(d.file("data/N_jun012024.dat")), "day one");
    EXPECT_FALSE(Exists(d.file("data/N_jun022024.dat")));
    EXPECT_FALSE(Exists(d.file("tempo.bmp")));
    EXPECT_EQ(ReadAll(d.file("zorl/N_052024zorl.TXT")), "may, rewritten"); // not among the months kept
}

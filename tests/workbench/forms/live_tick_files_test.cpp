#include "tests/workbench/forms/live_fixture.h"

#include "tests/support/folder_watch.h"

#include <filesystem>
#include <map>

// A tick with a new image replaces each file it writes once, though its handlers draw
// the month JPEG three times: a write of the bytes a file holds leaves it as it is.
// The bulletin is replaced twice, as its two writes differ: the threshold step's
// layout, which the next step reads back, then the save layout. The temporary bitmap
// goes before each picture save (four times, alternately chart and upload picture)
// and is deleted again: a scratch file, never flushed.
TEST_F(LiveTest, ATickWithANewImageReplacesEachFileOnce)
{
    TPagesDlg& f = CreateOffline();
    tp.processes.names = {rec() + "/Tarnek100f"};
    RecorderImage({2024, 6, 15, 13, 40}, {100});
    Start(f, {2024, 6, 15, 14, 3, 0, 0}, RecorderImage({2024, 6, 15, 13, 50}, {100, 200}));
    const std::string top = std::filesystem::path(dir.path()).filename().string();
    testing_support::FolderWatch watch({dir.path(), dir.file("data"), dir.file("img"), dir.file("zorl")});

    RecorderImage({2024, 6, 15, 14, 0}, {400, 500});
    Tick(f, {2024, 6, 15, 14, 11, 0, 0});
    const std::string obs = f.station.fileName;
    const std::string bulletin = "zorl/" + obs + "_062024zorl.TXT";
    const std::map<std::string, int> replaced = watch.TakeReplaced();
    for (const std::string& name : {"data/" + obs + "_jun152024.dat", "img/" + obs + "_062024.jpg",
                                    "img/" + obs + "_062024.png", top + "/tempo.bmp", bulletin})
        EXPECT_EQ(replaced.count(name), 1u) << name;
    for (const auto& [name, times] : replaced)
        EXPECT_EQ(times, name == bulletin ? 2 : name == top + "/tempo.bmp" ? 4 : 1) << name;
}

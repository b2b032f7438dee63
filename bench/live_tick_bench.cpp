// The live recorder mode's tick on a month of 30 scanned days, each tick with one new
// image: the recorder's images of July 1 to 30 are drawn with its own code, the mode
// is started on the last of them (the whole month scanned), then each round saves the
// next image of July 31 and runs the tick at its check minute, on the real main window
// under the fake clock. The process is pinned to 4 cores.
//
// Watched from outside through inotify, a file is replaced when a name is renamed
// over it. The last lines give the tick's time (median and best of the rounds), the
// files replaced per tick, the most times one file was replaced in one tick, and a
// digest of every file the program folder holds at the end, to compare runs of two
// builds byte for byte. LIVE_TICK_BENCH_LIST=1 also lists each file's digest.
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another.
#include "platform/files.h"
#include "platform/png_io.h"
#include "recorder/core/slot_image.h"
#include "tests/support/folder_watch.h"
#include "tests/support/test_platform.h"
#include "workbench/pagesdlg.h"

#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2025, kMonth = 7; // a 31-day month
constexpr int kScannedDays = 30;
constexpr int kRounds = 12; // ticks, each with one new image of July 31
constexpr unsigned kCores = 4;

// Pins the process to the first kCores CPUs it may run on; gives how many it got.
unsigned PinToCores()
{
    cpu_set_t allowed, pinned;
    CPU_ZERO(&pinned);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 0;
    unsigned n = 0;
    for (int c = 0; c < CPU_SETSIZE && n < kCores; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &pinned);
            ++n;
        }
    return sched_setaffinity(0, sizeof pinned, &pinned) == 0 ? n : 0;
}

// The recorder's image of slot `slot` (0 to 143) of July `day` on a picture framed
// once: echo marks that differ from slot to slot, the recorder's name and texts.
void SaveImage(rec::RecorderState& st, int day, int slot)
{
    clk::FakeClock clock({kYear, kMonth, day, slot / 6, slot % 6 * 10, 0, 0});
    st.ImageFileName = rec::MakeImageFileName(st, clock);
    rec::DrawSlotTexts(st, clock);
    for (int x = rec::kFirstColumn; x < rec::kImageWidth - 10; ++x) {
        st.ColumnX = x;
        rec::DrawColumnMarks(st, (x * 7 + (day * 144 + slot) * 13) % 97 < 3 ? 35 : 0);
    }
    rec::SaveImageAsPng(st, st.ImageFileName);
}

// Every slot of July 1 to `lastDay`, on kCores threads.
void SaveDays(const std::string& header, int lastDay)
{
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < kCores; ++t)
        pool.emplace_back([&, t] {
            rec::RecorderState st;
            rec::DrawFrame(st, header);
            for (int i = int(t); i < lastDay * 144; i += int(kCores))
                SaveImage(st, 1 + i / 144, i % 144);
        });
    for (auto& t : pool)
        t.join();
}

// FNV-1a over a file's bytes.
uint64_t Digest(const std::string& bytes, uint64_t h = 1469598103934665603ull)
{
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string ReadWhole(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned cores = PinToCores(); // before any thread starts, so all inherit it
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // A fixed folder, so that two builds' runs write the same paths into their files.
    const fs::path root = fs::temp_directory_path() / "live-tick-bench";
    fs::remove_all(root);
    const std::string prog = (root / "prog").string(), recDir = (root / "rec").string();
    fs::create_directories(prog);
    fs::create_directories(recDir);
    const std::string header = recDir + "/Header.txt";
    std::ofstream(header, std::ios::binary) << recDir << "/AB\r\nStation\r\n\r\n\r\n\r\n\r\n";
    const std::string oldDir = files::CurrentDir();
    files::SetCurrentDir(prog);
    const pic::Picture grey(630, 400, pic::Colour{200, 200, 200});
    for (const char* name : {"no_file.png", "process.png"})
        png_io::WritePng(grey, prog + "/" + name);
    SaveDays(header, kScannedDays);

    TestPlatform tp;
    tp.processes.names = {recDir + "/Tarnek100f"};
    std::vector<double> ms;
    std::vector<int> replacedPerTick;
    int mostOfOneFile = 0;
    std::map<std::string, int> twice; // files replaced more than once in a tick: ticks
    {
        TPagesDlg f(tp.platform);
        f.no_internet->setChecked(true);
        tp.clock.Set({kYear, kMonth, 31, 0, 3, 0, 0});
        tp.dialogs.openAnswers.push_back(recDir + "/AB2507302350.png");
        f.Tarnek1->trigger();
        for (QTimer* t : {f.Timer_transfer, f.Timer_live_tarnek})
            t->stop();

        testing_support::FolderWatch watch({prog, prog + "/data", prog + "/img", prog + "/zorl"});
        for (int r = 0; r < kRounds; ++r) {
            const int hour = r / 6, minute = r % 6 * 10;
            rec::RecorderState st;
            rec::DrawFrame(st, header);
            SaveImage(st, 31, r);
            watch.Take();

            tp.clock.Set({kYear, kMonth, 31, hour + (minute + 11) / 60, (minute + 11) % 60, 0, 0});
            const auto t0 = std::chrono::steady_clock::now();
            f.Timer_live_tarnekTimer();
            const auto t1 = std::chrono::steady_clock::now();
            for (QTimer* t : {f.Timer_transfer, f.Timer_live_tarnek})
                t->stop();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());

            int replaced = 0;
            for (const auto& [name, times] : watch.TakeReplaced()) {
                replaced += times;
                mostOfOneFile = std::max(mostOfOneFile, times);
                if (times > 1)
                    twice[name + " x" + std::to_string(times)]++;
            }
            replacedPerTick.push_back(replaced);
            QCoreApplication::processEvents();
        }
    }
    files::SetCurrentDir(oldDir);

    std::map<std::string, uint64_t> digests;
    for (const auto& e : fs::recursive_directory_iterator(prog))
        if (e.is_regular_file())
            digests[fs::relative(e.path(), prog).string()] = Digest(ReadWhole(e.path()));
    uint64_t all = Digest("");
    for (const auto& [name, d] : digests)
        all = Digest(name + std::to_string(d), all);
    const bool list = qEnvironmentVariable("LIVE_TICK_BENCH_LIST") == "1";
    fs::remove_all(root);

    std::sort(replacedPerTick.begin(), replacedPerTick.end());
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("Live recorder tick, %d scanned days, one new image per tick, %d ticks, pinned to %u cores\n",
                kScannedDays, kRounds, cores);
    if (list)
        for (const auto& [name, d] : digests)
            std::printf("  %016llx  %s\n", static_cast<unsigned long long>(d), name.c_str());
    for (const auto& [name, ticks] : twice)
        std::printf("  replaced more than once: %s in %d ticks\n", name.c_str(), ticks);
    std::printf("tick median %8.2f ms  best %8.2f ms\n", sorted[sorted.size() / 2], sorted.front());
    std::printf("files replaced per tick %d to %d, one file at most %d times in a tick\n", replacedPerTick.front(),
                replacedPerTick.back(), mostOfOneFile);
    std::printf("program folder: %zu files, digest %016llx\n", digests.size(), static_cast<unsigned long long>(all));
    return 0;
}

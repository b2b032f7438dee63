// The four importers of the workbench on a full month of their source files, run by
// the real main window with the window shown and with it hidden. The progress bar is
// stepped before every line; with the window shown its repaints cost the difference.
// The last lines give, per importer, the time shown, the time hidden and their ratio.
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another.
#include "platform/files.h"
#include "tests/support/test_platform.h"
#include "workbench/pagesdlg.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2024, kMonth = 7; // a 31-day month
constexpr int kRounds = 20;             // imports per timing; the best round counts

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Two(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// One month of each source in `folder`.
void WriteSources(const fs::path& folder)
{
    std::string mhdata, spectrumLab;
    for (int d = 1; d <= 31; ++d) {
        std::string hor;
        for (int h = 0; h < 24; ++h) {
            const std::string stamp = std::to_string(kYear) + Two(kMonth) + Two(d) + Two(h);
            const std::string count = std::to_string((d * 7 + h * 3) % 90);
            mhdata += stamp + ",x," + count + "\r\n";
            spectrumLab += stamp + "," + count + "\r\n";
            hor += Two(h) + ":00|" + count + "\r\n";
        }
        Write(folder / (std::to_string(d) + "-" + std::to_string(kMonth) + "-" + std::to_string(kYear - 2000) + ".hor"),
              hor);
    }
    Write(folder / "mhdata.DAT", mhdata);
    Write(folder / ("ZORL-" + std::to_string(kYear) + Two(kMonth) + ".dat"), spectrumLab);
    std::string sta;
    for (int h = 0; h < 24; ++h)
        sta += Two(h) + ";" + std::to_string(h * 5) + "\r\n";
    Write(folder / ("15" + Two(kMonth) + std::to_string(kYear) + ".sta"), sta);
}

struct Importer {
    const char* name;
    void (TPagesDlg::*run)();
    std::string sourcePath;
};

double BestMs(TPagesDlg& f, const Importer& imp)
{
    double best = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        f.SourcePath = imp.sourcePath;
        const auto t0 = std::chrono::steady_clock::now();
        (f.*imp.run)();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
        QCoreApplication::processEvents(); // what the import left to paint
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const fs::path root = fs::temp_directory_path() / ("importers_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "src");
    WriteSources(root / "src");
    const std::string oldDir = files::CurrentDir();
    files::SetCurrentDir(root.string());

    TestPlatform tp;
    tp.clock.Set({kYear, kMonth, 15, 12, 30, 0, 0});
    double shownTotal = 0, hiddenTotal = 0;
    std::vector<std::string> lines;
    {
        TPagesDlg f(tp.platform);
        f.date.TakeAll(tp.clock.Now());
        f.settings.distantDir = (root / "src").string();
        f.MeteorDayStamp = "15" + Two(kMonth) + std::to_string(kYear);
        const std::string src = (root / "src").string() + "/";
        const Importer importers[] = {
            {"MAnalyzer", &TPagesDlg::mhdata_factoryClick, src + "mhdata.DAT"},
            {"Meteor MSD", &TPagesDlg::msd_factoryClick, ""},
            {"Spectrum Lab", &TPagesDlg::spectrum_lab_factoryClick,
             src + "ZORL-" + std::to_string(kYear) + Two(kMonth) + ".dat"},
            {"Meteor v 8", &TPagesDlg::meteorv8_factoryClick, src + f.MeteorDayStamp + ".sta"},
        };
        for (const Importer& imp : importers) {
            f.hide();
            QCoreApplication::processEvents();
            const double hidden = BestMs(f, imp);
            f.show();
            for (int i = 0; i < 20; ++i) { // let the window come up and paint once
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const double shown = BestMs(f, imp);
            shownTotal += shown;
            hiddenTotal += hidden;
            char line[160];
            std::snprintf(line, sizeof line, "%-13s shown %8.2f ms  hidden %8.2f ms  ratio %6.2f", imp.name, shown,
                          hidden, shown / hidden);
            lines.push_back(line);
        }
    }
    files::SetCurrentDir(oldDir);
    fs::remove_all(root);

    std::printf("Importers on a full month (%d-%02d), best of %d rounds, %u cores, platform %s\n", kYear, kMonth,
                kRounds, std::thread::hardware_concurrency(), qgetenv("QT_QPA_PLATFORM").constData());
    for (const std::string& l : lines)
        std::printf("%s\n", l.c_str());
    std::printf("%-13s shown %8.2f ms  hidden %8.2f ms  ratio %6.2f\n", "all four", shownTotal, hiddenTotal,
                shownTotal / hiddenTotal);
    return 0;
}

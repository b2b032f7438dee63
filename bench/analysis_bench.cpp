// The month scan over a full month of 4464 spectrogram images, drawn once into a
// temporary folder with the recorder's own drawing steps, a fixed seed and
// receiver-like noise:
//   DecodeFloor      libpng alone decoding every file whole, on all cores
//   ScanMonth        the scan as the workbench runs it
//   ScanSequential   the image-by-image scan on one core
// The end of the run prints the two ratios that matter: ScanMonth over the floor,
// and the sequential scan over ScanMonth.
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/png_io.h"
#include "platform/text.h"
#include "recorder/core/slot_image.h"
#include "workbench/core/analysis.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <QGuiApplication>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "ST";
constexpr int kYear = 2025, kMonth = 7; // a 31-day month

struct Month {
    std::string root, images, stem;
    std::vector<std::string> files;
};
Month* g_month = nullptr;
std::map<std::string, double> g_seconds; // per iteration, by benchmark

unsigned Threads()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

template <class F>
void OnAllCores(std::size_t n, F f)
{
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;)
            f(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < Threads(); ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
}

// One ten-minute slot as the recorder draws it: for each second the peak-held
// spectrum (receiver noise, a few strong bins), the level marks (noise mostly under
// 10 dB, echo bars of a few seconds now and then), minute ticks, and at the save the
// count box and the next slot's texts.
void DrawSlot(rec::RecorderState& st, clk::FakeClock& clock, std::mt19937& rng)
{
    std::exponential_distribution<double> noise(1.0 / 9.0);
    std::uniform_int_distribution<int> pct(0, 999), below(-3, 9), echoLevel(10, 42), echoLen(1, 12);
    const int columns = 597 + pct(rng) % 4;
    int echoLeft = 0, echoD = 0;
    for (int c = 0; c < columns; ++c) {
        st.ColumnX = rec::kFirstColumn + c;
        for (double& p : st.PeakPower)
            p = std::max(noise(rng), noise(rng));
        if (echoLeft == 0 && pct(rng) < 15) {
            echoLeft = echoLen(rng);
            echoD = echoLevel(rng);
        }
        const int d = echoLeft > 0 ? echoD - 2 * (echoLeft % 3) : below(rng);
        if (echoLeft > 0) {
            for (int k = 100; k < 180; ++k)
                st.PeakPower[std::size_t(k)] += 20.0 * echoD;
            --echoLeft;
            ++st.MeteorCount;
        }
        rec::DrawBufferColumn(st);
        rec::DrawBufferColumn(st);
        rec::DrawColumnMarks(st, d);
        if (c % 60 == 0 && c > 50) {
            clock.AdvanceMs(60 * 1000);
            rec::DrawMinuteTick(st, clock);
        }
        rec::DrawBandIndicator(st);
    }
}

Month* MakeMonth()
{
    auto* m = new Month;
    std::string tmpl = (fs::temp_directory_path() / "analysis-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        std::abort();
    m->root = tmpl;
    m->images = m->root + "/rec";
    fs::create_directories(m->images);
    for (const char* p : {"/fast/data", "/seq/data"})
        fs::create_directories(m->root + p);
    const std::string yymm = text::TwoDigits(kYear % 100) + text::TwoDigits(kMonth);
    m->stem = m->images + "/" + kPrefix + yymm;

    {
        std::ofstream h(m->root + "/Header.txt", std::ios::binary);
        h << m->images << "/" << kPrefix << "\r\nBench station\r\n143.050 MHz\r\nYagi 3el\r\n\r\nBench\r\n";
    }
    // The month is drawn as one stream of slots per core, each on its own picture
    // and with its own seed, so the pictures differ but every run draws the same.
    constexpr int kSlots = 31 * 144;
    const int streams = int(Threads());
    m->files.resize(kSlots);
    OnAllCores(std::size_t(streams), [&](std::size_t s) {
        rec::RecorderState st;
        clk::FakeClock clock;
        rec::DrawFrame(st, m->root + "/Header.txt");
        std::mt19937 rng(1106 + unsigned(s));
        for (int i = kSlots * int(s) / streams; i < kSlots * int(s + 1) / streams; ++i) {
            const int day = i / 144 + 1, hour = i % 144 / 6, minute = i % 6 * 10;
            clock.Set({kYear, kMonth, day, hour, minute, 0, 0});
            st.ImageFileName = rec::MakeImageFileName(st, clock);
            rec::DrawSlotTexts(st, clock);
            st.MeteorCount = 0;
            DrawSlot(st, clock, rng);
            m->files[std::size_t(i)] = analysis::CandidateName(m->stem, day, hour, minute);
            rec::SaveImageAsPng(st, m->files[std::size_t(i)]);
            rec::DrawCountBox(st);
        }
    });
    return m;
}

// ---- (a) the floor: libpng decoding each file whole

bool DecodeWhole(FILE* f, png_structp png, png_infop info, std::vector<uint8_t>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, f);
    png_read_info(png, info);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 h = png_get_image_height(png, info);
    for (png_uint_32 y = 0; y < h; ++y)
        png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    return true;
}

void DecodeFloor(benchmark::State& state)
{
    const Month& m = *g_month;
    for (auto _ : state) {
        std::atomic<int> failures{0};
        OnAllCores(m.files.size(), [&](std::size_t i) {
            FILE* f = std::fopen(m.files[i].c_str(), "rb");
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            std::vector<uint8_t> row;
            if (!f || !DecodeWhole(f, png, info, row))
                ++failures;
            png_destroy_read_struct(&png, &info, nullptr);
            if (f)
                std::fclose(f);
        });
        if (failures)
            state.SkipWithError("decode failed");
    }
}

// ---- (b) and (c)

struct NullView : analysis::ScanView {
    pic::Picture strip{629, 6};
    void Processbar(int) override {}
    void Pb1(int) override {}
    void EditF(const std::string&) override {}
    pic::Picture& Strip() override { return strip; }
};

template <auto Scan>
void RunScan(benchmark::State& state, const char* program)
{
    const Month& m = *g_month;
    const analysis::ScanInput in{m.stem + "150000.png", m.root + program, "Bench"};
    for (auto _ : state) {
        DateWorkingSet date;
        date.CurDay = 15;
        int32_t year = 0;
        NullView view;
        Scan(in, date, year, view);
        if (date.CurDayText != "31")
            state.SkipWithError("scan stopped early");
    }
}

void Parallel(const analysis::ScanInput& in, DateWorkingSet& date, int32_t& year, analysis::ScanView& view)
{
    analysis::ScanMonth(in, date, year, view);
}

void ScanMonth(benchmark::State& state) { RunScan<Parallel>(state, "/fast"); }
void ScanSequential(benchmark::State& state) { RunScan<analysis::ScanMonthSequential>(state, "/seq"); }

// Keeps each benchmark's real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The median of the repetitions where there are several (other work on the
        // machine comes in bursts), else the single run.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration ? !g_seconds.count(r.run_name.function_name)
                                                 : r.aggregate_name == "median")
                g_seconds[r.run_name.function_name] = r.GetAdjustedRealTime() / 1000.0; // ms -> s
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(DecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(ScanMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(ScanSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // text on the recorder's picture
    benchmark::Initialize(&argc, argv);
    std::cout << "Drawing " << 31 * 144 << " images with " << Threads() << " threads..." << std::endl;
    g_month = MakeMonth();
    std::uintmax_t bytes = 0;
    for (const auto& f : g_month->files)
        bytes += fs::file_size(f);
    std::cout << "Month in " << g_month->root << ": " << g_month->files.size() << " files, "
              << bytes / (1024 * 1024) << " MiB" << std::endl;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto get = [](const char* n) { return g_seconds.count(n) ? g_seconds[n] : 0.0; };
    const double a = get("DecodeFloor"), b = get("ScanMonth"), c = get("ScanSequential");
    if (a > 0 && b > 0 && c > 0)
        std::printf("DecodeFloor %.3f s, ScanMonth %.3f s, ScanSequential %.3f s\n"
                    "ScanMonth / DecodeFloor = %.2f (target <= 1.5); ScanSequential / ScanMonth = %.1f (target >= 6)\n",
                    a, b, c, b / a, c / b);
    // Both scans must leave the same day files.
    bool same = true;
    for (const auto& e : fs::directory_iterator(g_month->root + "/fast/data")) {
        const std::string other = g_month->root + "/seq/data/" + e.path().filename().string();
        std::ifstream x(e.path(), std::ios::binary), y(other, std::ios::binary);
        same = same && fs::exists(other) &&
               std::string(std::istreambuf_iterator<char>(x), {}) == std::string(std::istreambuf_iterator<char>(y), {});
    }
    std::printf("Day files of both scans identical: %s\n", same ? "yes" : "NO");
    fs::remove_all(g_month->root);
    return 0;
}

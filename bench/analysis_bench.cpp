// The month scan over a full month of 4464 spectrogram images, drawn once into a
// temporary folder with the recorder's own drawing steps, a fixed seed and
// receiver-like noise:
//   DeflateFloor     libdeflate inflating and unfiltering every file, on all cores
//   LibpngFloor      libpng alone decoding every file whole, on all cores
//   ColdScan         the scan as the workbench runs it, nothing decoded before
//   LibpngScan       the same scan over a copy of the month that every file sends
//                    through libpng (one text chunk more in each)
//   Rescan           the running workbench's next scan: one image new since the last
//   ScanSequential   the image-by-image scan on one core
// The end of the run prints the scan's peak memory, whether the scans left the same
// day files, and as its last lines the figures and their ratios.
#include "platform/files.h"
#include "platform/png_fast.h"
#include "platform/png_io.h"
#include "platform/text.h"
#include "recorder/core/slot_image.h"
#include "tests/support/fake_clock.h"
#include "tests/support/reference_scan.h"
#include "workbench/core/analysis.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <fcntl.h>
#include <sys/stat.h>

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

using namespace dates;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "ST";
constexpr int kYear = 2025, kMonth = 7; // a 31-day month

struct Month {
    std::string root, images, stem;
    std::vector<std::string> files;
    std::string libpngStem; // the copy that only libpng reads
    std::vector<std::string> libpngFiles;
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
    for (const char* p : {"/fast/data", "/seq/data", "/png/data", "/re/data", "/mem/data", "/first/data"})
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

    // The copy: a tEXt chunk after IHDR, which the fast path leaves to libpng.
    fs::create_directories(m->root + "/png-rec");
    m->libpngStem = m->root + "/png-rec/" + kPrefix + yymm;
    m->libpngFiles.resize(kSlots);
    const std::string body = std::string("tEXt") + "Comment" + '\0' + "bench";
    const uint32_t crc = libdeflate_crc32(0, body.data(), body.size());
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    const std::string chunk = be32(uint32_t(body.size() - 4)) + body + be32(crc);
    OnAllCores(m->files.size(), [&](std::size_t i) {
        std::ifstream in(m->files[i], std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        bytes.insert(33, chunk); // signature 8 + IHDR 25
        m->libpngFiles[i] = m->libpngStem + m->files[i].substr(m->stem.size());
        std::ofstream(m->libpngFiles[i], std::ios::binary) << bytes;
    });
    return m;
}

// ---- the floors

// libdeflate: read, inflate the IDAT data in one call, undo the filters; no CRC.
void DeflateFloor(benchmark::State& state)
{
    const Month& m = *g_month;
    for (auto _ : state) {
        std::atomic<int> failures{0};
        OnAllCores(m.files.size(), [&](std::size_t i) {
            thread_local libdeflate_decompressor* d = libdeflate_alloc_decompressor();
            thread_local std::vector<uint8_t> raw;
            thread_local std::string bytes;
            bytes.resize(fs::file_size(m.files[i]));
            FILE* f = std::fopen(m.files[i].c_str(), "rb");
            if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
                ++failures;
            if (f)
                std::fclose(f);
            auto be32 = [&](std::size_t p) {
                return uint32_t(uint8_t(bytes[p])) << 24 | uint32_t(uint8_t(bytes[p + 1])) << 16 |
                       uint32_t(uint8_t(bytes[p + 2])) << 8 | uint32_t(uint8_t(bytes[p + 3]));
            };
            const int w = int(be32(16)), h = int(be32(20));
            thread_local std::string idat;
            idat.clear();
            for (std::size_t p = 8; p + 12 <= bytes.size(); p += 12 + be32(p))
                if (bytes.compare(p + 4, 4, "IDAT") == 0)
                    idat.append(bytes, p + 8, be32(p));
            raw.resize(std::size_t(h) * (1 + 3 * std::size_t(w)));
            if (libdeflate_zlib_decompress(d, idat.data(), idat.size(), raw.data(), raw.size(), nullptr) !=
                    LIBDEFLATE_SUCCESS ||
                !png_fast::Unfilter(raw.data(), w, h))
                ++failures;
        });
        if (failures)
            state.SkipWithError("decode failed");
    }
}

// libpng decoding each file whole.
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

void LibpngFloor(benchmark::State& state)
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

// ---- the scans

struct NullView : analysis::ScanView {
    pic::Picture strip{629, 6};
    void Processbar(int) override {}
    void Pb1(int) override {}
    void EditF(const std::string&) override {}
    pic::Picture& Strip() override { return strip; }
};

bool Scan(const std::string& stem, const std::string& program, analysis::DecodeCache* cache, bool sequential = false)
{
    const analysis::ScanInput in{stem + "150000.png", g_month->root + program, "Bench", cache};
    DateWorkingSet date;
    date.CurDay = 15;
    int32_t year = 0;
    NullView view;
    if (sequential)
        analysis::ScanMonthSequential(in, date, year, view);
    else
        analysis::ScanMonth(in, date, year, view);
    return date.CurDayText == "31";
}

void ColdScan(benchmark::State& state)
{
    for (auto _ : state) {
        analysis::DecodeCache cache;
        if (!Scan(g_month->stem, "/fast", &cache))
            state.SkipWithError("scan stopped early");
    }
}

// The first scan of a month at a live start: no day file yet, so each of the 31 is
// written once, flushed to the disk and its folder flushed. Run it under eatmydata
// (which makes the flushes do nothing) for the same scan without them.
void FirstScan(benchmark::State& state)
{
    const fs::path data = g_month->root + "/first/data";
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& e : fs::directory_iterator(data))
            fs::remove(e.path());
        state.ResumeTiming();
        analysis::DecodeCache cache;
        if (!Scan(g_month->stem, "/first", &cache))
            state.SkipWithError("scan stopped early");
    }
}

void LibpngScan(benchmark::State& state)
{
    for (auto _ : state)
        if (!Scan(g_month->libpngStem, "/png", nullptr))
            state.SkipWithError("scan stopped early");
}

// The live tick's scan: the cache holds the month but for one image, which is new
// (its time changed since the last scan).
void Rescan(benchmark::State& state)
{
    analysis::DecodeCache cache;
    Scan(g_month->stem, "/re", &cache);
    const std::string& newest = g_month->files[g_month->files.size() / 2];
    long long decodes = cache.Decodes();
    for (auto _ : state) {
        state.PauseTiming();
        ::utimensat(AT_FDCWD, newest.c_str(), nullptr, 0);
        state.ResumeTiming();
        if (!Scan(g_month->stem, "/re", &cache))
            state.SkipWithError("scan stopped early");
    }
    if (cache.Decodes() - decodes != (long long)state.iterations())
        state.SkipWithError("the re-scan decoded more than the new image");
}

void ScanSequential(benchmark::State& state)
{
    for (auto _ : state)
        if (!Scan(g_month->stem, "/seq", nullptr, true))
            state.SkipWithError("scan stopped early");
}

double StatusMiB(const char* key)
{
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return -1.0;
}

// Peak resident memory of one cold scan above what the process held before it, in a
// process of its own (this one keeps the memory of the benchmarks before).
double ScanPeakMiB(const char* self)
{
    const std::string cmd = std::string(self) + " --peak-of-scan " + g_month->stem + " " + g_month->root;
    FILE* p = ::popen(cmd.c_str(), "r");
    double mib = -1;
    if (p) {
        if (std::fscanf(p, "%lf", &mib) != 1)
            mib = -1;
        ::pclose(p);
    }
    return mib;
}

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

BENCHMARK(DeflateFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(LibpngFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(ColdScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(FirstScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5);
BENCHMARK(LibpngScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(Rescan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(ScanSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

namespace {

std::string Content(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every day file of program folder `a` is in `b` with the same bytes, and no more.
bool SameDayFiles(const std::string& a, const std::string& b)
{
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(g_month->root + a + "/data")) {
        const fs::path other = g_month->root + b + "/data/" + e.path().filename().string();
        if (!fs::exists(other) || Content(e.path()) != Content(other))
            return false;
        ++n;
    }
    return n == std::size_t(std::distance(fs::directory_iterator(g_month->root + b + "/data"), {}));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--peak-of-scan") {
        Month m;
        m.stem = argv[2];
        m.root = argv[3];
        g_month = &m;
        const double before = StatusMiB("VmRSS:");
        analysis::DecodeCache cache;
        Scan(m.stem, "/mem", &cache);
        std::printf("%.1f\n", StatusMiB("VmHWM:") - before);
        return 0;
    }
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

    const double peak = ScanPeakMiB(argv[0]);
    std::printf("Scan peak memory: %.1f MiB (target < 64)\n", peak);
    const bool same = SameDayFiles("/fast", "/seq") && SameDayFiles("/png", "/seq") && SameDayFiles("/re", "/seq") &&
                      SameDayFiles("/mem", "/seq") && SameDayFiles("/first", "/seq");
    std::printf("Day files of all scans identical: %s\n", same ? "yes" : "NO");
    const auto get = [](const char* n) { return g_seconds.count(n) ? g_seconds[n] : 0.0; };
    const double cold = get("ColdScan"), deflate = get("DeflateFloor"), libpng = get("LibpngFloor"),
                 libpngScan = get("LibpngScan"), rescan = get("Rescan"), sequential = get("ScanSequential");
    std::printf("Cores: %u\n", Threads());
    std::printf("Sequential scan (libpng, one core): %.3f s\n", sequential);
    std::printf("Libpng scan: %.3f s\n", libpngScan);
    std::printf("First scan, each day file written once: %.3f s\n", get("FirstScan"));
    std::printf("Cold scan: %.3f s\n", cold);
    std::printf("Libdeflate floor: %.3f s\n", deflate);
    std::printf("Libpng floor: %.3f s\n", libpng);
    std::printf("Re-scan with one new image: %.4f s\n", rescan);
    if (cold > 0 && deflate > 0)
        std::printf("cold/deflate_floor = %.2f (target <= 1.3)\n", cold / deflate);
    if (cold > 0)
        std::printf("rescan/cold = %.3f (target <= 0.05)\n", rescan / cold);
    if (cold > 0)
        std::printf("libpng_scan/cold = %.2f (target >= 2)\n", libpngScan / cold);
    fs::remove_all(g_month->root);
    return 0;
}

// Wave input through real ALSA capture: the file plugin's `infile` replaces what its
// slave captures with the bytes of a file, so the blocks must carry the file in order.
// The null slave is not paced: a capture runs as fast as the blocks are queued.
#include "platform/wave_in.h"
#include "tests/common/temp_dir.h"
#include "tests/support/scripted_wave_input.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace {

using namespace wave;
using testing_support::TempDir;
using testing_support::WriteAll;

constexpr uint32_t kBlock = 4096;

// A capture PCM "testcap" that delivers the bytes of `infile`.
std::string CaptureFromFile(const std::string& infile)
{
    return "pcm.testcap {\n"
           "  type file\n"
           "  slave.pcm { type null }\n"
           "  file \"/dev/null\"\n"
           "  infile \"" + infile + "\"\n"
           "  format \"raw\"\n"
           "}\n";
}

// A capture PCM "testcap" that gives `frames` frames of silence and then fails as an
// unplugged card does: every read answers ENODEV, which no recovery mends.
std::string CaptureThatFails(long frames)
{
    return "pcm_type.failing { lib \"" FAILING_PCM_MODULE "\" }\n"
           "pcm.testcap { type failing frames " + std::to_string(frames) + " }\n";
}

// Silence (128) with a 1000 Hz burst at another place in every block, so a block out
// of order or shifted shows.
std::string TestSignal(size_t blocks)
{
    std::string s(blocks * kBlock, static_cast<char>(128));
    for (size_t b = 0; b < blocks; ++b) {
        const size_t start = b * kBlock + (300 + 450 * b) % (kBlock - 400);
        for (size_t i = 0; i < 400; ++i) {
            const double v = 128.0 + 100.0 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 8192.0);
            s[start + i] = static_cast<char>(static_cast<int>(std::lround(v)));
        }
    }
    return s;
}

// Runs the event loop until done() holds; false after five seconds.
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::yield();
    }
    return true;
}

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The two blocks in rotation, as the recorder keeps them, and what came back.
struct Rotation {
    std::vector<uint8_t> mem[2] = {std::vector<uint8_t>(kBlock, 0xEE), std::vector<uint8_t>(kBlock, 0xEE)};
    Header h[2];
    struct Got {
        int block;
        uint32_t flags;
        std::string bytes;
    };
    std::vector<Got> got;
    bool readd = true; // hand each block back at once, as the recorder's handler does

    Rotation()
    {
        for (int i = 0; i < 2; ++i) {
            h[i].data = mem[i].data();
            h[i].bufferLength = kBlock;
            h[i].bytesRecorded = kBlock;
        }
    }
    DataHandler Handler(WaveInput& in)
    {
        return [this, &in](Header* hdr) {
            got.push_back({hdr == &h[0] ? 0 : hdr == &h[1] ? 1 : -1, hdr->flags,
                           std::string(reinterpret_cast<char*>(hdr->data), hdr->bytesRecorded)});
            if (readd) {
                EXPECT_EQ(in.UnprepareHeader(hdr), Result::Ok);
                EXPECT_EQ(in.PrepareHeader(hdr), Result::Ok);
                EXPECT_EQ(in.AddBuffer(hdr), Result::Ok);
            }
        };
    }
    void Queue(WaveInput& in)
    {
        for (auto& hdr : h) {
            ASSERT_EQ(in.PrepareHeader(&hdr), Result::Ok);
            ASSERT_EQ(in.AddBuffer(&hdr), Result::Ok);
        }
    }
    void Release(WaveInput& in)
    {
        for (auto& hdr : h)
            EXPECT_EQ(in.UnprepareHeader(&hdr), Result::Ok);
        EXPECT_EQ(in.Close(), Result::Ok);
    }
};

// A named pipe as the capture's file: the test decides how many bytes exist, and the
// capture waits for more. Opened for reading and writing, so it never blocks here.
struct Fifo {
    std::string path;
    int fd = -1;
    explicit Fifo(std::string p) : path(std::move(p))
    {
        if (::mkfifo(path.c_str(), 0600) == 0)
            fd = ::open(path.c_str(), O_RDWR);
    }
    ~Fifo() { EndOfFile(); }
    void Write(const std::string& bytes) const { ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    int Pending() const
    {
        int n = -1;
        ::ioctl(fd, FIONREAD, &n);
        return n;
    }
    // Lets a read still waiting in the capture thread end, so that Close can join it.
    void EndOfFile()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

TEST(WaveInAlsa, BlocksComeBackInQueueOrderOnTheGuiThreadCarryingTheFile)
{
    TempDir dir;
    const std::string signal = TestSignal(8);
    WriteAll(dir.file("in.raw"), signal);
    AlsaWaveInput in("testcap", CaptureFromFile(dir.file("in.raw")));
    Rotation r;
    const auto guiThread = std::this_thread::get_id();
    bool offThread = false;
    auto record = r.Handler(in);
    ASSERT_EQ(in.Open(MonoPcm8(8192), [&](Header* h) {
        offThread |= std::this_thread::get_id() != guiThread;
        r.readd = r.got.size() < 4; // six blocks in all: two queued plus four handed back
        record(h);
    }, {}),
              Result::Ok);
    r.Queue(in);
    ASSERT_EQ(in.Start(), Result::Ok);
    ASSERT_TRUE(WaitFor([&] { return r.got.size() == 6; }));
    EXPECT_EQ(in.Reset(), Result::Ok);
    Pump();

    ASSERT_EQ(r.got.size(), 6u);
    EXPECT_FALSE(offThread);
    std::string all;
    for (size_t i = 0; i < r.got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.got[i].block, int(i % 2));
        EXPECT_EQ(r.got[i].flags & (kDone | kInQueue), kDone);
        EXPECT_EQ(r.got[i].bytes.size(), kBlock);
        all += r.got[i].bytes;
    }
    EXPECT_TRUE(all == signal.substr(0, 6 * kBlock)) << "delivered bytes differ from the file";
    r.Release(in);
}

TEST(WaveInAlsa, StopReturnsTheBlockInProgressAndKeepsTheOtherQueued)
{
    TempDir dir;
    Fifo fifo(dir.file("in.fifo"));
    ASSERT_GE(fifo.fd, 0);
    const std::string signal = TestSignal(3);
    fifo.Write(signal.substr(0, 2 * kBlock + 1024)); // two blocks and a quarter
    AlsaWaveInput in("testcap", CaptureFromFile(fifo.path));
    Rotation r;
    ASSERT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), {}), Result::Ok);
    r.Queue(in);
    ASSERT_EQ(in.Start(), Result::Ok);
    ASSERT_TRUE(WaitFor([&] { return r.got.size() == 2 && fifo.Pending() == 0; }));

    ASSERT_EQ(in.Stop(), Result::Ok);
    EXPECT_EQ(r.h[0].flags & (kDone | kInQueue), kDone) << "the block in progress is done at once";
    EXPECT_EQ(r.h[1].flags & (kDone | kInQueue), kInQueue);
    ASSERT_TRUE(WaitFor([&] { return r.got.size() == 3; }));
    const auto& partial = r.got[2];
    EXPECT_EQ(partial.block, 0);
    // The last read may still be on its way when Stop comes; it is then dropped.
    EXPECT_TRUE(partial.bytes.size() == 1024 || partial.bytes.size() == 768) << partial.bytes.size();
    EXPECT_TRUE(partial.bytes == signal.substr(2 * kBlock, partial.bytes.size()));

    // Queue now: block 1 (never filled), then block 0 (handed back by the handler).
    r.readd = false;
    ASSERT_EQ(in.Reset(), Result::Ok);
    ASSERT_TRUE(WaitFor([&] { return r.got.size() == 5; }));
    EXPECT_EQ(r.got[3].block, 1);
    EXPECT_EQ(r.got[4].block, 0);
    EXPECT_EQ(r.got[3].bytes.size() + r.got[4].bytes.size(), 0u);
    fifo.EndOfFile();
    r.Release(in);
}

TEST(WaveInAlsa, ResetReturnsEveryQueuedBlockAndCloseDropsWhatIsNotHandledYet)
{
    TempDir dir;
    Fifo fifo(dir.file("in.fifo")); // empty: nothing is ever recorded
    ASSERT_GE(fifo.fd, 0);
    AlsaWaveInput in("testcap", CaptureFromFile(fifo.path));
    Rotation r;
    r.readd = false;
    ASSERT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), {}), Result::Ok);
    r.Queue(in);
    EXPECT_EQ(in.UnprepareHeader(&r.h[0]), Result::StillQueued);
    EXPECT_EQ(in.AddBuffer(&r.h[0]), Result::InvalidParam);
    EXPECT_EQ(in.Close(), Result::StillQueued);

    // A Stop with nothing recorded yet leaves both blocks queued.
    ASSERT_EQ(in.Start(), Result::Ok);
    ASSERT_EQ(in.Stop(), Result::Ok);
    Pump();
    EXPECT_TRUE(r.got.empty());

    ASSERT_EQ(in.Reset(), Result::Ok);
    EXPECT_EQ(r.h[0].flags & (kDone | kInQueue), kDone);
    EXPECT_EQ(r.h[1].flags & (kDone | kInQueue), kDone);
    ASSERT_TRUE(WaitFor([&] { return r.got.size() == 2; }));
    EXPECT_EQ(r.got[0].block, 0);
    EXPECT_EQ(r.got[1].block, 1);

    // The recorder's exit: reset, unprepare, close, with no event handled in between.
    r.Queue(in);
    ASSERT_EQ(in.Reset(), Result::Ok);
    fifo.EndOfFile();
    r.Release(in);
    Pump();
    EXPECT_EQ(r.got.size(), 2u);
    EXPECT_EQ(in.AddBuffer(&r.h[0]), Result::NotOpen);
}

TEST(WaveInAlsa, AddingAnUnpreparedBlockIsRefused)
{
    TempDir dir;
    WriteAll(dir.file("in.raw"), TestSignal(1));
    AlsaWaveInput in("testcap", CaptureFromFile(dir.file("in.raw")));
    Rotation r;
    ASSERT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), {}), Result::Ok);
    EXPECT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), {}), Result::AlreadyOpen);
    EXPECT_EQ(in.AddBuffer(&r.h[0]), Result::Unprepared);
    EXPECT_EQ(in.Close(), Result::Ok);
}

// Every way Open can fail: an error code with the system's text, and no block ever
// comes back.
TEST(WaveInAlsa, FailedOpenReportsAnErrorAndNeverDeliversABlock)
{
    TempDir dir;
    WriteAll(dir.file("in.raw"), TestSignal(2));
    const std::string config = CaptureFromFile(dir.file("in.raw"));
    struct Case {
        const char* what;
        std::string device, config;
        std::function<void(Format&)> change;
        Result expected;
        const char* text; // what ErrorText says
    };
    const Case cases[] = {
        {"no such device", "nosuch", config, [](Format&) {}, Result::NoDevice, "No such file or directory"},
        {"file missing", "testcap", CaptureFromFile(dir.file("missing.raw")), [](Format&) {}, Result::NoDevice,
         "No such file or directory"},
        {"unreadable configuration", "testcap", "pcm.testcap {", [](Format&) {}, Result::NoDevice, "Invalid argument"},
        {"not PCM", "testcap", config, [](Format& f) { f.formatTag = 2; }, Result::BadFormat, "Invalid argument"},
        {"12 bits", "testcap", config, [](Format& f) { f.bitsPerSample = 12; }, Result::BadFormat,
         "Invalid argument"},
        {"block alignment disagrees", "testcap", config, [](Format& f) { f.blockAlign = 2; }, Result::BadFormat,
         "Invalid argument"},
        {"byte rate disagrees", "testcap", config, [](Format& f) { f.avgBytesPerSec = 8000; }, Result::BadFormat,
         "Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlsaWaveInput in(c.device, c.config);
        Rotation r;
        Format f = MonoPcm8(8192);
        c.change(f);
        bool failed = false;
        EXPECT_EQ(in.Open(f, r.Handler(in), [&] { failed = true; }), c.expected);
        EXPECT_EQ(in.Name(), c.device);
        EXPECT_EQ(in.ErrorText(), c.text);
        EXPECT_EQ(in.PrepareHeader(&r.h[0]), Result::NotOpen);
        EXPECT_EQ(in.AddBuffer(&r.h[0]), Result::NotOpen);
        EXPECT_EQ(in.Start(), Result::NotOpen);
        EXPECT_EQ(in.Close(), Result::NotOpen);
        Pump();
        EXPECT_TRUE(r.got.empty());
        EXPECT_FALSE(failed); // a refused Open is its own answer
    }
}

TEST(WaveInAlsa, ADeviceFailingInCaptureIsReportedOnceAndOpensAgainLater)
{
    AlsaWaveInput in("testcap", CaptureThatFails(2 * kBlock + 1000));
    Rotation r;
    const auto guiThread = std::this_thread::get_id();
    int failures = 0;
    bool offThread = false;
    std::string told;
    auto onFailure = [&] {
        ++failures;
        offThread |= std::this_thread::get_id() != guiThread;
        told = in.ErrorText();
    };
    ASSERT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), onFailure), Result::Ok);
    r.Queue(in);
    ASSERT_EQ(in.Start(), Result::Ok);
    ASSERT_TRUE(WaitFor([&] { return failures > 0; }));
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(told, "No such device");
    // The two whole blocks came back; the third, filled in part, stays with the device.
    ASSERT_EQ(r.got.size(), 2u);
    for (const auto& g : r.got)
        EXPECT_EQ(g.bytes, std::string(kBlock, char(128)));

    // The owner ends the run as usual; nothing more is handed over.
    r.readd = false;
    ASSERT_EQ(in.Reset(), Result::Ok);
    r.Release(in);
    Pump();
    EXPECT_EQ(r.got.size(), 2u);

    // Plugged in again: a new run captures again, until this device fails once more.
    r.readd = true;
    ASSERT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), onFailure), Result::Ok);
    r.Queue(in);
    ASSERT_EQ(in.Start(), Result::Ok);
    ASSERT_TRUE(WaitFor([&] { return failures == 2; }));
    EXPECT_EQ(r.got.size(), 4u);
    r.readd = false;
    ASSERT_EQ(in.Reset(), Result::Ok);
    r.Release(in);
}

// Without a configuration of its own the input reads the system's as it stands at each
// Open, so a device set up while the program runs is found by the next Open.
TEST(WaveInAlsa, OpenReadsTheSystemConfigurationAfresh)
{
    TempDir dir;
    WriteAll(dir.file("in.raw"), TestSignal(2));
    const std::string conf = dir.file("asound.conf");
    WriteAll(conf, "pcm.other { type null }\n");
    struct ConfigPath {
        explicit ConfigPath(const std::string& p) { ::setenv("ALSA_CONFIG_PATH", p.c_str(), 1); }
        ~ConfigPath() { ::unsetenv("ALSA_CONFIG_PATH"); }
    } path(conf);
    AlsaWaveInput in("testcap");
    Rotation r;
    EXPECT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), {}), Result::NoDevice);
    EXPECT_EQ(in.ErrorText(), "No such file or directory");

    WriteAll(conf, CaptureFromFile(dir.file("in.raw")));
    ASSERT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), {}), Result::Ok);
    r.Queue(in);
    ASSERT_EQ(in.Start(), Result::Ok);
    ASSERT_TRUE(WaitFor([&] { return r.got.size() >= 2; }));
    r.readd = false;
    ASSERT_EQ(in.Reset(), Result::Ok);
    r.Release(in);
}

// The stand-in keeps the device's queue rules, so a form test sees the same order.
TEST(WaveInScripted, ReturnsBlocksInQueueOrderOnlyWhenDelivered)
{
    ScriptedWaveInput in;
    Rotation r;
    ASSERT_EQ(in.Open(MonoPcm8(8192), r.Handler(in), {}), Result::Ok);
    r.Queue(in);
    ASSERT_TRUE(in.Complete(std::string(kBlock, 'a')));
    ASSERT_TRUE(in.Complete("bc"));
    EXPECT_TRUE(r.got.empty());
    in.Deliver(); // the handler hands both back: block 0 first
    ASSERT_EQ(r.got.size(), 2u);
    EXPECT_EQ(r.got[0].block, 0);
    EXPECT_EQ(r.got[0].bytes, std::string(kBlock, 'a'));
    EXPECT_EQ(r.got[1].block, 1);
    EXPECT_EQ(r.got[1].bytes, "bc");
    ASSERT_EQ(in.queue.size(), 2u);
    EXPECT_EQ(in.queue[0], &r.h[0]);
    EXPECT_EQ(in.Close(), Result::StillQueued);
    r.readd = false;
    EXPECT_EQ(in.Reset(), Result::Ok);
    in.Deliver();
    EXPECT_EQ(r.got.size(), 4u);
    r.Release(in);

    ScriptedWaveInput none;
    none.openResult = Result::NoDevice;
    EXPECT_EQ(none.Open(MonoPcm8(8192), r.Handler(none), {}), Result::NoDevice);
    EXPECT_EQ(none.AddBuffer(&r.h[0]), Result::NotOpen);
}

} // namespace

// The recorder window capturing through real ALSA: the default capture device is the
// file plugin reading a raw 8-bit file of silence and a few tones in the band. The
// null slave is not paced, so the blocks come as fast as the window hands them back;
// the fake clock moves half a second with every block the device returns.
#include "tests/recorder/forms/form1_fixture.h"

#include "platform/png_io.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>

namespace {

constexpr size_t kBlock = 4096;

// The real input, with the clock advanced by one buffer's time before each block is
// handed to the window.
class ClockedInput : public wave::WaveInput {
public:
    ClockedInput(wave::WaveInput& in, clk::FakeClock& clock) : in_(in), clock_(clock) {}
    wave::Result Open(const wave::Format& f, wave::DataHandler onData, wave::FailureHandler onFailure) override
    {
        return in_.Open(
            f,
            [this, onData](wave::Header* h) {
                clock_.AdvanceMs(500);
                ++delivered;
                onData(h);
            },
            std::move(onFailure));
    }
    wave::Result PrepareHeader(wave::Header* h) override { return in_.PrepareHeader(h); }
    wave::Result UnprepareHeader(wave::Header* h) override { return in_.UnprepareHeader(h); }
    wave::Result AddBuffer(wave::Header* h) override { return in_.AddBuffer(h); }
    wave::Result Start() override { return in_.Start(); }
    wave::Result Stop() override { return in_.Stop(); }
    wave::Result Reset() override { return in_.Reset(); }
    wave::Result Close() override { return in_.Close(); }
    std::string Name() const override { return in_.Name(); }
    std::string ErrorText() const override { return in_.ErrorText(); }
    int delivered = 0;

private:
    wave::WaveInput& in_;
    clk::FakeClock& clock_;
};

// Silence, with a 900 Hz tone (whole cycles) filling each listed block.
std::string Signal(size_t blocks, const std::set<size_t>& toneBlocks)
{
    std::string s(blocks * kBlock, char(128));
    for (size_t b : toneBlocks)
        for (size_t n = 0; n < kBlock; ++n)
            s[b * kBlock + n] = char(std::lround(128.0 + 60.0 * std::cos(2 * M_PI * 450.0 * double(n) / kBlock)));
    return s;
}

// Pumps the event loop until done() holds; false after a generous bound.
template <class F>
bool PumpUntil(F done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST_F(Form1Test, CapturesFromTheDefaultDeviceCountsTheEchoesAndSavesThem)
{
    WriteFiles();
    // Blocks 0..59 make the slot saved at 12:40:00: block b is column 20 + b / 2.
    // Echoes at columns 23, 30 and 40..41 (one echo of two seconds); after the save
    // two more, at columns 25 and 30 of the new slot.
    const std::string raw = dir.file("input.raw");
    testing_support::WriteAll(raw, Signal(400, {6, 7, 20, 40, 41, 42, 43, 70, 80}));
    auto& alsa = KeepInput<wave::AlsaWaveInput>("default", "pcm.default {\n"
                                        "  type file\n"
                                        "  slave.pcm { type null }\n"
                                        "  file \"/dev/null\"\n"
                                        "  infile \"" + raw + "\"\n"
                                        "  format \"raw\"\n"
                                        "}\n");
    auto& input = KeepInput<ClockedInput>(alsa, tp.clock);
    tp.clock.Set(Time(12, 39, 30));
    TForm1& f = Create(&input);
    ASSERT_TRUE(f.DeviceOpen);
    ASSERT_EQ(f.state.ImageFileName, "AB2403151239.png");

    ASSERT_TRUE(PumpUntil([&] { return input.delivered >= 100; })) << input.delivered << " buffers";
    f.Button2->click();
    // Let the block in progress come back (it is silence, like everything after the tones).
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_EQ(f.state.MeteorCount, 2);
    EXPECT_EQ(f.Edit1->text(), "0");

    ASSERT_TRUE(files::FileExists(Image("151239")));
    EXPECT_FALSE(files::FileExists(Image("151240")));
    const pic::Picture saved = png_io::ReadPng(Image("151239"));
    int echoes = 0;
    bool below = true;
    for (int x = 20; x < 50; ++x) {
        const bool loud = x == 23 || x == 30 || x == 40 || x == 41;
        EXPECT_EQ(saved.Pixel(x, 390), loud ? pic::kYellow : pic::kGray) << x;
        EXPECT_EQ(saved.Pixel(x, 370), loud ? pic::kYellow : pic::kGray) << x; // 40 dB
        if (loud && below)
            ++echoes;
        below = !loud;
    }
    EXPECT_EQ(echoes, 3);
    // The tone's row (900 Hz: bin 450, row 230) in the top colour, silence black.
    EXPECT_EQ(saved.Pixel(23, 230), (pic::Colour{255, 0, 128}));
    EXPECT_EQ(saved.Pixel(24, 230), pic::kBlack);
}

// A capture device that is not there: the window says so with ALSA's text and the
// device's name, shows that nothing is captured, and Start tries again; a file plugin
// whose input file appears stands for a device plugged in.
TEST_F(Form1Test, ADeviceThatIsNotThereIsReportedAndStartOpensItOnceItIs)
{
    const std::string raw = dir.file("input.raw");
    const std::string config = "pcm.testcap {\n"
                               "  type file\n"
                               "  slave.pcm { type null }\n"
                               "  file \"/dev/null\"\n"
                               "  infile \"" + raw + "\"\n"
                               "  format \"raw\"\n"
                               "}\n";
    const struct {
        const char* device;
        bool plugIn; // the input file is written before the second Start
    } cases[] = {{"nosuch", false}, {"testcap", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        files::DeleteFile(raw);
        WriteFiles();
        auto& alsa = KeepInput<wave::AlsaWaveInput>(c.device, config);
        auto& input = KeepInput<ClockedInput>(alsa, tp.clock);
        TForm1& f = Create(&input);
        const std::string told =
            "Cannot open the sound input \"" + std::string(c.device) + "\". No such file or directory.";
        ASSERT_NE(f.DeviceFailureNotice, nullptr);
        EXPECT_TRUE(f.DeviceFailureNotice->isVisible());
        EXPECT_EQ(f.DeviceFailureNotice->text().toStdString(), told);
        EXPECT_TRUE(f.Button1->isEnabled());
        EXPECT_FALSE(f.Button2->isEnabled());
        EXPECT_TRUE(tp.dialogs.boxes.empty());

        if (c.plugIn)
            testing_support::WriteAll(raw, Signal(4, {}));
        f.Button1->click();
        EXPECT_EQ(f.findChildren<QMessageBox*>().size(), 1);
        EXPECT_EQ(f.DeviceOpen, c.plugIn);
        EXPECT_EQ(f.Button1->isEnabled(), !c.plugIn);
        EXPECT_EQ(f.Button2->isEnabled(), c.plugIn);
        if (c.plugIn) {
            ASSERT_TRUE(PumpUntil([&] { return input.delivered >= 2; })) << input.delivered << " buffers";
            EXPECT_EQ(f.Edit1->text(), "0");
        }
        form.reset();
        EXPECT_EQ(testing_support::ReadAll(dir.file("Create.txt")), "15\r\n1000\r\n800\r\n");
    }
}

// A capture device that fails in the middle of capture, as an unplugged card does:
// the window tells, shows that nothing is captured, and its retry captures again.
TEST_F(Form1Test, ADeviceFailingInCaptureIsReportedAndTheRetryCapturesAgain)
{
    WriteFiles();
    auto& alsa = KeepInput<wave::AlsaWaveInput>("testcap", "pcm_type.failing { lib \"" FAILING_PCM_MODULE "\" }\n"
                                                           "pcm.testcap { type failing frames 16384 }\n");
    auto& input = KeepInput<ClockedInput>(alsa, tp.clock);
    TForm1& f = Create(&input);
    ASSERT_TRUE(f.DeviceOpen);
    ASSERT_TRUE(PumpUntil([&] { return !f.DeviceOpen; }));
    EXPECT_EQ(input.delivered, 4); // the four whole blocks before the failure
    ASSERT_NE(f.DeviceFailureNotice, nullptr);
    EXPECT_TRUE(f.DeviceFailureNotice->isVisible());
    EXPECT_EQ(f.DeviceFailureNotice->text().toStdString(), "The sound input \"testcap\" failed. No such device.");
    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_TRUE(f.Button2->isEnabled());
    EXPECT_TRUE(f.ReopenTimer->isActive());
    EXPECT_EQ(f.state.ColumnX, 22);

    f.ReopenTimerTimer();
    EXPECT_TRUE(f.DeviceOpen);
    EXPECT_FALSE(f.ReopenTimer->isActive());
    EXPECT_FALSE(f.Button1->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !f.DeviceOpen; }));
    EXPECT_EQ(input.delivered, 8);
    EXPECT_EQ(f.state.ColumnX, 24); // the slot went on
    EXPECT_EQ(f.findChildren<QMessageBox*>().size(), 1);
    EXPECT_TRUE(tp.dialogs.boxes.empty());
}

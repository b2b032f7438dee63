/*
 * Tests the path from a block of 4096 samples to the finished picture column. Samples are scaled
 * and transformed, the largest power of each bin is held over two blocks, and the completed column
 * turns the peak inside the band into a level, a bar and perhaps a counted echo. The save check
 * then may write the image and begin a new slot. All of this works on one shared RecorderState, so
 * the tests set its fields directly to start from the middle of a recording, and a fake clock
 * decides minutes and file names.
 */
#include "recorder/core/echo_analysis.h"

#include "platform/files.h"
#include "platform/png_io.h"
#include "recorder/core/slot_image.h"
#include "tests/common/temp_dir.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using pic::Colour;
using rec::RecorderState;
using testing_support::TempDir;

namespace {

// The date is fixed at 15 March 2024, which is why the expected file names begin with AB240315 and
// differ only in hour and minute.
clk::LocalTime Time(int hour, int minute, int second, int msec = 0)
{
    return {2024, 3, 15, hour, minute, second, msec};
}

std::vector<uint8_t> Block(uint8_t b)
{
    return std::vector<uint8_t>(rec::kBufferSamples, b);
}

// 128 + a cosine at `bin` (2 Hz a bin), whole cycles in the block.
std::vector<uint8_t> Tone(int bin, double amplitude)
{
    std::vector<uint8_t> s(rec::kBufferSamples);
    for (int n = 0; n < rec::kBufferSamples; ++n)
        s[std::size_t(n)] = uint8_t(std::lround(128.0 + amplitude * std::cos(2 * M_PI * bin * n / 4096.0)));
    return s;
}

// A state on a white picture, so every painted pixel shows, at a fixed clock.
struct EchoAnalysis : ::testing::Test {
    // Must be declared before controls, which is built from it: members are initialised in order
    // of declaration.
    RecorderState st;
    rec::StateControls controls{st};
    rec::TFastFourier fft{4096, rec::TFastFourierWgtWin::fwRectangle};
    clk::FakeClock clock{Time(12, 34, 20)};
    EchoAnalysis() { st.Image = pic::Picture(rec::kImageWidth, rec::kImageHeight, pic::kWhite); }
    Colour At(int x, int y) const { return st.Image.Pixel(x, y); }
    // Puts `peak` into the band of the default edges (1000 and 800 Hz: 120..220).
    void BandPeakOf(double peak) { st.PeakPower[170] = peak; }
};

} // namespace

TEST_F(EchoAnalysis, SamplesAreScaledByTheGainAndTheLevelCountsDistanceFromSilence)
{
    // The samples follow b * gain / 128 - 1: byte 255 at gain 15 gives 29.8828125 - 1. The level
    // is the summed distance from 128, times 100, divided by 16384 and halved in whole numbers:
    // 4096 * 127 gives 3175, then 1587. Gain does not enter it, as the two rows for 255 show.
    const struct {
        uint8_t b;
        int32_t gain;
        double sample;
        int32_t level;
    } cases[] = {
        {128, 15, 14.0, 0},           // silence
        {0, 15, -1.0, 1600},          // sum 4096 * 128
        {255, 15, 28.8828125, 1587},  // sum 4096 * 127
        {255, 100, 198.21875, 1587},
        {129, 1, 0.0078125, 12},      // sum 4096: 409600 / 16384 = 25, / 2 = 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.b));
        const auto block = Block(c.b);
        EXPECT_EQ(rec::LoadSamples(fft, block.data(), c.gain), c.level);
        const auto e = fft.Elements();
        EXPECT_DOUBLE_EQ(e[0].real(), c.sample);
        EXPECT_DOUBLE_EQ(e[4095].real(), c.sample);
        EXPECT_EQ(e[4095].imag(), 0.0); // ClearData came first
    }
}

TEST_F(EchoAnalysis, PeakHoldKeepsTheLargestPowerOfEachBinOverTheColumn)
{
    const auto silence = Block(128);
    rec::LoadSamples(fft, silence.data(), 15);
    rec::HoldPeaks(st, fft);
    for (double p : st.PeakPower)
        ASSERT_EQ(p, 0.0); // a constant block has no power outside bin 0

    // Bin 450 is 900 Hz at 2 Hz a bin, inside the default band. Both tones share the bin and
    // differ only in strength.
    const auto loud = Tone(450, 40), quiet = Tone(450, 10);
    rec::LoadSamples(fft, loud.data(), 15);
    rec::HoldPeaks(st, fft);
    const double held = st.PeakPower[450 - rec::kFirstBin];
    // A cosine of amplitude A = 40 * 15 / 128 has the power N/2 * A^2 in its bin.
    EXPECT_NEAR(held, 2048.0 * std::pow(40 * 15 / 128.0, 2), held * 1e-3);
    rec::LoadSamples(fft, quiet.data(), 15);
    rec::HoldPeaks(st, fft);
    // The quieter block must leave the value exactly as it was, about 45000, neither replacing it
    // nor averaging with it.
    EXPECT_EQ(st.PeakPower[450 - rec::kFirstBin], held);
}

TEST_F(EchoAnalysis, BandEdgeCorrectionRunsItsFourStepsInOrderThroughTheControls)
{
    const struct {
        int32_t f1, f2;       // as the controls read (typed values may be out of range)
        int32_t wantF1, wantF2;
        int lo, hi;
    } cases[] = {
        {1000, 800, 1000, 800, 120, 220},   // nothing to correct
        {800, 1000, 1000, 1000, 220, 220},  // f1 raised to f2
        {1000, 565, 1000, 600, 20, 220},    // f2 raised to 600
        {580, 580, 580, 580, 10, 10},       // f2 to 600, then back down to f1
        {1300, 800, 1200, 800, 120, 320},   // typed above the range
        {500, 500, 500, 565, 2, -30},       // typed below: f2 600, then f1 clamped: empty band
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.f1) + "/" + std::to_string(c.f2));
        st.F1 = c.f1;
        st.F2 = c.f2;
        rec::CorrectBandEdges(controls);
        EXPECT_EQ(st.F1, c.wantF1);
        EXPECT_EQ(st.F2, c.wantF2);
        // The low bin comes from f2 and the high bin from f1, each half the frequency less 280:
        // 800 Hz gives 120 and 1000 Hz gives 220.
        const rec::BandBins band = rec::BandOf(st.F1, st.F2);
        EXPECT_EQ(band.lo, c.lo);
        EXPECT_EQ(band.hi, c.hi);
    }
    st.PeakPower.fill(1e6);
    // With lo above hi the band holds no bins, so the peak is 0 although every bin is filled.
    EXPECT_EQ(rec::BandPeak(st, {2, -30}), 0.0);
    st.PeakPower[10] = 2e6;
    // Both ends belong to the band, so equal edges still cover one bin.
    EXPECT_EQ(rec::BandPeak(st, {10, 10}), 2e6);
}

TEST_F(EchoAnalysis, BandLevelIsTenLog10OfThePeakOverTenAndOneForNoPeak)
{
    const struct {
        double peak;
        int d;
    } cases[] = {{0, 1}, {5, -3}, {10, 0}, {99.9, 9}, {100, 10}, {1000, 20}, {10000, 30}, {9999, 29}, {1e5, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peak);
        // Truncation goes toward zero: a peak of 5 is about -3.01 dB and gives -3, while 9999 is
        // just under 30 dB and gives 29.
        EXPECT_EQ(int(std::trunc(rec::BandLevelDb(c.peak))), c.d);
    }
    // A peak of 0 has no logarithm, so it has a fixed level of its own.
    EXPECT_DOUBLE_EQ(rec::BandLevelDb(0), 1.0);
    EXPECT_NEAR(rec::BandLevelDb(1000), 20.0, 1e-12);
}

TEST_F(EchoAnalysis, AnEchoCountsOnceWhenTheBandLevelRisesToTenDecibels)
{
    // The columns run as one sequence. A peak of 100 is exactly 10 dB and counts; 5000 continues
    // that echo and adds nothing; 50 falls to about 7 dB, so the rise to 200 counts as a second
    // echo.
    const struct {
        double peak;
        int count;
        Colour bar; // pixel (x, 399)
    } columns[] = {
        {99.9, 0, pic::kAqua}, {100, 1, pic::kYellow}, {5000, 1, pic::kYellow},
        {50, 1, pic::kAqua},   {200, 2, pic::kYellow}, {0, 2, pic::kAqua},
    };
    st.ColumnX = 30;
    for (const auto& c : columns) {
        SCOPED_TRACE(c.peak);
        const int x = st.ColumnX;
        BandPeakOf(c.peak);
        rec::CompleteColumn(st, controls, clock);
        EXPECT_EQ(st.MeteorCount, c.count);
        EXPECT_EQ(st.BelowThreshold, c.bar == pic::kAqua);
        EXPECT_EQ(At(x, 399), c.bar);
        // The bar grows upward from row 399, one row per whole decibel, so it needs ten to reach
        // row 390. Shorter bars leave that row gray.
        EXPECT_EQ(At(x, 390), c.bar == pic::kYellow ? pic::kYellow : pic::kGray);
        EXPECT_EQ(st.ColumnX, x + 1);
        // Every bin is cleared after a column, otherwise a loud echo would be held into the
        // columns after it.
        for (double p : st.PeakPower)
            ASSERT_EQ(p, 0.0);
    }
}

TEST_F(EchoAnalysis, MinuteTickOnlyPastColumnFiftyAndOncePerMinute)
{
    const int h = st.Image.TextHeight("0");
    ASSERT_LT(80 + h, 95) << "the tick's label would hide the whole tick";
    auto completeAt = [&](int x) {
        st.ColumnX = x;
        st.MinuteStart = true;
        rec::CompleteColumn(st, controls, clock);
        EXPECT_FALSE(st.MinuteStart);
    };
    // Column 40 is too far left for a tick. The minute start is used up all the same, but the tick
    // stays armed for a later one.
    completeAt(40);
    EXPECT_NE(At(40, 94), pic::kYellow);
    EXPECT_TRUE(st.TickArmed);
    completeAt(51);
    EXPECT_EQ(At(51, 94), pic::kYellow);
    EXPECT_FALSE(st.TickArmed);
    // The tick at column 51 disarmed it, so another minute start without rearming draws nothing.
    completeAt(52);
    EXPECT_NE(At(52, 94), pic::kYellow);
}

TEST_F(EchoAnalysis, SaveOnlyAtMinuteX0WhileArmedAndArmingAtX1)
{
    TempDir dir;
    // The value ends in the prefix AB, to which the time stamp is added, so images land directly
    // in the temporary directory.
    st.ImageFolder = dir.path() + "/AB";
    st.ImageFileName = rec::MakeImageFileName(st, clock); // slot begun 12:34
    st.SaveArmed = false;
    // Column and count start away from their reset values of 20 and 0, so the reset at the save
    // can be seen.
    st.ColumnX = 300;
    st.MeteorCount = 7;
    // At 12:50 nothing is saved because saving is not armed. Minute 12:51 arms it, the first check
    // in 13:00 saves and disarms, and the check half a second later must not save again.
    const struct {
        clk::LocalTime t;
        bool armedAfter;
        const char* savedFile; // nullptr: no save
    } steps[] = {
        {Time(12, 50, 0), false, nullptr},
        {Time(12, 50, 59, 500), false, nullptr},
        {Time(12, 51, 0), true, nullptr},
        {Time(12, 59, 59, 500), true, nullptr},
        {Time(13, 0, 0), false, "AB2403151234.png"},
        {Time(13, 0, 0, 500), false, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.t.hour) + ":" + std::to_string(s.t.minute) + ":" + std::to_string(s.t.second));
        clock.Set(s.t);
        const std::string before = st.ImageFileName;
        rec::SaveCheck(st, clock);
        EXPECT_EQ(st.SaveArmed, s.armedAfter);
        if (s.savedFile) {
            EXPECT_TRUE(files::FileExists(dir.file(s.savedFile)));
            // The new name carries the time of the save, 13:00, while the saved file kept the time
            // its slot began, 12:34.
            EXPECT_EQ(st.ImageFileName, dir.path() + "/AB2403151300.png");
            EXPECT_EQ(st.ColumnX, 20);
            EXPECT_EQ(st.MeteorCount, 0);
            // The tick for the minute of the save went into the saved image.
            EXPECT_EQ(png_io::ReadPng(dir.file(s.savedFile)).Pixel(300, 94), pic::kYellow);
            EXPECT_TRUE(st.TickArmed);
        } else {
            EXPECT_EQ(st.ImageFileName, before);
        }
    }
}

TEST_F(EchoAnalysis, AFailedSaveEndsTheBufferBeforeTheNewSlotAndStaysArmed)
{
    TempDir dir;
    // The parent folder does not exist, which is what makes the save fail.
    st.ImageFolder = dir.path() + "/missing/AB";
    st.ImageFileName = rec::MakeImageFileName(st, clock);
    const std::string name = st.ImageFileName;
    st.ColumnX = 200;
    st.ColumnPhase = 1; // this buffer completes the column
    st.TickArmed = false;
    clock.Set(Time(12, 40, 2)); // a tick-arming second
    const auto silence = Block(128);
    try {
        rec::AnalyseBuffer(st, fft, silence.data(), controls, clock);
        FAIL() << "no failure raised";
    } catch (const rec::ImageSaveFailure& e) {
        EXPECT_NE(std::string(e.what()).find("AB2403151234.png"), std::string::npos) << e.what();
    }
    EXPECT_EQ(st.ImageFileName, name);
    // Still armed and still under the old name, so a later buffer can try the same save again.
    EXPECT_TRUE(st.SaveArmed);
    EXPECT_EQ(st.ColumnX, 201); // the column step ran, the resets did not
    EXPECT_FALSE(st.TickArmed);
    EXPECT_EQ(At(19, 200), pic::kWhite); // no band indicator for this buffer

    // Once the folder exists, the next buffer of the minute saves under the same name.
    ASSERT_TRUE(files::CreateDir(dir.file("missing")));
    // Still within minute 12:40, so the armed save is due again.
    clock.Set(Time(12, 40, 2, 500));
    rec::AnalyseBuffer(st, fft, silence.data(), controls, clock);
    EXPECT_TRUE(files::FileExists(name));
    EXPECT_EQ(st.ColumnX, 20);
    EXPECT_TRUE(st.TickArmed);
    // The indicator, missing after the failure, is drawn once the buffer runs to its end.
    EXPECT_EQ(At(19, 200), pic::kGray);
}

TEST_F(EchoAnalysis, ABufferDrawsItsColumnAndEverySecondBufferCompletesIt)
{
    const auto silence = Block(128);
    rec::AnalyseBuffer(st, fft, silence.data(), controls, clock);
    EXPECT_EQ(controls.shownLevel, 0);
    EXPECT_EQ(st.ColumnPhase, 1);
    // The first buffer draws into the column but does not advance; only the second one does.
    EXPECT_EQ(st.ColumnX, 20);
    EXPECT_EQ(At(20, 300), pic::kBlack); // spectrum of power 0
    EXPECT_EQ(At(22, 300), pic::kBlack); // cursor
    EXPECT_EQ(At(20, 399), pic::kBlack);
    // A block of 4096 samples at 2 Hz a bin lasts half a second.
    clock.AdvanceMs(500);
    rec::AnalyseBuffer(st, fft, silence.data(), controls, clock);
    EXPECT_EQ(st.ColumnPhase, 0);
    EXPECT_EQ(st.ColumnX, 21);
    EXPECT_EQ(At(20, 399), pic::kAqua); // dB 1.0: d = 1
    EXPECT_EQ(At(20, 398), pic::kBlack);
    EXPECT_TRUE(st.BelowThreshold);
    EXPECT_EQ(st.MeteorCount, 0);
    // Band indicator from 1000 and 800 Hz: gray rows 181..280.
    EXPECT_EQ(At(19, 181), pic::kGray);
    // The black rows just outside, 180 and 281, fix both ends of the gray stretch exactly.
    EXPECT_EQ(At(19, 280), pic::kGray);
    EXPECT_EQ(At(19, 180), pic::kBlack);
    EXPECT_EQ(At(19, 281), pic::kBlack);
}

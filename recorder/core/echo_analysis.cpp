/*
 * Turns sample buffers into columns of a picture, counts echoes and saves the picture every ten
 * minutes. AnalyseBuffer drives it all: LoadSamples and HoldPeaks gather the strongest power per
 * bin, every second buffer CompleteColumn reduces those peaks to one level and clears them, and
 * SaveCheck then decides whether the slot is over. Progress between calls is kept in
 * RecorderState, so buffers must arrive in order.
 */
#include "recorder/core/echo_analysis.h"

#include "recorder/core/recorder_files.h"
#include "recorder/core/slot_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rec {

namespace {

constexpr int32_t kLowestLowerEdge = 600; // f2 is raised to 600 Hz although its control takes 565

bool IsSaveMinute(int minute) { return minute % 10 == 0; }
bool IsArmMinute(int minute) { return minute % 10 == 1; }

} // namespace

// Limits the value to the control's range only; keeping F1 at or above F2 is left to
// CorrectBandEdges.
void StateControls::SetF1(int32_t hz)
{
    st_.F1 = ClampToControl(hz, kBandEdgeMin, kBandEdgeMax);
}

void StateControls::SetF2(int32_t hz)
{
    st_.F2 = ClampToControl(hz, kBandEdgeMin, kBandEdgeMax);
}

int32_t LoadSamples(TFastFourier& fft, const uint8_t* samples, int32_t gain)
{
    fft.ClearData();
    int64_t sum = 0;
    for (int n = 1; n <= kBufferSamples; ++n) {
        const int b = samples[n - 1];
        // The product is an integer; only the scaling is done in floating point.
        fft.SetSample(n, double(int64_t(b) * gain) * 0.0078125 - 1.0);
        // Uses the raw byte around its midpoint 128, so the returned level does not depend on
        // gain.
        sum += std::abs(b - 128);
    }
    return int32_t(((sum * 100) / 16384) / 2);
}

void HoldPeaks(RecorderState& st, TFastFourier& fft)
{
    fft.Transform();
    for (int k = 0; k < kBinCount; ++k) {
        const double p = fft.BinPower(kFirstBin + k);
        double& peak = st.PeakPower[std::size_t(k)];
        if (p > peak)
            peak = p;
    }
}

void CorrectBandEdges(AnalysisControls& c)
{
    if (c.F1() < c.F2())
        c.SetF1(c.F2());
    if (c.F1() > kBandEdgeMax)
        c.SetF1(kBandEdgeMax);
    if (c.F2() < kLowestLowerEdge)
        c.SetF2(kLowestLowerEdge);
    // Comes last, so F2 <= F1 wins over the 600 Hz minimum: 570 and 565 first raise F2 to 600,
    // then bring it back to 570.
    if (c.F2() > c.F1())
        c.SetF2(c.F1());
}

// Bins are 2 Hz apart: f1 = 1000 and f2 = 600 give lo 20 and hi 220. BandPeak cuts off what lies
// outside the array.
BandBins BandOf(int32_t f1, int32_t f2)
{
    // C++ division rounds towards zero, as the band edges need below 560 Hz too.
    return {(f2 - 560) / 2, (f1 - 560) / 2};
}

double BandPeak(const RecorderState& st, BandBins band)
{
    double peak = 0.0;
    for (int k = std::max(band.lo, 0); k <= std::min(band.hi, kBinCount - 1); ++k)
        peak = std::max(peak, st.PeakPower[std::size_t(k)]);
    return peak;
}

double BandLevelDb(double bandPeak)
{
    if (!(bandPeak > 0.0))
        return 1.0;
    // In extended precision, where the decades come out whole: in doubles a peak of
    // 10000 gives 29.999..., which would drop a 30 dB echo a row.
    const long double p = bandPeak;
    return double(std::log(p / 10.0L) / std::log(10.0L) * 10.0L);
}

void CountEcho(RecorderState& st, int d)
{
    if (d < kEchoThresholdDb) {
        st.BelowThreshold = true;
    } else if (st.BelowThreshold) {
        // Counts only the first column of an echo; the next count needs a column below the
        // threshold first.
        ++st.MeteorCount;
        st.BelowThreshold = false;
    }
}

int CompleteColumn(RecorderState& st, AnalysisControls& controls, clk::Clock& clock)
{
    CorrectBandEdges(controls);
    const double peak = BandPeak(st, BandOf(controls.F1(), controls.F2()));
    const int d = int(std::trunc(BandLevelDb(peak)));
    CountEcho(st, d);
    DrawColumnMarks(st, d);
    st.PeakPower.fill(0.0);
    // MinuteStart may be set by several buffers within second 0; clearing TickArmed limits the
    // minute to one tick, until AnalyseBuffer arms it again at second 2 or 3.
    if (st.MinuteStart && st.TickArmed && st.ColumnX > 50) {
        DrawMinuteTick(st, clock);
        st.TickArmed = false;
    }
    st.MinuteStart = false;
    ++st.ColumnX;
    return d;
}

void SaveCheck(RecorderState& st, clk::Clock& clock)
{
    if (IsSaveMinute(clock.Now().minute) && st.SaveArmed) {
        // Puts a tick still waiting for its column onto the picture before it is saved.
        if (st.TickArmed && st.ColumnX > 50)
            DrawMinuteTick(st, clock);
        try {
            SaveImageAsPng(st, st.ImageFileName);
        } catch (const std::exception& e) {
            // Leaves before SaveArmed is cleared, so another call in the same minute tries the
            // save again.
            throw ImageSaveFailure(e.what());
        }
        st.ImageFileName = MakeImageFileName(st, clock);
        DrawSlotTexts(st, clock);
        st.ColumnX = kFirstColumn;
        // Prevents further saves during this minute; the minute ending in 1 arms the next one.
        st.SaveArmed = false;
        st.MeteorCount = 0;
        DrawCountBox(st);
    } else if (IsArmMinute(clock.Now().minute)) {
        st.SaveArmed = true;
    }
}

void AnalyseBuffer(RecorderState& st, TFastFourier& fft, const uint8_t* samples, AnalysisControls& controls,
                   clk::Clock& clock)
{
    const int32_t level = LoadSamples(fft, samples, controls.SignalLevel());
    controls.ShowLevel(level);
    HoldPeaks(st, fft);
    DrawBufferColumn(st);
    if (clock.Now().second == 0)
        st.MinuteStart = true;
    st.ColumnPhase = (st.ColumnPhase + 1) % 2;
    if (st.ColumnPhase == 0)
        CompleteColumn(st, controls, clock);
    SaveCheck(st, clock);
    const int second = clock.Now().second;
    if (second == 2 || second == 3)
        st.TickArmed = true;
    // The indicator shows the edges as the controls hold them now.
    st.F1 = controls.F1();
    st.F2 = controls.F2();
    DrawBandIndicator(st);
}

} // namespace rec

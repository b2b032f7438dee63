#pragma once
// What the recorder does with each half-second sound buffer once its samples are
// copied out: gain and level meter, spectrum and peak hold, the buffer column, the
// clock tests, the completion of a one-second column (band-edge correction, band
// level, echo counter, marks, minute tick) and the ten-minute save. The form calls
// AnalyseBuffer from its buffer handler; the steps are exposed for their own use
// and tests.
#include "platform/clock.h"
#include "recorder/core/fourier.h"
#include "recorder/core/recorder_state.h"

#include <cstdint>
#include <stdexcept>

namespace rec {

inline constexpr int kBufferSamples = 4096; // half a second at 8192 samples per second
inline constexpr int kEchoThresholdDb = 10;

// The three spin edits and the level meter as the analysis meets them. A read gives
// the number the control's text holds, which may lie outside its range while the
// user types; a write is clamped to the control's range, as the control does.
class AnalysisControls {
public:
    virtual ~AnalysisControls() = default;
    virtual int32_t SignalLevel() = 0; // SpinEdit3, the input gain L
    virtual int32_t F1() = 0;          // SpinEdit4, upper band edge in Hz
    virtual int32_t F2() = 0;          // SpinEdit5, lower band edge in Hz
    virtual void SetF1(int32_t hz) = 0;
    virtual void SetF2(int32_t hz) = 0;
    // Level 0..1600: the bar (0..100, full from 100 up) and its number.
    virtual void ShowLevel(int32_t level) = 0;
};

// Controls held in the state's own copies, for use without widgets.
class StateControls : public AnalysisControls {
public:
    explicit StateControls(RecorderState& st) : st_(st) {}
    int32_t SignalLevel() override { return st_.SignalLevel; }
    int32_t F1() override { return st_.F1; }
    int32_t F2() override { return st_.F2; }
    void SetF1(int32_t hz) override;
    void SetF2(int32_t hz) override;
    void ShowLevel(int32_t level) override { shownLevel = level; }
    int32_t shownLevel = -1;

private:
    RecorderState& st_;
};

// Raised by the save check when the image cannot be written; carries the platform's
// message. The buffer's handling ends there, the save stays armed.
class ImageSaveFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ClearData, then sample n (1..4096) = (b * gain) / 128 - 1 with b the unsigned
// byte. Gives the level ((sum |b - 128|) * 100 / 16384) / 2 in integer division,
// 0..1600.
int32_t LoadSamples(TFastFourier& fft, const uint8_t* samples, int32_t gain);

// Transform, then PeakPower[k] = max(PeakPower[k], BinPower(280 + k)).
void HoldPeaks(RecorderState& st, TFastFourier& fft);

// In this order, each test reading the controls afresh and each change written
// through them: if f1 < f2, f1 = f2; if f1 > 1200, f1 = 1200; if f2 < 600, f2 = 600;
// if f2 > f1, f2 = f1.
void CorrectBandEdges(AnalysisControls& controls);

struct BandBins {
    int lo = 0, hi = 0; // PeakPower indexes of f2 and f1; empty when hi < lo
};
// (f - 560) / 2 in integer division, rounding towards zero.
BandBins BandOf(int32_t f1, int32_t f2);

// Largest PeakPower over lo..hi (indexes outside 0..320 ignored); 0 for an empty band.
double BandPeak(const RecorderState& st, BandBins band);

// 10 log10(peak / 10); 1.0 for a peak of 0, where the logarithm has no value.
double BandLevelDb(double bandPeak);

// One echo each time the level rises from below 10 dB to 10 dB or more.
void CountEcho(RecorderState& st, int d);

// The column completion, every second buffer; gives the column's level d in dB.
int CompleteColumn(RecorderState& st, AnalysisControls& controls, clk::Clock& clock);

// The save check, every buffer after the column step: at minute x0 while armed, the
// image is saved and a new slot begins; at minute x1 the save is armed again.
// A failed save raises ImageSaveFailure before anything of the new slot is done.
void SaveCheck(RecorderState& st, clk::Clock& clock);

// Everything of one buffer after its samples were copied out, in order: load with
// the gain, level meter, transform and peak hold, buffer column, minute-start test,
// column completion every second buffer, save check, tick arming, band indicator.
void AnalyseBuffer(RecorderState& st, TFastFourier& fft, const uint8_t* samples, AnalysisControls& controls,
                   clk::Clock& clock);

} // namespace rec

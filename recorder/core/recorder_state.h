#pragma once
// Everything the recorder keeps for the life of its window: the spectrogram picture,
// the column and slot progress, the peak-held spectrum and the control values that
// the drawing steps read. The form holds one of these; its buffer handler updates
// the fields and calls the drawing steps of slot_image.h on it.
#include "platform/picture.h"

#include <array>
#include <cstdint>
#include <string>

namespace rec {

inline constexpr int kImageWidth = 629;
inline constexpr int kImageHeight = 400;
inline constexpr int kFirstColumn = 20; // column of a slot's first second
inline constexpr int kFirstBin = 280;   // FFT bin shown in row 400 (k = 0)
inline constexpr int kBinCount = 321;   // bins 280..600, rows 400 - k
inline constexpr int kHeaderTextCount = 5;

// Ranges of the three spin edits: SpinEdit3 (signal level, the input gain) and
// SpinEdit4/SpinEdit5 (band edges f1 high and f2 low, in Hz).
inline constexpr int kSignalLevelMin = 1, kSignalLevelMax = 100;
inline constexpr int kBandEdgeMin = 565, kBandEdgeMax = 1200;

struct RecorderState {
    pic::Picture Image{kImageWidth, kImageHeight};

    // Control values as last read from (or written to) the spin edits; the form
    // refreshes them from its controls before a step that reads them.
    int32_t SignalLevel = 15; // SpinEdit3
    int32_t F1 = 1000;        // SpinEdit4, upper band edge in Hz
    int32_t F2 = 800;         // SpinEdit5, lower band edge in Hz

    // From Header.txt: the image name prefix and the five header texts.
    std::string ImageFolder;
    std::array<std::string, kHeaderTextCount> HeaderTexts;

    std::string ImageFileName; // full name of the image being drawn

    // Progress, with the values start-up gives them.
    int32_t NextBuffer = 0;  // capture buffer that the next returned block belongs to, 0 or 1
    int32_t ColumnX = kFirstColumn;
    int32_t ColumnPhase = 0; // buffers of the current column so far, 0 or 1
    int32_t MeteorCount = 0; // echoes counted in the current slot
    bool MinuteStart = false;
    bool SaveArmed = true;
    bool TickArmed = true;
    bool BelowThreshold = true;
    // Peak-held powers of bins 280..600 over the buffers of the current column.
    std::array<double, kBinCount> PeakPower{};
};

} // namespace rec

#pragma once
// The spectrogram image: its drawing steps, its colour scale, its file name and its
// PNG file. Each step draws on RecorderState::Image and reads the state's fields;
// all drawing is clipped, so a column far past the right edge draws nothing.
//
// Layout: rows 0..79 hold the texts; row y from 80 to 399 shows FFT bin 280 + k
// with k = 400 - y (560 + 2k Hz); column 19 is the band indicator and columns from
// 20 on are one second of sound each.
#include "platform/clock.h"
#include "platform/picture.h"
#include "recorder/core/recorder_state.h"

#include <array>
#include <string>

namespace rec {

// The power scale: index 0..12 (entry 13 is never used). Index 5 is aqua, 9 yellow.
extern const std::array<pic::Colour, 14> LevelColours;

// Scale index of a power: rounded half to even, then the range whose lower bound
// 2(i-1)^2 + 4(i-1) + 7 it reaches (6 and less give 0, 293 and more give 12).
int ColourLevel(double power);

// The start-up frame: black picture, kHz ticks and labels, title and version, then
// Header.txt is read (raising its I/O error at that point, with the texts before it
// drawn) and its five header texts drawn in the fixed-pitch face. The font it
// leaves set is the one every later text uses.
void DrawFrame(RecorderState& st, const std::string& headerPath);

// ImageFileName at (10, 20) and the slot's start "YY.MM.DD hh:mm" from the clock at (10, 40).
void DrawSlotTexts(RecorderState& st, clk::Clock& clock);

// Column ColumnX drawn with the peak spectrum, column ColumnX + 2 with the black cursor.
void DrawBufferColumn(RecorderState& st);

// At ColumnX: "meteor" and MeteorCount, gray dots in rows 390, 380 and 370, and the
// level bar of d pixels up from row 399, aqua below 10 dB and yellow from 10 dB.
void DrawColumnMarks(RecorderState& st, int d);

// Yellow tick in rows 90..94 of ColumnX and the clock's hhmm at (ColumnX - 25, 80).
void DrawMinuteTick(RecorderState& st, clk::Clock& clock);

// Clears the count: x 140..178, y 40..54 black.
void DrawCountBox(RecorderState& st);

// Column 19 from F1 and F2 as they stand: gray over the rows of bins
// (F2 - 560) / 2 .. (F1 - 560) / 2 - 1 (integer division), black in the other rows
// from 81 to 399.
void DrawBandIndicator(RecorderState& st);

// ImageFolder + YYMMDD + hhmm + ".png"; the date and the time are read one after
// the other from the clock. The prefix is glued on as it stands.
std::string MakeImageFileName(const RecorderState& st, clk::Clock& clock);

// Writes the picture as an 8-bit RGB PNG, replacing an existing file; a failure
// raises files::EInOutError naming the file.
void SaveImageAsPng(const RecorderState& st, const std::string& fileName);

} // namespace rec

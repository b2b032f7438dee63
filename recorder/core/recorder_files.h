#pragma once
// The recorder's two small text files in the current folder: Create.txt (signal
// level, f1, f2: one number a line) and Header.txt (image name prefix and five
// header texts). I/O failures raise files::EInOutError.
#include "recorder/core/recorder_state.h"

#include <cstdint>
#include <string>

namespace rec {

inline constexpr const char* kCreateFile = "Create.txt";
inline constexpr const char* kHeaderFile = "Header.txt";

// A value as a spin edit takes it: clamped to lo..hi.
int32_t ClampToControl(int64_t v, int32_t lo, int32_t hi);

// Reads three lines into SignalLevel, F1 and F2, each the number its line begins
// with (text::LeadingInt64: sign and decimal digits, or "$" and hexadecimal; no
// digits, or a missing line, give 0), clamped to its control's range.
void ReadCreateTxt(RecorderState& st, const std::string& path = kCreateFile);

// Creates or replaces the file with SignalLevel, F1 and F2, one decimal a line.
void WriteCreateTxt(const RecorderState& st, const std::string& path = kCreateFile);

// Line 1 into ImageFolder, lines 2..6 into HeaderTexts; missing lines read as empty
// and lines after the sixth are not read.
void ReadHeaderTxt(RecorderState& st, const std::string& path = kHeaderFile);

} // namespace rec

#pragma once
// 8-bit text helpers. All text of both programs is held as Windows-1252 bytes in
// std::string; these are the only implementations of the number, trim and case
// rules, so every reader and writer agrees on them.
#include <cstdint>
#include <string>

namespace text {

// Lenient number reading: leading blanks skipped, optional sign, decimal digits
// ("$", "x", "X" or "0x" switch to hexadecimal; "0X" does not: "0X10" gives 0). A text that ends right after its
// digits gives the signed number; when anything else follows, the digits read so far
// give the value and the sign is dropped ("12abc" -> 12, "-3x" -> 3); no digit -> 0.
// Values beyond the 64-bit range saturate.
int64_t LenientInt64(const std::string& s);

// The same rule narrowed to 32 bits: a value beyond the signed 32-bit range
// saturates at INT32_MAX or INT32_MIN, so a huge count never wraps to a negative
// number that would read as "no data".
int32_t LenientInt(const std::string& s);

// The number a text begins with, for files whose own rule is stricter: leading
// blanks skipped, an optional "-" or "+", then decimal digits up to the first other
// character ("$" in front of them: hexadecimal digits; no other prefix). The sign
// holds whatever follows ("-50x" -> -50, "0x3E8" -> 0); no digit -> 0. Saturates as
// the lenient rule does, at 64 bits and, narrowed, at 32.
int64_t LeadingInt64(const std::string& s);
int32_t LeadingInt(const std::string& s);

// Removes every blank and control character (code <= 32) at both ends.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// Upper-cases the letters a to z only; every other byte stays.
std::string UpperAZ(const std::string& s);
std::string LowerAZ(const std::string& s);

// The normalised form used by every settings comparison: trimmed, then upper-cased.
std::string Normalised(const std::string& s);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int64_t RoundHalfEven(double v);
int64_t RoundHalfEven(long double v);

// Decimal text of a number, with "0" put before values from 0 to 9 ("7" -> "07").
std::string TwoDigits(int v);

// Plain decimal text.
std::string IntToStr(int64_t v);

// Replaces every occurrence of `from` by `to`.
std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to);

// Position (0-based) of the last occurrence of `c`, or npos.
std::size_t LastPos(const std::string& s, char c);

// Case-insensitive (a..z) equality.
bool SameTextAZ(const std::string& a, const std::string& b);

// Widget boundary: Windows-1252 bytes <-> Unicode text.
std::string FromUnicode(const std::u16string& s);
std::u16string ToUnicode(const std::string& s);

} // namespace text

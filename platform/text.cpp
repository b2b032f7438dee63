/*
 * Reads numbers out of text, trims it, changes its case, rounds, and converts between Windows-1252
 * bytes and UTF-16. The number readers share one path: SkipBlanksAndSign finds where the number
 * starts, ReadDigits collects a clamped magnitude, Signed applies the sign, and Saturated32
 * narrows the result for the 32-bit versions. LenientInt64 and LeadingInt64 differ in the prefixes
 * they accept and in when the sign counts. No function keeps state between calls.
 */
#include "platform/text.h"

#include <cmath>
#include <limits>

namespace text {

namespace {

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Windows-1252 code points for 0x80..0x9F; 0 where the code page leaves a hole.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Skips the leading blanks and an optional "-" or "+"; where the rest begins.
std::size_t SkipBlanksAndSign(const std::string& s, bool& negative)
{
    std::size_t i = 0;
    // Only the space character is skipped, unlike in TrimLeft; a leading tab stops ReadDigits at
    // once and the number is 0.
    while (i < s.size() && s[i] == ' ')
        ++i;
    negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    return i;
}

// Magnitudes reach one past INT64_MAX, so INT64_MIN is read whole; beyond, they stay there.
constexpr uint64_t kMagnitudeLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;

struct Digits {
    uint64_t magnitude = 0;
    bool any = false;
    std::size_t end = 0; // the first character after them
};

Digits ReadDigits(const std::string& s, std::size_t i, int base)
{
    Digits r;
    for (; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int d = base == 10 ? (c >= '0' && c <= '9' ? c - '0' : -1) : HexValue(c);
        if (d < 0)
            break;
        r.any = true;
        // Tested before multiplying, so the product cannot wrap. For 9223372036854775808 the last
        // step compares 922337203685477580 with (limit - 8) / 10, finds them equal and keeps the
        // exact value; a last digit of 9 would clamp. Once at the limit, the value stays there.
        if (r.magnitude > (kMagnitudeLimit - d) / base)
            r.magnitude = kMagnitudeLimit;
        else
            r.magnitude = r.magnitude * base + d;
    }
    r.end = i;
    return r;
}

int64_t Signed(uint64_t magnitude, bool negative)
{
    // The limit, 2^63, does not fit in int64_t, so it is caught before the cast and the negation.
    if (negative)
        return magnitude >= kMagnitudeLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    return magnitude >= kMagnitudeLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

int32_t Saturated32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

int64_t LenientInt64(const std::string& s)
{
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(s, negative);
    const std::size_t n = s.size();
    int base = 10;
    // The prefix follows the sign, so "-$1F" gives -31. A prefix with no digit after it gives 0.
    if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && s[i + 1] == 'x') { // "0X" is the digit 0, then a letter
        base = 16;
        i += 2;
    }
    const Digits d = ReadDigits(s, i, base);
    if (!d.any)
        return 0;
    // Anything after the digits drops the sign.
    return Signed(d.magnitude, negative && d.end == n);
}

int64_t LeadingInt64(const std::string& s)
{
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(s, negative);
    const std::size_t n = s.size();
    int base = 10;
    if (i < n && s[i] == '$') {
        base = 16;
        ++i;
    }
    const Digits d = ReadDigits(s, i, base);
    return d.any ? Signed(d.magnitude, negative) : 0;
}

int32_t LenientInt(const std::string& s)
{
    // Narrowing comes last, so "4294967296" gives INT32_MAX, where a plain cast would give 0.
    return Saturated32(LenientInt64(s));
}

int32_t LeadingInt(const std::string& s)
{
    return Saturated32(LeadingInt64(s));
}

std::string TrimLeft(const std::string& s)
{
    std::size_t b = 0;
    // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative and be
    // trimmed as blanks.
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    return s.substr(b);
}

std::string TrimRight(const std::string& s)
{
    std::size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(0, e);
}

std::string Trim(const std::string& s)
{
    return TrimLeft(TrimRight(s));
}

std::string UpperAZ(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string LowerAZ(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string Normalised(const std::string& s)
{
    return UpperAZ(Trim(s));
}

int64_t RoundHalfEven(long double v)
{
    const long double fl = std::floor(v);
    const long double diff = v - fl;
    int64_t r = static_cast<int64_t>(fl);
    // Because of floor, diff is never negative: -2.5 gives -3 and 0.5, and the odd -3 steps up to
    // -2. The test is != 0 because a negative odd number leaves -1.
    if (diff > 0.5L || (diff == 0.5L && (r % 2 != 0)))
        ++r;
    return r;
}

int64_t RoundHalfEven(double v)
{
    return RoundHalfEven(static_cast<long double>(v));
}

std::string TwoDigits(int v)
{
    return (v >= 0 && v < 10) ? "0" + std::to_string(v) : std::to_string(v);
}

std::string IntToStr(int64_t v)
{
    return std::to_string(v);
}

std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to)
{
    // An empty pattern would match without moving pos, and the loop below would not end.
    if (from.empty())
        return s;
    std::string r;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = s.find(from, pos);
        if (hit == std::string::npos)
            break;
        r.append(s, pos, hit - pos);
        r += to;
        // The search goes on behind the match in s, so replacing "a" by "aa" ends.
        pos = hit + from.size();
    }
    r.append(s, pos, std::string::npos);
    return r;
}

std::size_t LastPos(const std::string& s, char c)
{
    return s.rfind(c);
}

bool SameTextAZ(const std::string& a, const std::string& b)
{
    return UpperAZ(a) == UpperAZ(b);
}

// Each byte gives one char16_t, so positions agree on both sides. Byte 0x80 becomes 0x20AC; a hole
// such as 0x81 keeps its value.
std::u16string ToUnicode(const std::string& s)
{
    std::u16string r;
    r.reserve(s.size());
    for (unsigned char c : s) {
        if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0)
            r.push_back(kCp1252High[c - 0x80]);
        else
            r.push_back(static_cast<char16_t>(c));
    }
    return r;
}

std::string FromUnicode(const std::u16string& s)
{
    std::string r;
    r.reserve(s.size());
    for (char16_t u : s) {
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.push_back(static_cast<char>(u));
            continue;
        }
        // Stays "?" when the table has no match, so a surrogate pair gives two. The table's zeros
        // cannot match, as 0 took the branch above.
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == u) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        r.push_back(mapped);
    }
    return r;
}

} // namespace text

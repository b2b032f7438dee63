/*
 * Moves the gain, band edges and header texts between RecorderState and two text files in which a
 * line's position alone gives its meaning.
 */
#include "recorder/core/recorder_files.h"

#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>

namespace rec {

// Clamping happens before narrowing: 4294967301 with an upper limit of 100 gives 100, where a cast
// first would wrap to 5.
int32_t ClampToControl(int64_t v, int32_t lo, int32_t hi)
{
    return int32_t(std::clamp<int64_t>(v, lo, hi));
}

void ReadCreateTxt(RecorderState& st, const std::string& path)
{
    // The file's own number rule, not the lenient one: "-50x" is -50, "0x3E8" is 0.
    files::TextReader r(path);
    const int64_t level = text::LeadingInt64(r.ReadLine());
    const int64_t f1 = text::LeadingInt64(r.ReadLine());
    const int64_t f2 = text::LeadingInt64(r.ReadLine());
    r.Close();
    // Assigned only after all three reads, so an exception while reading leaves the state
    // untouched. F1 and F2 are clamped separately; their order is not checked.
    st.SignalLevel = ClampToControl(level, kSignalLevelMin, kSignalLevelMax);
    st.F1 = ClampToControl(f1, kBandEdgeMin, kBandEdgeMax);
    st.F2 = ClampToControl(f2, kBandEdgeMin, kBandEdgeMax);
}

void WriteCreateTxt(const RecorderState& st, const std::string& path)
{
    files::TextWriter w(path);
    w.WriteLine(text::IntToStr(st.SignalLevel));
    w.WriteLine(text::IntToStr(st.F1));
    w.WriteLine(text::IntToStr(st.F2));
    w.Close();
}

void ReadHeaderTxt(RecorderState& st, const std::string& path)
{
    files::TextReader r(path);
    st.ImageFolder = r.ReadLine();
    for (std::string& h : st.HeaderTexts)
        h = r.ReadLine();
    r.Close();
}

} // namespace rec

#include "recorder/core/recorder_files.h"

#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>

namespace rec {

int32_t ClampToControl(int64_t v, int32_t lo, int32_t hi)
{
    return int32_t(std::clamp<int64_t>(v, lo, hi));
}

void ReadCreateTxt(RecorderState& st, const std::string& path)
{
    files::TextReader r(path);
    const int32_t level = text::LenientInt(r.ReadLine());
    const int32_t f1 = text::LenientInt(r.ReadLine());
    const int32_t f2 = text::LenientInt(r.ReadLine());
    r.Close();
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

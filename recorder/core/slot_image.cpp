#include "recorder/core/slot_image.h"

#include "platform/png_io.h"
#include "platform/text.h"
#include "recorder/core/recorder_files.h"

namespace rec {

const std::array<pic::Colour, 14> LevelColours = {{
    {0, 0, 0},
    {0, 0, 64},
    {0, 0, 128},
    {0, 0, 255},
    {0, 128, 255},
    {0, 255, 255},
    {0, 255, 128},
    {0, 255, 0},
    {128, 255, 0},
    {255, 255, 0},
    {255, 128, 0},
    {255, 0, 0},
    {255, 0, 128},
    {255, 0, 255},
}};

int ColourLevel(double power)
{
    // Anything from 293 up rounds into the top range; checking first keeps huge
    // powers out of the integer rounding.
    if (power >= 293.0)
        return 12;
    if (!(power > 0.0))
        return 0;
    const int64_t r = text::RoundHalfEven(power);
    for (int i = 12; i >= 1; --i) {
        const int j = i - 1;
        if (r >= 2 * j * j + 4 * j + 7)
            return i;
    }
    return 0;
}

namespace {

// The face the recorder asks for after the frame ("Delfault", OEM character set)
// exists nowhere; font matching on the OEM set gives a fixed-pitch face, so every
// text from the header texts on is drawn in it.
void UseOemFace(pic::Picture& p)
{
    p.font.name = pic::kFixedFace;
}

} // namespace

void DrawFrame(RecorderState& st, const std::string& headerPath)
{
    pic::Picture& p = st.Image;
    p.pen = pic::kBlack;
    p.brush = pic::kBlack;
    p.Rectangle(0, 0, kImageWidth, kImageHeight);

    static const int kMajorRows[] = {380, 330, 280, 230, 180, 130};
    static const char* const kLabels[] = {"0.6", "0.7", "0.8", "0.9", "1.0", "1.1"};
    p.pen = pic::kYellow;
    for (int i = 0; i < 6; ++i) {
        const int y = kMajorRows[i];
        p.Line(14, y, 18, y);
        p.Line(624, y, 628, y);
        p.font.colour = pic::kYellow;
        p.TextOut(0, y - 6, kLabels[i]);
    }
    for (int y = 90; y <= 390; y += 10) {
        p.Line(16, y, 18, y);
        p.Line(624, y, 626, y);
    }
    p.TextOut(0, 75, "kHz");

    p.font.colour = LevelColours[7];
    p.font.size = 11;
    p.TextOut(10, 0, "T  A  R  N  E  K");
    p.font.size = 8;
    p.TextOut(125, 3, "1.0.0f");

    p.font.colour = pic::kYellow;
    ReadHeaderTxt(st, headerPath);

    UseOemFace(p);
    for (int i = 0; i < kHeaderTextCount; ++i)
        p.TextOut(180, 5 + 12 * i, st.HeaderTexts[std::size_t(i)]);
    // The pitch then goes back to default, but with the OEM character set kept the
    // matched face stays the same fixed-pitch one.
}

void DrawSlotTexts(RecorderState& st, clk::Clock& clock)
{
    pic::Picture& p = st.Image;
    p.TextOut(10, 20, st.ImageFileName);
    const clk::LocalTime d = clock.Now();
    const clk::LocalTime t = clock.Now();
    using text::TwoDigits;
    p.TextOut(10, 40, TwoDigits(d.year % 100) + "." + TwoDigits(d.month) + "." + TwoDigits(d.day) + " " +
                          TwoDigits(t.hour) + ":" + TwoDigits(t.minute));
}

void DrawBufferColumn(RecorderState& st)
{
    pic::Picture& p = st.Image;
    const int x = st.ColumnX;
    for (int k = 0; k < kBinCount; ++k) {
        const int y = kImageHeight - k;
        p.SetPixel(x, y, LevelColours[std::size_t(ColourLevel(st.PeakPower[std::size_t(k)]))]);
        p.SetPixel(x + 2, y, pic::kBlack);
    }
}

void DrawColumnMarks(RecorderState& st, int d)
{
    pic::Picture& p = st.Image;
    const int x = st.ColumnX;
    p.TextOut(125, 25, "meteor");
    p.TextOut(140, 40, text::IntToStr(st.MeteorCount));
    p.SetPixel(x, 390, pic::kGray);
    p.SetPixel(x, 380, pic::kGray);
    p.SetPixel(x, 370, pic::kGray);
    p.pen = d < 10 ? pic::kAqua : pic::kYellow;
    p.Line(x, 399, x, 399 - d);
}

void DrawMinuteTick(RecorderState& st, clk::Clock& clock)
{
    pic::Picture& p = st.Image;
    const int x = st.ColumnX;
    p.pen = pic::kYellow;
    p.Line(x, 90, x, 95);
    const clk::LocalTime t = clock.Now();
    p.TextOut(x - 25, 80, text::TwoDigits(t.hour) + text::TwoDigits(t.minute));
}

void DrawCountBox(RecorderState& st)
{
    pic::Picture& p = st.Image;
    p.pen = pic::kBlack;
    p.brush = pic::kBlack;
    p.Rectangle(140, 40, 179, 55);
}

void DrawBandIndicator(RecorderState& st)
{
    pic::Picture& p = st.Image;
    // Integer division rounds towards zero, as the band edges need.
    const int lo = (st.F2 - 560) / 2;
    const int hi = (st.F1 - 560) / 2;
    p.pen = pic::kBlack;
    p.Line(19, 400, 19, 399 - lo);
    p.pen = pic::kGray;
    p.Line(19, 400 - lo, 19, 399 - hi);
    p.pen = pic::kBlack;
    p.Line(19, 400 - hi, 19, 80);
}

std::string MakeImageFileName(const RecorderState& st, clk::Clock& clock)
{
    const clk::LocalTime d = clock.Now();
    const clk::LocalTime t = clock.Now();
    using text::TwoDigits;
    return st.ImageFolder + TwoDigits(d.year % 100) + TwoDigits(d.month) + TwoDigits(d.day) +
           TwoDigits(t.hour) + TwoDigits(t.minute) + ".png";
}

void SaveImageAsPng(const RecorderState& st, const std::string& fileName)
{
    png_io::WritePng(st.Image, fileName);
}

} // namespace rec

#pragma once
// RGB raster with the canvas rules both programs draw by:
// - a rectangle (x1, y1)-(x2, y2) covers x1..x2-1 by y1..y2-1, its outermost
//   pixels in the pen colour and its inside in the brush colour;
// - a line covers every pixel from its start up to, not including, its end point;
// - a text is placed by its top-left corner on an opaque box of the brush colour;
// - everything is clipped to the picture; drawing outside it is never an error.
// Text is rendered through QPainter without antialiasing, so every text pixel is
// either the font colour or the brush colour. Drawing text needs a
// QGuiApplication; pixels, lines and rectangles do not.
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace pic {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kLime{0, 255, 0};
inline constexpr Colour kGreen{0, 128, 0};
inline constexpr Colour kBlue{0, 0, 255};
inline constexpr Colour kYellow{255, 255, 0};
inline constexpr Colour kGray{128, 128, 128};
inline constexpr Colour kAqua{0, 255, 255};

// Faces that stand for the sans-serif and the fixed-pitch fonts.
inline constexpr const char* kSansFace = "DejaVu Sans";
inline constexpr const char* kFixedFace = "DejaVu Sans Mono";

struct Font {
    std::string name = kSansFace;
    int size = 8; // points at 96 dpi: 8 points are 11 pixels
    Colour colour = kBlack;
    bool bold = false;
};

// Pixel height of a font size in points at 96 dpi, rounded to nearest.
int PointsToPixels(int points);

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Colour fill = kWhite);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }

    // Row y as 3 bytes per pixel (r, g, b), rows stored top to bottom without gaps.
    uint8_t* Row(int y) { return data_.data() + std::size_t(y) * std::size_t(width_) * 3; }
    const uint8_t* Row(int y) const { return data_.data() + std::size_t(y) * std::size_t(width_) * 3; }
    const std::vector<uint8_t>& Data() const { return data_; }

    // Outside the picture: Pixel gives black and SetPixel does nothing.
    Colour Pixel(int x, int y) const
    {
        if (!Contains(x, y))
            return kBlack;
        const uint8_t* p = Row(y) + 3 * x;
        return {p[0], p[1], p[2]};
    }
    void SetPixel(int x, int y, Colour c)
    {
        if (!Contains(x, y))
            return;
        uint8_t* p = Row(y) + 3 * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    // Canvas state; it persists from one call to the next.
    Colour pen = kBlack;
    Colour brush = kWhite;
    Font font;

    // Pen-colour line from the pen position to (x, y), end point not painted; the
    // pen position moves to (x, y).
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // The same from (x1, y1) to (x2, y2), pen position left at (x2, y2).
    void Line(int x1, int y1, int x2, int y2);

    // Pen-colour border, brush-colour inside; corners in either order.
    void Rectangle(int x1, int y1, int x2, int y2);
    // Brush colour over x1..x2-1 by y1..y2-1; nothing when x2 <= x1 or y2 <= y1.
    void FillRect(int x1, int y1, int x2, int y2);

    // Text (Windows-1252 bytes) in the font colour on a brush-colour box whose
    // top-left corner is (x, y) and whose size is TextWidth by TextHeight.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

    // A copy for showing in a widget.
    QImage ToQImage() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> data_;
    int penX_ = 0, penY_ = 0;
};

// Writes an encoded image whole through a new file renamed over `path`; a failure
// raises files::EInOutError naming the file and leaves an existing file as it was.
void WriteImageFile(const std::string& path, const std::string& bytes,
                    files::Durability durability = files::Durability::kDurable);

} // namespace pic

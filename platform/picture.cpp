#include "platform/picture.h"

#include "platform/files.h"
#include "platform/text.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace pic {

int PointsToPixels(int points)
{
    // Rounded like the platform's MulDiv(points, 96, 72).
    const long long num = (long long)points * 96;
    // Adding half the divisor rounds to nearest: 11 points give (1056 + 36) / 72 = 15. Negative
    // sizes are mirrored, because integer division cuts towards zero.
    return int(num >= 0 ? (num + 36) / 72 : -((-num + 36) / 72));
}

// Negative sizes become 0, giving an empty buffer. The factors are widened before multiplying so
// that large pictures do not overflow int.
Picture::Picture(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      data_(std::size_t(width_) * std::size_t(height_) * 3)
{
    for (std::size_t i = 0; i < data_.size(); i += 3) {
        data_[i] = fill.r;
        data_[i + 1] = fill.g;
        data_[i + 2] = fill.b;
    }
}

void Picture::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void Picture::LineTo(int x, int y)
{
    Line(penX_, penY_, x, y);
}

// The pen position moves to the end point even when nothing is painted. The loop steps along the
// longer axis, one pixel per step: (0,0) to (4,2) paints (0,0), (1,1), (2,1) and (3,2), leaving
// the end point for a following line to start on.
void Picture::Line(int x1, int y1, int x2, int y2)
{
    penX_ = x2;
    penY_ = y2;
    const long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const bool xMajor = adx >= ady;
    const long long n = xMajor ? adx : ady; // pixels painted: the end point is not
    if (n == 0)
        return;
    const long long major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int ms = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int ns = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long m1 = xMajor ? x1 : y1, n1 = xMajor ? y1 : x1;
    const long long limit = xMajor ? width_ : height_;

    // Only the steps whose major coordinate lies inside the picture are walked, so a
    // long line far outside costs nothing.
    long long first, last; // inclusive step range
    // Solves 0 <= m1 + ms * i < limit for i. With m1 = -5, limit 10 and n = 20, the steps 5 to 14
    // remain, covering coordinates 0 to 9.
    if (ms > 0) {
        first = std::max(0LL, -m1);
        last = std::min(n - 1, limit - 1 - m1);
    } else {
        first = std::max(0LL, m1 - limit + 1);
        last = std::min(n - 1, m1);
    }
    for (long long i = first; i <= last; ++i) {
        // Minor coordinate rounded to nearest, as the incremental midpoint walk gives.
        const long long off = (2 * i * minor + major) / (2 * major);
        const long long m = m1 + ms * i, k = n1 + ns * off;
        // Only the minor coordinate needs a test, since the step range already keeps the major one
        // inside.
        if (xMajor) {
            if (k >= 0 && k < height_)
                SetPixel(int(m), int(k), pen);
        } else if (k >= 0 && k < width_) {
            SetPixel(int(k), int(m), pen);
        }
    }
}

namespace {

// The right and bottom edges are exclusive. The wide parameters let Rectangle shift its corners by
// one without overflowing at the int limits.
void Fill(Picture& p, long long x1, long long y1, long long x2, long long y2, Colour c)
{
    x1 = std::max(x1, 0LL);
    y1 = std::max(y1, 0LL);
    x2 = std::min<long long>(x2, p.Width());
    y2 = std::min<long long>(y2, p.Height());
    if (x2 <= x1 || y2 <= y1)
        return;
    for (long long y = y1; y < y2; ++y) {
        uint8_t* q = p.Row(int(y)) + 3 * x1;
        for (long long x = x1; x < x2; ++x, q += 3) {
            q[0] = c.r;
            q[1] = c.g;
            q[2] = c.b;
        }
    }
}

QFont ToQFont(const Font& f)
{
    QFont q(QString::fromStdString(f.name));
    // A pixel size keeps text independent of the screen's resolution; Qt accepts only sizes above
    // 0, hence the minimum of 1.
    q.setPixelSize(std::max(1, PointsToPixels(f.size)));
    q.setBold(f.bold);
    // Whole-pixel glyph advances, as the programs' layouts assume.
    q.setHintingPreference(QFont::PreferFullHinting);
    if (f.name == kFixedFace)
        q.setStyleHint(QFont::Monospace, QFont::NoAntialias);
    else
        q.setStyleStrategy(QFont::NoAntialias);
    return q;
}

QString ToQString(const std::string& s)
{
    return QString::fromStdU16String(text::ToUnicode(s));
}

QColor ToQColor(Colour c)
{
    return QColor(c.r, c.g, c.b);
}

} // namespace

// Fills the whole box with the pen, then the inside, one pixel smaller on each side, with the
// brush. From (0,0) to (4,3) the brush gets only (1,1) and (2,1); a box at most two pixels wide or
// high is all pen.
void Picture::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 == x1 || y2 == y1)
        return;
    Fill(*this, x1, y1, x2, y2, pen);
    Fill(*this, (long long)x1 + 1, (long long)y1 + 1, (long long)x2 - 1, (long long)y2 - 1, brush);
}

void Picture::FillRect(int x1, int y1, int x2, int y2)
{
    Fill(*this, x1, y1, x2, y2, brush);
}

void Picture::TextOut(int x, int y, const std::string& text)
{
    if (text.empty() || width_ == 0 || height_ == 0)
        return;
    const QFont qf = ToQFont(font);
    const QFontMetrics fm(qf);
    const QString qs = ToQString(text);
    // The painter works on our own buffer, so the text is clipped to the picture.
    QImage view(data_.data(), width_, height_, width_ * 3, QImage::Format_RGB888);
    // The explicit row length of width * 3 given to the view matters: QImage would otherwise
    // assume rows padded to four bytes, 16 instead of 15 for a width of 5.
    QPainter p(&view);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(x, y, fm.horizontalAdvance(qs), fm.height()), ToQColor(brush));
    p.setFont(qf);
    p.setPen(ToQColor(font.colour));
    // drawText takes the baseline, so the ascent is added to make y the top of the text, in line
    // with the filled background.
    p.drawText(x, y + fm.ascent(), qs);
}

// Uses the same font conversion and advance as TextOut, so the result equals the width of the
// background painted there.
int Picture::TextWidth(const std::string& text) const
{
    return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQString(text));
}

int Picture::TextHeight(const std::string&) const
{
    return QFontMetrics(ToQFont(font)).height();
}

QImage Picture::ToQImage() const
{
    if (width_ == 0 || height_ == 0)
        return QImage();
    // The inner image only refers to data_; copy gives the result its own pixels, so it stays
    // valid after the picture changes or goes away.
    return QImage(data_.data(), width_, height_, width_ * 3, QImage::Format_RGB888).copy();
}

void WriteImageFile(const std::string& path, const std::string& bytes, files::Durability durability)
{
    try {
        files::WriteFileReplacing(path, bytes, durability);
    } catch (const files::EInOutError& e) {
        throw files::EInOutError("Cannot create file \"" + path + "\". " + e.what());
    }
}

} // namespace pic

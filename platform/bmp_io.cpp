#include "platform/bmp_io.h"

#include "platform/files.h"

#include <cstdint>

namespace bmp_io {

namespace {

void Put16(std::string& s, uint16_t v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

} // namespace

void WriteBmp(const pic::Picture& picture, const std::string& path)
{
    const uint32_t w = uint32_t(picture.Width()), h = uint32_t(picture.Height());
    const uint32_t stride = (w * 3 + 3) & ~3u;
    const uint32_t headers = 14 + 40;
    std::string s;
    s.reserve(headers + std::size_t(stride) * h);
    // File header.
    s += "BM";
    Put32(s, headers + stride * h);
    Put32(s, 0);
    Put32(s, headers);
    // Info header: 24 bits, no compression, 96 dpi.
    Put32(s, 40);
    Put32(s, w);
    Put32(s, h);
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);
    Put32(s, stride * h);
    Put32(s, 3780);
    Put32(s, 3780);
    Put32(s, 0);
    Put32(s, 0);
    for (uint32_t y = h; y-- > 0;) {
        const uint8_t* p = picture.Row(int(y));
        for (uint32_t x = 0; x < w; ++x, p += 3) {
            s.push_back(char(p[2]));
            s.push_back(char(p[1]));
            s.push_back(char(p[0]));
        }
        s.append(stride - w * 3, '\0');
    }
    pic::WriteImageFile(path, s, files::Durability::kScratch);
}

} // namespace bmp_io

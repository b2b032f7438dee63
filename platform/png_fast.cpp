#include "platform/png_fast.h"

#include "platform/png_io.h"

#include <libdeflate.h>

#include <cstring>
#include <new>

namespace png_fast {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct Chunk {
    const uint8_t* type = nullptr;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// The chunk at `pos`, its CRC checked; false when it is cut short or damaged.
bool NextChunk(const uint8_t* file, std::size_t size, std::size_t& pos, Chunk& c)
{
    if (size - pos < 12)
        return false;
    c.length = Be32(file + pos);
    if (c.length > 0x7fffffffu || size - pos - 12 < c.length)
        return false;
    c.type = file + pos + 4;
    c.data = file + pos + 8;
    if (libdeflate_crc32(0, c.type, 4 + std::size_t(c.length)) != Be32(c.data + c.length))
        return false;
    pos += 12 + std::size_t(c.length);
    return true;
}

uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

} // namespace

Decoder::Decoder() : inflater_(libdeflate_alloc_decompressor())
{
    if (!inflater_)
        throw std::bad_alloc();
}

Decoder::~Decoder()
{
    libdeflate_free_decompressor(inflater_);
}

bool Decoder::Decode(const uint8_t* file, std::size_t size)
{
    if (size < 8 || std::memcmp(file, kSignature, 8) != 0)
        return false;
    std::size_t pos = 8;
    Chunk c;
    if (!NextChunk(file, size, pos, c) || !c.Is("IHDR") || c.length != 13)
        return false;
    const uint32_t w = Be32(c.data), h = Be32(c.data + 4);
    // Depth 8, colour type 2 (RGB), compression 0, filter 0, no interlace.
    if (w == 0 || h == 0 || w > uint32_t(png_io::kMaxSide) || h > uint32_t(png_io::kMaxSide) || c.data[8] != 8 ||
        c.data[9] != 2 || c.data[10] != 0 || c.data[11] != 0 || c.data[12] != 0)
        return false;
    width_ = int(w);
    height_ = int(h);

    // IHDR, IDAT chunks, IEND: the form the recorder writes. Any other chunk is left
    // to libpng, which knows what each one may hold.
    const uint8_t* stream = nullptr;
    std::size_t streamSize = 0;
    int idats = 0;
    idat_.clear();
    for (;;) {
        if (!NextChunk(file, size, pos, c))
            return false;
        if (c.Is("IEND"))
            break;
        if (!c.Is("IDAT"))
            return false;
        if (idats == 0) {
            stream = c.data;
            streamSize = c.length;
        } else {
            if (idats == 1)
                idat_.assign(stream, stream + streamSize);
            idat_.insert(idat_.end(), c.data, c.data + c.length);
        }
        ++idats;
    }
    if (idats == 0 || c.length != 0)
        return false;
    if (idats > 1) {
        stream = idat_.data();
        streamSize = idat_.size();
    }

    const std::size_t rawSize = Stride() * std::size_t(height_);
    // zlib refuses a back-reference beyond the window the stream header declares;
    // libdeflate does not look. Below 32 KiB the declared window must cover the output.
    if (streamSize < 2)
        return false;
    const int windowBits = (stream[0] >> 4) + 8;
    if (windowBits > 15 || (windowBits < 15 && rawSize > (std::size_t(1) << windowBits)))
        return false;
    raw_.resize(rawSize);
    std::size_t used = 0;
    if (libdeflate_zlib_decompress_ex(inflater_, stream, streamSize, raw_.data(), rawSize, &used, nullptr) !=
            LIBDEFLATE_SUCCESS ||
        used != streamSize)
        return false;
    return Unfilter(raw_.data(), width_, height_);
}

bool Unfilter(uint8_t* raw, int width, int height)
{
    static const uint8_t kZeroRow[std::size_t(png_io::kMaxSide) * 3] = {};
    const std::size_t n = std::size_t(width) * 3, stride = n + 1;
    const uint8_t* up = kZeroRow; // the row above the first reads as zero
    for (int y = 0; y < height; ++y) {
        uint8_t* row = raw + std::size_t(y) * stride;
        uint8_t* p = row + 1;
        switch (row[0]) {
        case 0: // None
            break;
        case 1: // Sub
            for (std::size_t i = 3; i < n; ++i)
                p[i] = uint8_t(p[i] + p[i - 3]);
            break;
        case 2: // Up
            for (std::size_t i = 0; i < n; ++i)
                p[i] = uint8_t(p[i] + up[i]);
            break;
        case 3: // Average
            for (std::size_t i = 0; i < 3; ++i)
                p[i] = uint8_t(p[i] + (up[i] >> 1));
            for (std::size_t i = 3; i < n; ++i)
                p[i] = uint8_t(p[i] + ((p[i - 3] + up[i]) >> 1));
            break;
        case 4: // Paeth; on the first pixel it picks the byte above
            for (std::size_t i = 0; i < 3; ++i)
                p[i] = uint8_t(p[i] + up[i]);
            for (std::size_t i = 3; i < n; ++i)
                p[i] = uint8_t(p[i] + Paeth(p[i - 3], up[i], up[i - 3]));
            break;
        default:
            return false;
        }
        up = p;
    }
    return true;
}

} // namespace png_fast

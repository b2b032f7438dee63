#pragma once
// PNG files built chunk by chunk, for headers and streams no encoder would write.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace png_bytes {

inline const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

inline std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Length, type, data and the CRC over type and data.
inline std::string Chunk(const std::string& type, const std::string& data)
{
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return Be32(uint32_t(data.size())) + body + Be32(uint32_t(crc));
}

inline std::string Ihdr(uint32_t width, uint32_t height, int depth = 8, int colourType = 2, int interlace = 0)
{
    return Chunk("IHDR", Be32(width) + Be32(height) + std::string{char(depth), char(colourType), 0, 0, char(interlace)});
}

inline std::string Zlib(const std::string& raw)
{
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
              Z_BEST_COMPRESSION);
    out.resize(n);
    return out;
}

// Signature, IHDR, one IDAT holding `idat`, IEND.
inline std::string Png(const std::string& ihdr, const std::string& idat)
{
    return kSignature + ihdr + Chunk("IDAT", idat) + Chunk("IEND", "");
}

} // namespace png_bytes

#pragma once
// JPEG writer through libjpeg: baseline, 24-bit colour, quality 90 (the defaults the
// programs rely on).
#include "platform/picture.h"

#include <string>

namespace jpeg_io {

inline constexpr int kDefaultQuality = 90;

// Replaces an existing file through a new one renamed over it; a failure raises
// files::EInOutError naming the file.
void WriteJpeg(const pic::Picture& picture, const std::string& path, int quality = kDefaultQuality);

} // namespace jpeg_io

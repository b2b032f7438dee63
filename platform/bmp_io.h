#pragma once
// 24-bit uncompressed BMP writer (bottom-up rows, blue-green-red, rows padded to
// four bytes).
#include "platform/picture.h"

#include <string>

namespace bmp_io {

// Replaces an existing file through a new one renamed over it; a failure raises
// files::EInOutError naming the file. A bitmap is only ever the workbench's temporary
// picture, which nothing reads back: it is written as a scratch file, unflushed.
void WriteBmp(const pic::Picture& picture, const std::string& path);

} // namespace bmp_io

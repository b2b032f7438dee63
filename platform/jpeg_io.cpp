/*
 * Encodes a picture as JPEG in memory, then hands the finished bytes to pic::WriteImageFile, so an
 * encoding error never touches the target file. WriteJpeg sets up the error hooks and owns the
 * libjpeg state, while Encode makes the calls that may jump out on error.
 */
#include "platform/jpeg_io.h"

#include "platform/files.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace jpeg_io {

namespace {

// libjpeg reports errors through error_exit; ours jumps back to Encode, which holds
// no C++ object across the jump.
struct ErrorManager {
    // Must stay the first member: OnErrorExit casts the pointer to pub back to the whole struct.
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// cinfo still describes the error.
void OnErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

void OnOutputMessage(j_common_ptr) {}

bool Encode(jpeg_compress_struct* cinfo, ErrorManager* err, const pic::Picture* p, int quality,
            unsigned char** out, unsigned long* size)
{
    // setjmp gives 0 on the direct call and 1 when OnErrorExit jumps back, which turns a library
    // error into false.
    if (setjmp(err->jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, out, size);
    cinfo->image_width = JDIMENSION(p->Width());
    cinfo->image_height = JDIMENSION(p->Height());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand and resets the quantisation tables, so the quality has
    // to be set after it.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE); // baseline tables
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(p->Row(int(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

void WriteJpeg(const pic::Picture& picture, const std::string& path, int quality)
{
    if (picture.Width() == 0 || picture.Height() == 0)
        throw files::EInOutError("Cannot write the empty picture to \"" + path + "\"");
    // Zeroed so that jpeg_destroy_compress finds no memory manager to release if creation itself
    // fails.
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnErrorExit;
    err.pub.output_message = OnOutputMessage;
    // A null pointer and zero size make jpeg_mem_dest allocate the buffer itself.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = Encode(&cinfo, &err, &picture, quality, &out, &size);
    // The encoder is released whether or not encoding worked.
    jpeg_destroy_compress(&cinfo);
    std::string bytes;
    if (ok && out)
        bytes.assign(reinterpret_cast<const char*>(out), size);
    std::free(out);
    if (!ok)
        throw files::EInOutError("Cannot write JPEG file \"" + path + "\": " + err.message);
    pic::WriteImageFile(path, bytes);
}

} // namespace jpeg_io

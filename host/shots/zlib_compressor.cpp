// zlib's deflate for the pictures the program assembles itself, such as an animated PNG's frames.
#include <zlib.h>

#include "host/shots/png_encoder.hpp"

namespace retrace {

bool compress_with_zlib(const uint8_t* bytes, size_t size, int level, PngWrite write, void* sink) {
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK) return false;
    uint8_t out[1 << 16];
    stream.next_in = const_cast<Bytef*>(bytes);
    bool good = true;
    int status = Z_OK;
    // zlib counts input in 32-bit units: a larger picture goes in in parts.
    size_t left = size;
    while (good && status != Z_STREAM_END) {
        if (stream.avail_in == 0 && left > 0) {
            stream.avail_in = static_cast<uInt>(left < (1u << 30) ? left : (1u << 30));
            left -= stream.avail_in;
        }
        stream.next_out = out;
        stream.avail_out = sizeof out;
        status = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR) good = false;
        const size_t produced = sizeof out - stream.avail_out;
        if (good && produced > 0) good = write(sink, out, produced);
    }
    deflateEnd(&stream);
    return good;
}

bool zlib_deflate_into(const uint8_t* bytes, size_t size, int level, std::vector<uint8_t>& out) {
    const PngWrite append = [](void* sink, const uint8_t* data, size_t length) {
        auto* vector = static_cast<std::vector<uint8_t>*>(sink);
        vector->insert(vector->end(), data, data + length);
        return true;
    };
    return zlib_compressor()(bytes, size, level, append, &out);
}

ZlibCompress zlib_compressor() {
    return compress_with_zlib;
}

}  // namespace retrace

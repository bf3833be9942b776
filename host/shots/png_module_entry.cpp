// The PNG module's C entry points: its version, one picture encoded by libpng, zlib's deflate.
#include "host/shots/png_module.hpp"

extern "C" {

// Exports the version, the picture encoder and the compressor under unmangled C names, so that the
// program can look them up with `dlsym`. The program calls the version first and uses the other
// two only if it matches.
__attribute__((visibility("default"))) uint32_t retrace_png_module_version() {
    return retrace::kPngModuleVersion;
}

// The parameters must match `PngEncode`, because the looked-up address is cast to that type
// unchecked.
__attribute__((visibility("default"))) bool retrace_png_encode(const retrace::IndexedImage* image,
                                                               retrace::PngWrite write, void* sink,
                                                               char* error, size_t error_size) {
    return retrace::encode_png_with_libpng(image, write, sink, error, error_size);
}

__attribute__((visibility("default"))) bool retrace_png_compress(const uint8_t* bytes, size_t size,
                                                                 int level, retrace::PngWrite write,
                                                                 void* sink) {
    return retrace::compress_with_zlib(bytes, size, level, write, sink);
}

}  // extern "C"

// The program's PNG encoder and zlib: the PNG module beside it, opened when a picture is first
// made.
#include <dlfcn.h>

#include <string>

#include "host/core/host_error.hpp"
#include "host/output/program_module.hpp"
#include "host/shots/png_encoder.hpp"
#include "host/shots/png_module.hpp"

namespace retrace {
namespace {

struct PngModule {
    PngEncode encode;
    ZlibCompress compress;
};

PngModule open_png_module() {
    std::string error;
    void* module = open_program_module(kPngModuleFile, error);
    if (module == nullptr) throw HostError{"cannot write PNG pictures: " + error};
    const auto version = reinterpret_cast<PngModuleVersion>(dlsym(module, kPngModuleVersionSymbol));
    const auto encode = reinterpret_cast<PngEncode>(dlsym(module, kPngModuleEncodeSymbol));
    const auto compress = reinterpret_cast<ZlibCompress>(dlsym(module, kPngModuleCompressSymbol));
    if (version == nullptr || encode == nullptr || compress == nullptr ||
        version() != kPngModuleVersion) {
        throw HostError{std::string("the PNG module ") + kPngModuleFile +
                        " does not belong to this program (rebuild or reinstall both)"};
    }
    return {encode, compress};
}

const PngModule& png_module() {
    // A failed open throws and is tried again on the next call.
    static const PngModule module = open_png_module();
    return module;
}

}  // namespace

PngEncode png_encoder() {
    return png_module().encode;
}

ZlibCompress zlib_compressor() {
    return png_module().compress;
}

}  // namespace retrace

// The program's PNG encoder: the PNG module beside it, opened the first time a picture is written.
#include <dlfcn.h>

#include <string>

#include "host/core/host_error.hpp"
#include "host/output/program_module.hpp"
#include "host/shots/png_encoder.hpp"
#include "host/shots/png_module.hpp"

namespace retrace {
namespace {

PngEncode open_png_module() {
    std::string error;
    void* module = open_program_module(kPngModuleFile, error);
    if (module == nullptr) throw HostError{"cannot write PNG pictures: " + error};
    const auto version = reinterpret_cast<PngModuleVersion>(dlsym(module, kPngModuleVersionSymbol));
    const auto encode = reinterpret_cast<PngEncode>(dlsym(module, kPngModuleEncodeSymbol));
    if (version == nullptr || encode == nullptr || version() != kPngModuleVersion) {
        throw HostError{std::string("the PNG module ") + kPngModuleFile +
                        " does not belong to this program (rebuild or reinstall both)"};
    }
    return encode;
}

}  // namespace

PngEncode png_encoder() {
    // A failed open throws and is tried again on the next call.
    static const PngEncode encode = open_png_module();
    return encode;
}

}  // namespace retrace

// What the program and its PNG module agree on: three C entry points and a version.
//
// libpng and zlib live in a module opened the first time a picture is written, so that
// --version, plain headless runs and recordings do not load them.
#pragma once

#include <cstdint>

#include "host/shots/png_encoder.hpp"

namespace retrace {

// Raised whenever IndexedImage or an entry point changes shape: the program and the
// module are built together and refuse each other otherwise.
inline constexpr uint32_t kPngModuleVersion = 2;
inline constexpr char kPngModuleFile[] = "retrace-png.so";
inline constexpr char kPngModuleVersionSymbol[] = "retrace_png_module_version";
inline constexpr char kPngModuleEncodeSymbol[] = "retrace_png_encode";
inline constexpr char kPngModuleCompressSymbol[] = "retrace_png_compress";

using PngModuleVersion = uint32_t (*)();

}  // namespace retrace

// Scaling the scan-out to the screenshot size and finding a free file name for it.
#include "host/shots/screenshot.hpp"

#include <cstdio>
#include <fstream>

#include "host/core/host_error.hpp"
#include "host/shots/png_shot.hpp"
#include "host/study/palette_file.hpp"

namespace retrace {

void scale_for_screenshot(const IndexedFrame& frame, ScreenshotImage& image) {
    image.palette = frame.palette;
    std::array<int, kScreenshotWidth> source_column{};
    for (int x = 0; x < kScreenshotWidth; ++x)
        source_column[x] = x * frame.width / kScreenshotWidth;
    for (int y = 0; y < kScreenshotHeight; ++y) {
        const uint8_t* row =
            &frame.pixels[static_cast<size_t>(y * frame.height / kScreenshotHeight) *
                          static_cast<size_t>(frame.width)];
        uint8_t* out = &image.pixels[static_cast<size_t>(y) * kScreenshotWidth];
        for (int x = 0; x < kScreenshotWidth; ++x)
            out[x] = row[source_column[x]];
    }
}

std::filesystem::path free_screenshot_path(const std::filesystem::path& directory,
                                           const char* extension) {
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "retrace-%04d%s", number, extension);
        std::filesystem::path path = directory / name;
        std::error_code error;
        if (!std::filesystem::exists(path, error)) return path;
    }
}

namespace {

// The folder is made on first use.
void make_screenshot_folder(const std::filesystem::path& directory) {
    if (directory.empty())
        throw HostError{"no folder for screenshots: HOME is not set (--shot-dir names one)"};
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created)
        throw HostError{"cannot create '" + directory.string() + "': " + created.message()};
}

}  // namespace

std::filesystem::path save_screenshot(const IndexedFrame& frame, ScreenshotImage& image,
                                      const std::filesystem::path& directory) {
    make_screenshot_folder(directory);
    scale_for_screenshot(frame, image);
    const std::filesystem::path path = free_screenshot_path(directory);
    std::string error;
    const IndexedImage indexed{kScreenshotWidth, kScreenshotHeight, image.pixels.data(),
                               &image.palette};
    if (!write_indexed_png(path.string(), indexed, error)) {
        throw HostError{"cannot write '" + path.string() + "': " + error};
    }
    return path;
}

std::filesystem::path save_palette(const DacEntries& dac, uint32_t frame,
                                   const std::filesystem::path& directory) {
    make_screenshot_folder(directory);
    const std::filesystem::path path = free_screenshot_path(directory, ".gpl");
    std::ofstream file(path, std::ios::binary);
    file << gimp_palette_text(dac, frame);
    file.flush();
    if (!file) {
        file.close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw HostError{"cannot write '" + path.string() + "'"};
    }
    return path;
}

}  // namespace retrace

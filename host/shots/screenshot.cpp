// Scaling the scan-out to the screenshot size and finding a free file name for it.
#include "host/shots/screenshot.hpp"

#include <cstdio>

#include "host/core/host_error.hpp"
#include "host/output/safe_file.hpp"
#include "host/shots/png_shot.hpp"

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

std::filesystem::path screenshot_path(const std::filesystem::path& directory, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "retrace-%04d.png", number);
    return directory / name;
}

std::filesystem::path free_screenshot_path(const std::filesystem::path& directory) {
    for (int number = 1;; ++number) {
        std::filesystem::path path = screenshot_path(directory, number);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
    }
}

std::filesystem::path save_screenshot(const IndexedFrame& frame, ScreenshotImage& image,
                                      const std::filesystem::path& directory) {
    if (directory.empty())
        throw HostError{"no folder for screenshots: HOME is not set (--shot-dir names one)"};
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created)
        throw HostError{"cannot create '" + directory.string() + "': " + created.message()};
    scale_for_screenshot(frame, image);
    SafeFile file(free_screenshot_path(directory).string());
    encode_indexed_png(file,
                       {kScreenshotWidth, kScreenshotHeight, image.pixels.data(), &image.palette});
    // Another program may take a name between the look and the link: then the next one is tried,
    // and no file is ever replaced.
    for (int number = 1;; ++number) {
        const std::filesystem::path path = screenshot_path(directory, number);
        if (file.publish_as_new(path.string())) return path;
    }
}

}  // namespace retrace

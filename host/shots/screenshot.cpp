// Scaling the scan-out to the screenshot size, and saving it or the DAC under a free name.
#include "host/shots/screenshot.hpp"

#include <cstdio>

#include "host/core/host_error.hpp"
#include "host/output/safe_file.hpp"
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

namespace {

std::filesystem::path screenshot_path(const std::filesystem::path& directory, int number,
                                      const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "retrace-%04d%s", number, extension);
    return directory / name;
}

// A link at a name takes it too: the name is never written through.
bool name_taken(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void make_screenshot_folder(const std::filesystem::path& directory) {
    if (directory.empty())
        throw HostError{"no folder for screenshots: HOME is not set (--shot-dir names one)"};
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created)
        throw HostError{"cannot create '" + directory.string() + "': " + created.message()};
}

// Another program may take a name between the look and the link: then the next one is tried,
// and no file is ever replaced.
std::filesystem::path publish_under_free_name(SafeFile& file,
                                              const std::filesystem::path& directory,
                                              const char* extension) {
    for (int number = 1;; ++number) {
        const std::filesystem::path path = screenshot_path(directory, number, extension);
        if (!name_taken(path) && file.publish_as_new(path.string())) return path;
    }
}

}  // namespace

std::filesystem::path free_screenshot_path(const std::filesystem::path& directory,
                                           const char* extension) {
    for (int number = 1;; ++number) {
        std::filesystem::path path = screenshot_path(directory, number, extension);
        if (!name_taken(path)) return path;
    }
}

std::filesystem::path save_screenshot(const IndexedFrame& frame, ScreenshotImage& image,
                                      const std::filesystem::path& directory) {
    make_screenshot_folder(directory);
    scale_for_screenshot(frame, image);
    SafeFile file(free_screenshot_path(directory).string());
    encode_indexed_png(file,
                       {kScreenshotWidth, kScreenshotHeight, image.pixels.data(), &image.palette});
    return publish_under_free_name(file, directory, ".png");
}

std::filesystem::path save_palette(const DacEntries& dac, uint32_t frame,
                                   const std::filesystem::path& directory) {
    make_screenshot_folder(directory);
    SafeFile file(free_screenshot_path(directory, ".gpl").string());
    file.write(gimp_palette_text(dac, frame));
    return publish_under_free_name(file, directory, ".gpl");
}

}  // namespace retrace

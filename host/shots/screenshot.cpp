// Scaling the scan-out to the screenshot size, and saving it or the DAC under a free name.
#include "host/shots/screenshot.hpp"

#include <functional>

#include "host/core/host_error.hpp"
#include "host/output/safe_file.hpp"
#include "host/shots/png_shot.hpp"
#include "host/study/frame_file_name.hpp"
#include "host/study/palette_file.hpp"

namespace retrace {

// Scales a frame by nearest neighbour into a caller's image, and saves such an image, a palette or
// a finished clip under a name not yet in use. The three save functions share one path: create the
// folder, open a SafeFile at a name that looks free, write the content, then publish under the
// first name that can still be claimed. The name is therefore searched for twice, and the path
// returned is the one that was published, which can differ from the one the SafeFile was opened
// with.
void scale_for_screenshot(const IndexedFrame& frame, ScreenshotImage& image) {
    image.palette = frame.palette;
    std::array<int, kScreenshotWidth> source_column{};
    // Multiplying before dividing rounds down and keeps every index below the frame's width: with
    // an output five times as wide, columns 0 to 4 read source column 0 and column 5 reads column
    // 1.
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

// The name of the `copy`-th file of its kind: a frame's screenshot or palette, or a clip.
using NameOfCopy = std::function<std::string(unsigned copy)>;

NameOfCopy frame_names(uint32_t frame, const char* extension) {
    // Captured by value because the returned function outlives this call; only the pointer of the
    // extension is copied, so its text must live as long as the function.
    return [frame, extension](unsigned copy) { return frame_file_name(frame, copy, extension); };
}

// A link at a name takes it too: the name is never written through.
bool name_taken(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // taken.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void make_screenshot_folder(const std::filesystem::path& directory) {
    if (directory.empty())
        throw HostError{"no folder for screenshots: HOME is not set (--shot-dir names one)"};
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    if (created)
        throw HostError{"cannot create '" + directory.string() + "': " + created.message()};
}

// Another program may take a name between the look and the link: then the next one is tried,
// and no file is ever replaced.
std::filesystem::path publish_under_free_name(SafeFile& file,
                                              const std::filesystem::path& directory,
                                              const NameOfCopy& name_of) {
    for (unsigned copy = 1;; ++copy) {
        const std::filesystem::path path = directory / name_of(copy);
        // With copy 1 present and copy 2 claimed by another program after the look, publish_as_new
        // returns false and copy 3 is tried.
        if (!name_taken(path) && file.publish_as_new(path.string())) return path;
    }
}

// Only looks and reserves nothing, so the result is a starting path for a SafeFile, not the final
// name.
std::filesystem::path free_path(const std::filesystem::path& directory, const NameOfCopy& name_of) {
    for (unsigned copy = 1;; ++copy) {
        std::filesystem::path path = directory / name_of(copy);
        if (!name_taken(path)) return path;
    }
}

}  // namespace

std::filesystem::path free_screenshot_path(const std::filesystem::path& directory, uint32_t frame,
                                           const char* extension) {
    return free_path(directory, frame_names(frame, extension));
}

std::filesystem::path save_screenshot(const IndexedFrame& frame, uint32_t frame_number,
                                      ScreenshotImage& image,
                                      const std::filesystem::path& directory) {
    make_screenshot_folder(directory);
    scale_for_screenshot(frame, image);
    SafeFile file(free_screenshot_path(directory, frame_number).string());
    // A failed encode throws here, before any name is published.
    encode_indexed_png(file,
                       {kScreenshotWidth, kScreenshotHeight, image.pixels.data(), &image.palette});
    return publish_under_free_name(file, directory, frame_names(frame_number, ".png"));
}

std::filesystem::path save_palette(const DacEntries& dac, uint32_t frame,
                                   const std::filesystem::path& directory) {
    make_screenshot_folder(directory);
    SafeFile file(free_screenshot_path(directory, frame, ".gpl").string());
    file.write(gimp_palette_text(dac, frame));
    return publish_under_free_name(file, directory, frame_names(frame, ".gpl"));
}

std::filesystem::path save_clip(std::span<const uint8_t> apng, uint32_t first, uint32_t last,
                                const std::filesystem::path& directory) {
    make_screenshot_folder(directory);
    const NameOfCopy name_of = [first, last](unsigned copy) {
        return clip_file_name(first, last, copy);
    };
    SafeFile file(free_path(directory, name_of).string());
    file.write(apng);
    return publish_under_free_name(file, directory, name_of);
}

}  // namespace retrace

// PNG shots into a safe output file, so a failed write leaves nothing.
#include "host/shots/png_shot.hpp"

#include "host/core/host_error.hpp"
#include "host/core/shown_value.hpp"
#include "host/output/safe_file.hpp"

namespace retrace {
namespace {

// The file the encoder writes to, and the first write failure in the file's own words.
struct FileSink {
    SafeFile* file;
    std::string failure;
};

bool write_to_file(void* sink, const uint8_t* bytes, size_t size) {
    auto* target = static_cast<FileSink*>(sink);
    try {
        target->file->write(std::span<const uint8_t>(bytes, size));
        return true;
    } catch (const HostError& error) {
        target->failure = error.message;
        return false;
    }
}

}  // namespace

void encode_indexed_png(SafeFile& file, const IndexedImage& image) {
    const PngEncode encode = png_encoder();
    FileSink sink{&file, ""};
    char reason[256];
    if (!encode(&image, write_to_file, &sink, reason, sizeof reason)) {
        file.abandon();
        if (!sink.failure.empty()) throw HostError{sink.failure};
        throw HostError{"cannot write " + shown_value(file.path()) + ": " + reason};
    }
}

bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error) {
    try {
        SafeFile file(path);
        encode_indexed_png(file, image);
        file.commit();
        return true;
    } catch (const HostError& failure) {
        error = failure.message;
        return false;
    }
}

}  // namespace retrace

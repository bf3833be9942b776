// The --keys file: its kind checked first, then read whole but never past the bound.
#include "host/core/keys_file.hpp"

#include <filesystem>
#include <fstream>

#include "host/core/key_text.hpp"
#include "host/core/shown_value.hpp"

namespace retrace {
namespace {

namespace fs = std::filesystem;

// What a file of this kind is, when --keys cannot read it; empty for a kind it reads.
std::string unreadable_kind(fs::file_type type) {
    switch (type) {
        case fs::file_type::regular:
        case fs::file_type::fifo:
        case fs::file_type::character:  // a terminal; other devices are refused by the caller
            return "";
        case fs::file_type::not_found:
            return "there is no such file";
        case fs::file_type::directory:
            return "it is a folder";
        default:
            return "it is not a file, a FIFO or a terminal";
    }
}

}  // namespace

std::string read_keys_file(const std::string& path, KeySchedule& keys) {
    const std::string named = "--keys " + shown_value(path) + ": ";
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (const std::string kind = unreadable_kind(status.type()); !kind.empty()) {
        return named + kind;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return named + "cannot be read";
    // Read in pieces, so that a small file costs little; one byte past the bound tells a file
    // at the bound from a bigger one.
    std::string text;
    char piece[1 << 16];
    while (text.size() <= kKeysFileLimit && file.read(piece, sizeof piece).gcount() > 0)
        text.append(piece, static_cast<size_t>(file.gcount()));
    if (file.bad()) return named + "cannot be read";
    if (text.size() > kKeysFileLimit) {
        return named + "it holds more than " + std::to_string(kKeysFileLimit >> 20) +
               " MiB, more than any key timeline";
    }
    if (const std::string bad = parse_key_lines(text, keys); !bad.empty()) return named + bad;
    return "";
}

}  // namespace retrace

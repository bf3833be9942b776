// The asset packer refuses every kind of broken artwork with one line naming the file.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "png_reader.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The tests run the packer as a separate program on a directory of artwork or fonts and judge it
// by its exit code, its error text and whether it wrote its output. pack() does one such run and
// returns the three in this struct. The refusal test copies the committed files to a fresh scratch
// directory for each case, spoils one of them through the case's own function and then packs the
// copy. Because no copy is used twice, one case's damage cannot cause another's refusal.
struct PackResult {
    int exit_code = -1;
    std::string err;
    bool output_written = false;
};

// Packs the artwork in `data`, or with `fonts` the ROM fonts in `data`.
PackResult pack(const fs::path& data, const fs::path& scratch, bool fonts = false) {
    const fs::path output = scratch / "assets.cpp";
    const fs::path err = scratch / "err";
    // The single quotes keep a path with spaces in one piece when the shell splits the command.
    const std::string command = std::string("'") + RETRACE_PACKER + "' " +
                                (fonts ? "--rom-fonts '" : "'") + data.string() + "' '" +
                                output.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    PackResult result;
    // std::system gives a wait status, not an exit code. Anything but a normal exit becomes -1,
    // which matches neither the 0 nor the 1 the tests expect.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    // With a NUL as the delimiter, getline takes the whole file, line ends included, so the lines
    // can be counted later.
    std::getline(in, result.err, '\0');
    result.output_written = fs::exists(output);
    return result;
}

// Writes an 8-bit PNG, indexed or RGB. libpng needs the order kept here: header, palette, info,
// rows, end. `pixel` gives a palette index, or for RGB the value of all three channels, which
// makes those pixels grey.
void write_png(const fs::path& path, int width, int height, int colour_type, int palette_entries,
               const std::function<uint8_t(int, int)>& pixel) {
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Every entry is the same colour and none is black, which the case of the texture's entry 0
    // relies on.
    std::vector<png_color> palette(static_cast<size_t>(palette_entries), png_color{40, 80, 120});
    if (colour_type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), palette_entries);
    png_write_info(png, info);
    const int channels = colour_type == PNG_COLOR_TYPE_PALETTE ? 1 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(width * channels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * channels; ++x)
            row[static_cast<size_t>(x)] = pixel(x / channels, y);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void edit_byte(const fs::path& path, size_t offset, uint8_t value) {
    // Opening for reading as well as writing keeps the contents; writing alone would empty the
    // file first.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(static_cast<char>(value));
}

void replace_line(const fs::path& path, const std::string& from, const std::string& to) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    // If the text is no longer there, the test fails here and not later with a file that was never
    // broken.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // packer starts.
    std::ofstream(path) << text;
}

TEST(AssetPackerTest, TheCommittedArtworkAndFontsPass) {
    for (const bool fonts : {false, true}) {
        TempDir scratch;
        const fs::path source = fs::path(RETRACE_SOURCE_DIR) / (fonts ? "platform/fonts" : "data");
        const PackResult result = pack(source, scratch.path(), fonts);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_TRUE(result.output_written);
    }
}

TEST(AssetPackerTest, EachBrokenFileIsRefusedByName) {
    // `breaks` is given the art directory of the copy; the fonts lie next to it, under the same
    // parent.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> breaks;
    };
    // Makes a pixel function with the given colour in rows 0 to 3 and indices 40 to 89 below: row
    // 4 gives 44, row 199 gives 89.
    auto picture = [](int line_colour) {
        return [line_colour](int, int y) {
            return static_cast<uint8_t>(y < 4 ? line_colour : 40 + y % 50);
        };
    };
    // The offsets into finale.bin count two bytes a cell, character then attribute, and 80 cells a
    // row. 2 * 80 * 5 is the first character of row 5, and 2 * 80 * 45 + 1 is the first attribute
    // of row 45. In 0x8F the top bit, the blink bit, is set. 7999 is one byte short of 80 by 50
    // cells.
    const std::vector<Case> cases = {
        {"missing picture", "title_2.png",
         [](const fs::path& art) { fs::remove(art / "title_2.png"); }},
        {"not a PNG", "wobble.png",
         [](const fs::path& art) { std::ofstream(art / "wobble.png") << "GIF89a"; }},
        {"wrong size", "title_1.png",
         [&](const fs::path& art) {
             write_png(art / "title_1.png", 320, 199, PNG_COLOR_TYPE_PALETTE, 256, picture(15));
         }},
        {"not indexed", "credits.png",
         [&](const fs::path& art) {
             write_png(art / "credits.png", 320, 200, PNG_COLOR_TYPE_RGB, 0, picture(123));
         }},
        {"short palette", "wobble.png",
         [&](const fs::path& art) {
             // The pixels use indices up to 89, so they all lie within the 128 entries and only
             // the length of the palette is at fault.
             write_png(art / "wobble.png", 320, 200, PNG_COLOR_TYPE_PALETTE, 128, picture(1));
         }},
        {"top rows not the line colour", "credits.png",
         [&](const fs::path& art) {
             write_png(art / "credits.png", 320, 200, PNG_COLOR_TYPE_PALETTE, 256, picture(15));
         }},
        {"texture size", "texture.png",
         [&](const fs::path& art) {
             write_png(art / "texture.png", 54, 53, PNG_COLOR_TYPE_PALETTE, 256, picture(0));
         }},
        {"texture entry 0 not black", "texture.png",
         [&](const fs::path& art) {
             // The size is 53 by 53, unlike in the case before, so the refusal comes from the
             // colour of entry 0.
             write_png(art / "texture.png", 53, 53, PNG_COLOR_TYPE_PALETTE, 256, picture(0));
         }},
        {"finale size", "finale.bin",
         [](const fs::path& art) { fs::resize_file(art / "finale.bin", 7999); }},
        {"finale character", "finale.bin",
         [](const fs::path& art) { edit_byte(art / "finale.bin", 2 * 80 * 5, 'A'); }},
        {"finale blink", "finale.bin",
         [](const fs::path& art) { edit_byte(art / "finale.bin", 1, 0x8F); }},
        {"finale lower rows", "finale.bin",
         [](const fs::path& art) { edit_byte(art / "finale.bin", 2 * 80 * 45 + 1, 0x07); }},
        {"font glyph missing", "cp437_8x8.txt",
         [](const fs::path& art) {
             // Renaming the glyph leaves the file well formed line by line but without a glyph
             // 0x41.
             replace_line(art.parent_path() / "fonts" / "cp437_8x8.txt", "glyph 0x41",
                          "glyph 0x42");
         }},
        {"font row too wide", "cp437_8x16.txt",
         [](const fs::path& art) {
             // The added row has nine marks where the font is eight wide. Appending leaves the
             // glyphs before it as they were.
             std::ofstream(art.parent_path() / "fonts" / "cp437_8x16.txt", std::ios::app)
                 << "glyph 0x100\nXXXXXXXXX\n";
         }},
    };
    for (const Case& c : cases) {
        TempDir scratch;
        const fs::path data = scratch.path() / "data";
        fs::create_directories(data);
        fs::copy(fs::path(RETRACE_SOURCE_DIR) / "data" / "art", data / "art",
                 fs::copy_options::recursive);
        // The fonts go inside the copied data directory, where the cases find them through the
        // parent of the art directory.
        fs::copy(fs::path(RETRACE_SOURCE_DIR) / "platform" / "fonts", data / "fonts",
                 fs::copy_options::recursive);
        c.breaks(data / "art");
        // Fonts are checked by a different mode of the packer, so the name of the broken file
        // decides which mode runs and on which directory.
        const bool font = std::string_view(c.file).starts_with("cp437");
        const PackResult result =
            font ? pack(data / "fonts", scratch.path(), true) : pack(data, scratch.path());
        EXPECT_EQ(result.exit_code, 1) << c.what;
        EXPECT_FALSE(result.output_written) << c.what;
        // One line end exactly: neither silence nor a string of follow-up errors.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.file), std::string::npos) << c.what << ": " << result.err;
    }
}

}  // namespace
}  // namespace retrace

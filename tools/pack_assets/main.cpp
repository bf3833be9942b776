// The asset packer: checks every artwork file against its rules and writes it out as C++ data.
//
// Usage: pack_assets DATA_DIR OUTPUT.cpp. A broken file stops the build with one line that
// names the file and the fault; the output is written only when everything passed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "font_file.hpp"
#include "indexed_png.hpp"

namespace {

// Turns artwork or font files into C++ source made of byte arrays. Loaders check one file each and
// throw a fault with its name and reason; the pack functions write the arrays to a stream in
// memory, and main catches the fault or puts the text on disk. Since nothing is written before all
// loaders have returned, a fault leaves an earlier output as it was.
struct Fault {
    std::string file;
    std::string what;
};

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

std::string art_name(const std::string& file) {
    return "data/art/" + file;
}

std::vector<uint8_t> six_bit_palette(const IndexedPng& image) {
    // Always 256 entries of three bytes; entries the image lacks stay black.
    std::vector<uint8_t> palette(768, 0);
    for (size_t i = 0; i < image.palette.size(); ++i) {
        // Drops the two low bits, from 8-bit to 6-bit components: 255 becomes 63 and 130 becomes
        // 32.
        for (size_t c = 0; c < 3; ++c)
            palette[i * 3 + c] = image.palette[i][c] >> 2;
    }
    return palette;
}

IndexedPng load_png(const std::filesystem::path& data, const std::string& file) {
    IndexedPng image;
    std::string error;
    if (!read_indexed_png((data / "art" / file).string(), image, error))
        throw Fault{art_name(file), error};
    return image;
}

void check_size(const IndexedPng& image, const std::string& file, int width, int height) {
    if (image.width != width || image.height != height) {
        throw Fault{art_name(file),
                    "must be " + std::to_string(width) + "x" + std::to_string(height) + ", is " +
                        std::to_string(image.width) + "x" + std::to_string(image.height)};
    }
}

// A 320×200 picture with a full palette, its top four rows in `line_colour` (if any).
std::vector<uint8_t> picture_block(const std::filesystem::path& data, const std::string& file,
                                   int line_colour) {
    const IndexedPng image = load_png(data, file);
    check_size(image, file, kScreenWidth, kScreenHeight);
    if (image.palette.size() != 256) {
        throw Fault{art_name(file),
                    "must have a 256-entry palette, has " + std::to_string(image.palette.size())};
    }
    // A negative line colour skips the check altogether, for pictures without such rows.
    for (int y = 0; line_colour >= 0 && y < 4; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int index = image.pixels[static_cast<size_t>(y * kScreenWidth + x)];
            if (index != line_colour) {
                throw Fault{art_name(file),
                            "top four rows must be colour " + std::to_string(line_colour) +
                                " (row " + std::to_string(y) + ", column " + std::to_string(x) +
                                " is " + std::to_string(index) + ")"};
            }
        }
    }
    // Palette first, then pixels: 768 + 64000 = 64768 bytes.
    std::vector<uint8_t> block = six_bit_palette(image);
    block.insert(block.end(), image.pixels.begin(), image.pixels.end());
    return block;
}

void texture(const std::filesystem::path& data, std::vector<uint8_t>& texels,
             std::vector<uint8_t>& palette) {
    const std::string file = "texture.png";
    const IndexedPng image = load_png(data, file);
    check_size(image, file, 53, 53);
    palette = six_bit_palette(image);
    // The palette is padded with black, so an empty one would pass the colour test and is caught
    // by its own. The test sees 6-bit values, so components up to 3 in the file count as black.
    if (image.palette.empty() || palette[0] != 0 || palette[1] != 0 || palette[2] != 0) {
        throw Fault{art_name(file), "palette entry 0 must be black"};
    }
    // An index past the image's own entries would otherwise quietly pick a black padding entry.
    for (uint8_t index : image.pixels) {
        if (index >= image.palette.size())
            throw Fault{art_name(file),
                        "uses colour " + std::to_string(index) + " beyond its palette"};
    }
    texels = image.pixels;
}

bool allowed_in_picture(uint8_t character) {
    // Codes of code page 437: the space, three shades, the full and half blocks, and the small
    // square.
    switch (character) {
        case 0x20:
        case 0xB0:
        case 0xB1:
        case 0xB2:
        case 0xDB:
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
        case 0xFE:
            return true;
        default:
            return false;
    }
}

std::vector<uint8_t> text_picture(const std::filesystem::path& data) {
    const std::string file = "finale.bin";
    std::ifstream in(data / "art" / file, std::ios::binary);
    if (!in) throw Fault{art_name(file), "cannot be opened"};
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // 80 columns by 50 rows, two bytes per cell: character, then attribute.
    if (bytes.size() != 8000)
        throw Fault{art_name(file), "must be 8000 bytes, is " + std::to_string(bytes.size())};
    for (size_t cell = 0; cell < 4000; ++cell) {
        // Cell 2415 is row 30, column 15, with its character at byte 4830 and its attribute at
        // 4831.
        const size_t row = cell / 80, column = cell % 80;
        const uint8_t character = bytes[2 * cell], attribute = bytes[2 * cell + 1];
        const std::string where =
            " (row " + std::to_string(row) + ", column " + std::to_string(column) + ")";
        if (attribute & 0x80) throw Fault{art_name(file), "blink bit set" + where};
        // Rows 30 to 39 pass through this test and the stricter one after it.
        if (row < 40 && !allowed_in_picture(character)) {
            throw Fault{art_name(file), "character " + std::to_string(character) +
                                            " is not a space, block or shade" + where};
        }
        if (row >= 30 && (character != 0x20 || attribute != 0x0F)) {
            throw Fault{art_name(file), "rows 30 to 49 must be spaces with attribute 0Fh" + where};
        }
    }
    return bytes;
}

std::vector<uint8_t> font(const std::filesystem::path& fonts, const std::string& file, int height) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_font_file((fonts / file).string(), height, bytes, error))
        throw Fault{"platform/fonts/" + file, error};
    return bytes;
}

void emit(std::ostream& out, const char* declaration, const std::vector<uint8_t>& bytes) {
    out << declaration << " = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast a uint8_t would go out as a raw character instead of a number. A line
        // holds 32 values, and the comma after the last one is legal in an initialiser.
        out << (i % 32 == 0 ? "\n" : "") << static_cast<unsigned>(bytes[i]) << ',';
    }
    out << "\n};\n";
}

// The demo's data set, from data/.
void pack_data_set(std::ostream& out, const std::filesystem::path& data) {
    out << "// Packed by pack_assets from data/: edit the artwork, not this file.\n"
           "#include \"data/data_set.hpp\"\n\nnamespace retrace {\n";
    emit(out, "const PictureBlock picture_block_1", picture_block(data, "title_1.png", 15));
    emit(out, "const PictureBlock picture_block_2", picture_block(data, "title_2.png", 15));
    // No line colour: the top rows of this picture may hold anything.
    emit(out, "const PictureBlock picture_block_3", picture_block(data, "wobble.png", -1));
    emit(out, "const PictureBlock picture_block_4", picture_block(data, "credits.png", 123));
    std::vector<uint8_t> texels, palette;
    // Fills both arrays from a single read of the image, so texels and palette belong together.
    texture(data, texels, palette);
    emit(out, "const Texture texture", texels);
    emit(out, "const Palette texture_palette", palette);
    emit(out, "const TextPicture text_picture", text_picture(data));
    out << "\n}  // namespace retrace\n";
}

// The machine's character generator, from platform/fonts/.
void pack_rom_fonts(std::ostream& out, const std::filesystem::path& fonts) {
    out << "// Packed by pack_assets from platform/fonts/: edit the fonts, not this file.\n"
           "#include \"platform/rom_font.hpp\"\n\nnamespace retrace {\n";
    emit(out, "const std::array<uint8_t, 256 * 16> kRomFont8x16",
         font(fonts, "cp437_8x16.txt", 16));
    emit(out, "const std::array<uint8_t, 256 * 8> kRomFont8x8", font(fonts, "cp437_8x8.txt", 8));
    out << "\n}  // namespace retrace\n";
}

}  // namespace

int main(int argc, char** argv) {
    // The flag counts only with exactly two paths after it; other four-part command lines get the
    // usage text.
    const bool fonts = argc == 4 && std::string(argv[1]) == "--rom-fonts";
    if (argc != 3 && !fonts) {
        std::fprintf(stderr,
                     "usage: pack_assets DATA_DIR OUTPUT.cpp | --rom-fonts FONT_DIR OUTPUT.cpp\n");
        return 2;
    }
    // Counted from the end, so both forms share the two lines: input first, output last.
    const std::filesystem::path input = argv[argc - 2];
    const std::filesystem::path output = argv[argc - 1];
    std::ostringstream out;
    try {
        if (fonts) {
            pack_rom_fonts(out, input);
        } else {
            pack_data_set(out, input);
        }
    } catch (const Fault& fault) {
        std::fprintf(stderr, "pack_assets: %s: %s\n", fault.file.c_str(), fault.what.c_str());
        return 1;
    }
    std::filesystem::create_directories(output.parent_path());
    // Next to the output, so the rename stays within one directory and a half-written file never
    // carries the final name.
    const std::filesystem::path partial = output.string() + ".partial";
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the rename.
    std::ofstream(partial) << out.str();
    std::filesystem::rename(partial, output);
    return 0;
}

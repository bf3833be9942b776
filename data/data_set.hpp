// The demo's artwork, compiled in by the build: picture blocks, the texture and the text picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace retrace {

// 256 entries of red, green, blue in the DAC's order; the adapter keeps the low 6 bits.
using Palette = std::array<uint8_t, 768>;

inline constexpr uint16_t kScreenWidth = 320;  // bytes of one mode 13h row
inline constexpr size_t kScreenBytes = 64000;
inline constexpr size_t kPictureBlockBytes = 768 + kScreenBytes;
// A palette at byte 0, then the 320×200 image laid out as the mode 13h screen at byte 768.
using PictureBlock = std::array<uint8_t, kPictureBlockBytes>;

inline constexpr size_t kTextureSide = 53;
using Texture = std::array<uint8_t, kTextureSide * kTextureSide>;
// 50 rows of 80 cells, character then attribute.
using TextPicture = std::array<uint8_t, 8000>;

extern const PictureBlock picture_block_1;  // the first title picture
extern const PictureBlock picture_block_2;  // the second title picture
extern const PictureBlock picture_block_3;  // the wobbling picture
extern const PictureBlock picture_block_4;  // the credits picture
extern const Texture texture;
extern const Palette texture_palette;
extern const TextPicture text_picture;

}  // namespace retrace

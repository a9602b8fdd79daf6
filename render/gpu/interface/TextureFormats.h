// How GL stores each of the sixteen pixel formats of the bitmap store: the
// built-in table, the device's copy of it, and the unpack alignment of a
// block of rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct TextureFormatEntry {
    uint32_t internalFormat;
    uint32_t format;
    uint32_t type;
    // The entry whose GL format stores textures of this format.
    uint32_t storageFormat;
    uint8_t bitsPerPixel;
    // The bytes hold blue before red: stored as GL_RGBA the texture shows
    // red and blue exchanged.
    uint8_t swap;
    uint8_t reserved[2];
};

constexpr int32_t kTextureFormatCount = 16;
// The sixteen entries and an all-zero terminator.
using TextureFormatTable = std::array<TextureFormatEntry, kTextureFormatCount + 1>;

const TextureFormatTable& builtInTextureFormats();
// The device's table: 16-bit storage for palette and BGRA images when the
// context asks for 16-bit textures, BGRA storage where GL has it.
TextureFormatTable deviceTextureFormats(bool use16BitTextures, bool bgraTextures);
// GL_UNPACK_ALIGNMENT for rows of the row bytes at the address.
int32_t unpackAlignmentFor(size_t rowBytes, const void* data);

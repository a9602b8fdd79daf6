#include "render/gpu/interface/TextureFormats.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace {

// Formats 10 and 13 leave their fourth byte unused: GL would take an RGB
// internal format only with RGB data, so they are stored as RGBA through
// the converter (formats 11 and 15), whose readers give alpha 255.
constexpr TextureFormatTable kBuiltIn{{
    {GL_RGBA, 0, 0, 11, 1, 1, {}},
    {GL_RGBA, 0, 0, 11, 2, 1, {}},
    {GL_RGBA, 0, 0, 11, 4, 1, {}},
    {GL_RGBA, 0, 0, 11, 8, 1, {}},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 4, 16, 0, {}},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 5, 16, 0, {}},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 6, 16, 0, {}},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 8, 16, 0, {}},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 8, 16, 0, {}},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 9, 24, 0, {}},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 11, 32, 1, {}},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 11, 32, 1, {}},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 12, 32, 1, {}},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 15, 32, 0, {}},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 14, 8, 0, {}},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 15, 32, 0, {}},
    {0, 0, 0, 0, 0, 0, {}},
}};

}  // namespace

const TextureFormatTable& builtInTextureFormats() {
    return kBuiltIn;
}

TextureFormatTable deviceTextureFormats(bool use16BitTextures, bool bgraTextures) {
    TextureFormatTable table = kBuiltIn;
    if (use16BitTextures) {
        for (const int32_t format : {0, 1, 2, 3, 11, 12})
            table[size_t(format)].storageFormat = 4;
    }
    if (bgraTextures) {
        for (int32_t format = 0; format < kTextureFormatCount; format++) {
            TextureFormatEntry& entry = table[size_t(format)];
            if (entry.type == GL_UNSIGNED_BYTE && entry.swap != 0 && entry.format == GL_RGBA &&
                entry.internalFormat == GL_RGBA) {
                entry.format = entry.internalFormat = GL_BGRA_EXT;
                entry.swap = 0;
            }
        }
    }
    for (int32_t format = 0; format < kTextureFormatCount; format++) {
        TextureFormatEntry& entry = table[size_t(format)];
        if (entry.storageFormat != uint32_t(format))
            entry.swap = table[entry.storageFormat].swap;
    }
    return table;
}

int32_t unpackAlignmentFor(size_t rowBytes, const void* data) {
    static constexpr int32_t kAlignments[8] = {8, 1, 2, 1, 4, 1, 2, 1};
    return kAlignments[(rowBytes | reinterpret_cast<uintptr_t>(data)) % 8];
}

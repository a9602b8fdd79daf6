// FontError and FontAllocator: the two things every font-engine operation is
// handed. The engine never throws: a failure is written once into the
// caller's error word and every later operation either returns its empty
// result at once or runs on, so the caller looks at the word only at the end.
#pragma once

#include <cstddef>
#include <cstdint>

// (site << 16) | (module << 8) | kind; 0 is success. Outside the engine only
// the kind (the low byte) means anything; module and site locate the
// statement that raised it.
using FontError = uint32_t;

enum FontErrorKind : uint32_t {
    kFontKindOutOfMemory = 1,
    kFontKindStackOverflow = 2,  // a CFF operand stack past its size or popped empty; an array misused
    kFontKindBadArgument = 3,
    kFontKindUnsupported = 4,
    kFontKindReadPastEnd = 6,
    kFontKindMalformed = 7,
    kFontKindBufferGrowth = 0x0E,  // the caller's buffer allocator could not grow a buffer
    kFontKindTooComplex = 0x0F,  // a glyph past the engine's bounds: nesting, stems, steps, segments
    kFontKindNoSuchFont = 0x10,
    kFontKindOutOfRange = 0x11,  // outline coordinates past what the rasterizer can walk
};

// The module byte of each engine module that raises errors.
enum FontErrorModule : uint32_t {
    kFontModuleStream = 0x02,
    kFontModuleBase = 0x04,
    kFontModuleCmap = 0x05,
    kFontModuleFont = 0x06,
    kFontModuleMemorySource = 0x0a,
    kFontModuleGlyphBoxes = 0x0f,
    kFontModuleHead = 0x10,
    kFontModuleMetricsHeader = 0x11,
    kFontModuleMetrics = 0x12,
    kFontModuleKern = 0x13,
    kFontModuleLayout = 0x14,
    kFontModuleVorg = 0x1a,
    kFontModuleDeviceCache = 0x1c,
    kFontModuleCharstring = 0x2c,
    kFontModuleGrowArray = 0x2b,
    kFontModuleCff = 0x2d,
    kFontModuleCffGlyph = 0x2e,
    kFontModuleRasterizer = 0x2f,
    kFontModuleCharstringReader = 0x32,
    kFontModuleOperandStack = 0x33,
    kFontModuleTrueType = 0x35,
    kFontModuleFallback = 0x36,
    kFontModuleDeviceSource = 0x3c,
    kFontModuleNameMapper = 0x3d,
    kFontModuleNameTable = 0x4a,
    kFontModuleGlyphRun = 0x50,
    kFontModuleBidi = 0x51,
};

constexpr FontError fontErrorCode(uint32_t kind, uint32_t module, uint32_t site) {
    return (site << 16) | (module << 8) | kind;
}
constexpr uint32_t fontErrorKind(FontError err) { return err & 0xFF; }

// The first failure wins: a later one is dropped.
inline void setStatus(FontError* err, FontError code) {
    if (*err == 0)
        *err = code;
}
inline void setStatus(FontError* err, uint32_t kind, uint32_t module, uint32_t site) {
    setStatus(err, fontErrorCode(kind, module, site));
}

// The memory callbacks every engine object keeps and frees itself through.
// `realloc` leaves the old block valid when it fails; `free` accepts null;
// `query` answers a behaviour switch (0 or 1).
struct FontAllocator {
    void* (*alloc)(FontAllocator* allocator, size_t size);
    void* (*realloc)(FontAllocator* allocator, void* block, size_t size);
    void (*free)(FontAllocator* allocator, void* block);
    int (*query)(FontAllocator* allocator, int switchNumber);
    void* owner;  // what the callbacks serve (the context, a test's counters)
};

// Allocates a zeroed T through the allocator; null (and kind 1 in `err`
// under `module`) when it fails.
template <typename T>
T* fontAllocZeroed(FontAllocator* allocator, FontError* err, uint32_t module, uint32_t site,
                   size_t count = 1) {
    void* block = allocator->alloc(allocator, sizeof(T) * count);
    if (!block) {
        setStatus(err, kFontKindOutOfMemory, module, site);
        return nullptr;
    }
    __builtin_memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

// The platform's heap behind the four callbacks, every switch answered 1: the
// allocator the player installs, and the one tests and tools use.
FontAllocator* mallocFontAllocator();

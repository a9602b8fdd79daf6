// Device fonts: the fonts installed on the device, reached table by table
// through the platform's CoreGraphics calls and otherwise treated like
// embedded fonts. A family name and style map to the device's PostScript
// name; the cache opens each device font once and hands out the same font
// object afterwards. Main thread only (a memory purge takes the engine lock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "text/engine/font/SfntFont.h"

namespace ioskit {
class CGFont;
}

struct DeviceFontRequest {
    const uint16_t* name;  // UTF-16 code units
    uint32_t length;
    int32_t bold;
    int32_t italic;
};

// The PostScript name of a family's style, or null when the family or the
// style is not on the device.
const char* postScriptName(const char* family, bool bold, bool italic);
// postScriptName, or the family itself.
const char* postScriptNameOr(const char* family, bool bold, bool italic);

struct DeviceFontEntry;

struct NameMapper {
    FontAllocator* allocator;
    uint16_t buffer[32];  // the last mapped name
};

struct EngineDeviceFontCache {
    FontAllocator* allocator;
    NameMapper* mapper;
    uint32_t flags;
    DeviceFontEntry* entries;  // newest first
};

EngineDeviceFontCache* createDeviceFontCache(FontAllocator* allocator, FontError* err, uint32_t flags);
// The font of the request, opened once; null with kind 0x10 for a font the
// device does not have, kind 7 for one the engine cannot read.
SfntFont* findDeviceFont(FontError* err, EngineDeviceFontCache* cache, const DeviceFontRequest* request);
// Every cached font drops its table bytes (they are fetched again on use).
void purgeDeviceFonts(EngineDeviceFontCache* cache);
void destroyDeviceFontCache(EngineDeviceFontCache* cache);

FontSource* createSystemFontSource(FontAllocator* allocator, FontError* err, int32_t fontIndex,
                                   const DeviceFontRequest* request);
// A new CoreGraphics font of a device font; null for a font of another source.
std::shared_ptr<ioskit::CGFont> deviceCGFont(const SfntFont* font);
// The name a device font was opened by (its PostScript name when mapped);
// empty for a font of another source.
std::string deviceFontName(const SfntFont* font);

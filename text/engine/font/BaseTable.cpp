#include "text/engine/font/BaseTable.h"

namespace {

enum BaseSite : uint32_t { kBaseStream = 1, kBaseVersion, kBaseCoordOffset, kBaseCoordFormat };

constexpr uint32_t kDefaultScript = sfntTag("DFLT");

}  // namespace

bool baseCoordinate(FontAllocator*, FontError* err, TableStream* base, uint32_t scriptTag, uint32_t baselineTag,
                    bool vertical, int32_t* value) {
    *value = 0;
    if (!base) {
        setStatus(err, kFontKindBadArgument, kFontModuleBase, kBaseStream);
        return false;
    }
    if (base->readU16(base, err, 0) != 1) {
        setStatus(err, kFontKindMalformed, kFontModuleBase, kBaseVersion);
        return false;
    }
    uint32_t axis = base->readU16(base, err, vertical ? 6 : 4);
    if (axis == 0 || *err)
        return false;
    uint32_t tagList = base->readU16(base, err, axis);
    uint32_t scriptList = base->readU16(base, err, axis + 2);
    if (tagList == 0 || scriptList == 0 || *err)
        return false;
    tagList += axis;
    scriptList += axis;

    uint32_t tagCount = base->readU16(base, err, tagList);
    uint32_t baselineIndex = tagCount;
    for (uint32_t i = 0; i < tagCount && !*err; ++i) {
        if (base->readU32(base, err, tagList + 2 + 4 * i) == baselineTag) {
            baselineIndex = i;
            break;
        }
    }
    if (baselineIndex == tagCount || *err)
        return false;

    uint32_t scriptCount = base->readU16(base, err, scriptList);
    uint32_t record = 0;
    bool found = false;
    if (scriptTag == kDefaultScript && scriptCount > 0) {
        record = scriptList + 2;
        found = true;
    }
    for (uint32_t i = 0; i < scriptCount && !found && !*err; ++i) {
        if (base->readU32(base, err, scriptList + 2 + 6 * i) == scriptTag) {
            record = scriptList + 2 + 6 * i;
            found = true;
        }
    }
    for (uint32_t i = 0; i < scriptCount && !found && !*err; ++i) {
        if (base->readU32(base, err, scriptList + 2 + 6 * i) == kDefaultScript) {
            record = scriptList + 2 + 6 * i;
            found = true;
        }
    }
    if (!found || *err)
        return false;

    uint32_t script = scriptList + base->readU16(base, err, record + 4);
    uint32_t valuesOffset = base->readU16(base, err, script);
    if (valuesOffset == 0 || *err)
        return false;
    uint32_t values = script + valuesOffset;
    if (baselineIndex >= base->readU16(base, err, values + 2) || *err)
        return false;
    uint32_t coordOffset = base->readU16(base, err, values + 4 + 2 * baselineIndex);
    if (coordOffset == 0) {
        setStatus(err, kFontKindMalformed, kFontModuleBase, kBaseCoordOffset);
        return false;
    }
    uint32_t coord = values + coordOffset;
    uint32_t format = base->readU16(base, err, coord);
    if (format < 1 || format > 3) {
        setStatus(err, kFontKindMalformed, kFontModuleBase, kBaseCoordFormat);
        return true;
    }
    *value = base->readS16(base, err, coord + 2);
    return !*err;
}

// API versions: one library block defines names that only code compiled for
// a range of versions may see. A version index 0..36 names a release; a
// namespace stores the value that the core's API series maps the index to,
// so that releases a series shares compare as one version.
//
// A URI names its version with one trailing marker unit, U+E294 + index,
// which the VM strips before the URI is used (AvmCore::stripApiMarker).
#pragma once

#include <cstdint>

namespace Nerith {

constexpr int32_t kApiVersionCount = 37;
// The newest version: what unversioned library definitions and the
// unversioned public namespace get.
constexpr int32_t kApiVersionNewest = 36;

// The marker units of indexes 0 .. 36.
constexpr char16_t kApiMarkerFirst = 0xE294;
constexpr char16_t kApiMarkerLast = kApiMarkerFirst + kApiVersionNewest;

constexpr bool isApiMarker(char16_t unit) {
    return unit >= kApiMarkerFirst && unit <= kApiMarkerLast;
}

// The version value that `series` (0 or 1) stores for version index
// `index` (0 .. 36).
int32_t apiVersionValue(int32_t index, int32_t series);

}  // namespace Nerith

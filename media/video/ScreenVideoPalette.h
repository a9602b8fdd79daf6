// The screen-video version-2 default palette (0x00RRGGBB, 128 entries).
#pragma once

#include <cstdint>

extern const uint32_t kScreenVideoDefaultPalette[128];

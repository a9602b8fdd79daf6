// The two options a load's caller hands its URLStreamLoader: the first
// goes with the start of the load, the second stays with the loader. The
// loader passes both on unchanged; their meaning is the caller's.
#pragma once

#include <cstdint>

struct LoaderOptions {
    uint32_t atStart = 0;
    uint32_t kept = 0;
};

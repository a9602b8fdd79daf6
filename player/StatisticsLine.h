// StatisticsLine: the one line of text that sums up a run of the player
// (frame rates, frame counts, heap peak, time in script and in rendering),
// written to the player statistics log ("playerstats.txt").
#pragma once

#include <cstdint>

class ZarvoString;

struct StatisticsLine {
    int32_t contentVersion = 0;
    // "cpu", or "gpu" with a hardware-rendering interface.
    const char* mode = "cpu";
    // 3 for content of the third script version, else 2.
    int32_t vm = 2;
    int32_t width = 0;
    int32_t height = 0;
    double expectedFps = 0;
    // Milliseconds since the first accumulation.
    int32_t time = 0;
    int32_t frames = 0;
    int32_t skips = 0;
    uint32_t peakHeapBytes = 0;
    int32_t scriptMs = 0;
    int32_t renderMs = 0;
    // May be null (written as "").
    const char* url = nullptr;

    // The achieved rate, rounded half up to two decimals (a time of 0 gives
    // what the division gives).
    double averageFps() const;
    // The line, "\r\n" included, in the player's own number forms; the heap
    // in KiB, truncated.
    void format(ZarvoString& out) const;
};

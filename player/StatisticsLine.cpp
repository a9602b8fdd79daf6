#include "player/StatisticsLine.h"

#include <cmath>

#include "player/util/ZarvoString.h"

double StatisticsLine::averageFps() const {
    return std::floor((frames * 1000.0 / time + 0.005) * 100.0) / 100.0;
}

void StatisticsLine::format(ZarvoString& out) const {
    out.format(
        "ver=%d,mode=%s,vm=%d,w=%d,h=%d,expfps=%f,avgfps=%f,time=%d,frames=%d,skips=%d,heap=%d,script=%d,"
        "render=%d,url=\"%s\"\r\n",
        contentVersion, mode, vm, width, height, expectedFps, averageFps(), time, frames, skips,
        int32_t(peakHeapBytes >> 10), scriptMs, renderMs, url);
}

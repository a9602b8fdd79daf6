#include "render/software/SpanTables.h"

#include <algorithm>
#include <mutex>

#include "display/geometry/VectorPaths.h"
#include "platform/ios/system/MachineInfo.h"

RowWriter gRowWriters[kCanvasFormatCount];
RowReader gRowReaders[kCanvasFormatCount];
SolidRowFiller gSolidRowFillers[kCanvasFormatCount];
uint32_t gRecipTable[kReciprocalTableSize];
float gRecipFloatTable[kReciprocalTableSize];
int32_t gMaxRenderThreads = 1;

// Entries 11 and 12 are both 95 and 27 and 28 both 223: the values the
// content's 16-bit bitmaps were made with.
const std::array<uint8_t, 32> gExpand5Table = {0,   15,  23,  31,  39,  47,  55,  63,  71,  79,  87,
                                               95,  95,  111, 119, 127, 135, 143, 151, 159, 167, 175,
                                               183, 191, 199, 207, 215, 223, 223, 239, 247, 255};

const uint8_t gSolidDitherMatrix[4][4] = {{7, 0, 5, 1}, {2, 6, 4, 3}, {4, 3, 7, 2}, {0, 6, 1, 5}};

namespace {

constexpr uint32_t ditherWord(uint32_t first, uint32_t second) {
    return first | first << 8 | second << 16 | second << 24;
}

std::once_flag gTablesBuilt;

void buildTables() {
    gMaxRenderThreads = std::min(getProcessorCount(), 15);
    gRecipTable[0] = 0;
    gRecipFloatTable[0] = 0.0f;
    for (int n = 1; n < kReciprocalTableSize; n++) {
        gRecipTable[n] = 16777216u / uint32_t(n);
        gRecipFloatTable[n] = 1.0f / float(n);
    }
    gRowWriters[0] = writeRow555;
    gRowWriters[1] = gRowWriters[2] = writeRow8888;
    gRowReaders[0] = readRow555;
    gRowReaders[1] = gRowReaders[2] = readRow8888;
    gSolidRowFillers[0] = fillSolid555;
    gSolidRowFillers[1] = gSolidRowFillers[2] = fillSolid8888;
    gUseVectorPaths.store(true);
}

}  // namespace

const uint32_t gRowDitherTable[4][4] = {
    {ditherWord(7, 0), ditherWord(0, 5), ditherWord(5, 1), ditherWord(1, 7)},
    {ditherWord(2, 6), ditherWord(6, 4), ditherWord(4, 3), ditherWord(3, 2)},
    {ditherWord(4, 3), ditherWord(3, 7), ditherWord(7, 2), ditherWord(2, 4)},
    {ditherWord(0, 6), ditherWord(6, 1), ditherWord(1, 5), ditherWord(5, 0)},
};

void initSpanTables() {
    std::call_once(gTablesBuilt, buildTables);
}

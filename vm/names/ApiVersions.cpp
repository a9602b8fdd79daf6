#include "vm/names/ApiVersions.h"

namespace Nerith {

namespace {

// Series 0 merges the early releases into the ones that shipped them
// together; from index 10 each even release joins the odd one after it.
int32_t seriesZeroValue(int32_t index) {
    static constexpr int32_t kEarly[10] = {0, 1, 3, 3, 4, 6, 6, 8, 8, 9};
    if (index < 10)
        return kEarly[index];
    if (index < kApiVersionNewest)
        return (index % 2 == 0) ? index + 1 : index;
    return kApiVersionNewest;
}

// Series 1 has only some of the releases; a definition marked with any other
// release is visible only to code of the newest version.
int32_t seriesOneValue(int32_t index) {
    switch (index) {
        case 0:
        case 2:
        case 5:
        case 7:
            return index;
        default:
            break;
    }
    if (index >= 10 && index < kApiVersionNewest && index % 2 == 0)
        return index;
    return kApiVersionNewest;
}

}  // namespace

int32_t apiVersionValue(int32_t index, int32_t series) {
    return series == 0 ? seriesZeroValue(index) : seriesOneValue(index);
}

}  // namespace Nerith

#include "text/field/ImageTag.h"

#include <algorithm>
#include <cstring>

#include "memory/GCBase.h"

ImageTag* ImageTag::create(TXgc::GC* gc) {
    constexpr int kFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;
    return new (gc, kFlags) ImageTag();
}

bool ImageTag::namesImageFile(const char* src) {
    if (src == nullptr)
        return false;
    for (const char* extension : {".jpg", ".swf", ".JPG", ".SWF", ".png", ".PNG", ".gif", ".GIF"}) {
        if (std::strstr(src, extension) != nullptr)
            return true;
    }
    return false;
}

int32_t ImageTag::marginTwips() const {
    const int64_t pixels = int64_t(width) + 2 * int64_t(hspace) + (alignRight ? rightExtra : leftExtra);
    // Held well inside 32 bits: the layout adds indents to it.
    return int32_t(std::clamp<int64_t>(pixels * 20, 0, INT32_MAX / 4));
}

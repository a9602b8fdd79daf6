// WindowOptions: the record a window is made from, as its init options
// keep it: the window's type, chrome and render mode as small codes, and
// its four switches. The texts script gives map to the codes through the
// tables below (exact case); any other text is refused.
#pragma once

#include <cstdint>

struct WindowOptions {
    // "normal" 0, "lightweight" 1, "utility" 2, "modal" 3.
    static constexpr const char* kTypes[] = {"normal", "lightweight", "utility", "modal"};
    // "standard" 0, "alternate" 1, "utility" 2, "none" 3.
    static constexpr const char* kSystemChromes[] = {"standard", "alternate", "utility", "none"};
    // "auto" 0, "cpu" 1, "gpu" 2, "direct" 3.
    static constexpr const char* kRenderModes[] = {"auto", "cpu", "gpu", "direct"};
    static constexpr int32_t kTableSize = 4;
    static constexpr int32_t kRenderModeGpu = 2;

    int32_t type = 0;
    int32_t systemChrome = 0;
    int32_t renderMode = 0;
    bool transparent = false;
    bool minimizable = true;
    bool maximizable = true;
    bool resizable = true;
};

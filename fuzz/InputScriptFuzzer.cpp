// libFuzzer target: the bytes of a scripted input file (the runner's
// --input) through its reader. What it accepts is in frame order with
// positive frames, a swipe moves along one axis and a click's point is a
// number; what it refuses names the line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runner/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto actions = parseInputScript(text, error);
    if (!actions) {
        if (error.rfind("line ", 0) != 0)
            std::abort();
        return 0;
    }
    uint64_t previous = 0;
    for (const InputAction& action : *actions) {
        if (action.frame == 0 || action.frame < previous)
            std::abort();
        previous = action.frame;
        if (action.kind == InputAction::Kind::kSwipe && std::abs(action.dx) + std::abs(action.dy) != 1)
            std::abort();
        if (std::isnan(action.x) || std::isnan(action.y))
            std::abort();
    }
    return 0;
}

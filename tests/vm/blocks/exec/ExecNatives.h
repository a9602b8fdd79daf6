// The engine side of the execution manager's test block: a toplevel whose
// handlers record what they were called with.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"
#include "vm/core/Toplevel.h"

namespace ExecBlocks::Natives {

class ExecToplevel : public Nerith::Toplevel {
public:
    using Nerith::Toplevel::Toplevel;

    bool three(std::int32_t count, Nerith::String* label, double scale);
    std::uint32_t gather(Nerith::TaggedValue first, Nerith::TaggedValue* rest, std::uint32_t restCount);

    // The arguments of the last call, as plain words: the test only
    // compares them with values it holds itself.
    std::int32_t lastCount = 0;
    std::uintptr_t lastLabel = 0;
    double lastScale = 0;
    std::uintptr_t lastFirst = 0;
    std::uintptr_t lastRest = 0;
    std::uint32_t lastRestCount = 0;
};

}  // namespace ExecBlocks::Natives

// try/catch in a compiled body: one protected region and the catch clauses
// of its `try` statement, in the script's order.
//
//   return tryCatch(frame, {{Names::TypeError, Names::e}, {0, Names::other}},
//       [&] { return riskyWork(); },
//       [&](const Caught& caught) { return caught.clause == 0 ? 1 : 2; });
//
// A clause names the catch type by its multiname (0: untyped, matches any
// value, null and undefined too) and the catch variable (0: none). The first
// clause whose type the thrown value has is chosen; none: the throw goes on
// to the enclosing region. The handler runs with the thrown value and the
// catch scope object (the variable lives in its slot), with the region
// armed again, as script catch code runs. Nested `try` statements are
// nested regions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "vm/exec/CompiledBodyFrame.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/errors/ScriptThrow.h"
#include "vm/exec/TryFrame.h"

namespace Nerith {

struct CatchClause {
    uint32_t typeName = 0;   // multiname of the catch type; 0 untyped
    uint32_t nameIndex = 0;  // multiname of the catch variable; 0 none
};

struct Caught {
    uint32_t clause;        // index of the chosen clause
    TaggedValue thrown;     // the thrown value
    ScriptInstance* scope;  // the catch scope; its slot 0 holds the variable
};

namespace compiledbody {

inline constexpr uint32_t kMaxCatchClauses = 8;

// Chooses the clause for the exception that landed in `region` (re-armed);
// rethrows when none matches.
Caught chooseCatchClause(CompiledFrame& frame, TryFrame& region, std::initializer_list<CatchClause> clauses);

}  // namespace compiledbody

template <class Body, class Handler>
auto tryCatch(CompiledFrame& frame, std::initializer_list<CatchClause> clauses, Body&& body,
              Handler&& handler) -> std::invoke_result_t<Body&> {
    using Result = std::invoke_result_t<Body&>;
    static_assert(std::is_same_v<Result, std::invoke_result_t<Handler&, const Caught&>>,
                  "the try block and its catch give one type");
    TryFrame region;
    region.beginTry(frame.core());
    try {
        if constexpr (std::is_void_v<Result>) {
            body();
            region.endTry();
            return;
        } else {
            Result result = body();
            region.endTry();
            return result;
        }
    } catch (const ScriptThrow&) {
        const Caught caught = compiledbody::chooseCatchClause(frame, region, clauses);
        if constexpr (std::is_void_v<Result>) {
            handler(caught);
            region.endTry();
            return;
        } else {
            Result result = handler(caught);
            region.endTry();
            return result;
        }
    }
}

}  // namespace Nerith

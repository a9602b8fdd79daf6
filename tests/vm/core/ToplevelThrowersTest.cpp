// The throwers of a toplevel that has no builtin classes yet: each raises
// the id it was given (or its fixed id) as the thrown value.
#include <functional>

#include "tests/vm/support/ObjectTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"

namespace Nerith::testing {
namespace {

class ToplevelThrowersTest : public CoreTest {};

TEST_F(ToplevelThrowersTest, EachThrowerRaisesItsId) {
    run([](AvmCore& core) {
        Toplevel* toplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
        String* name = latin1(core, "x");
        Multiname multiname(core.publicNamespace(), name);
        struct Case {
            const char* thrower;
            int32_t expected;
            std::function<void()> raise;
        };
        const Case cases[] = {
            {"throwError", 1001, [&] { toplevel->throwError(1001, name); }},
            {"throwTypeError", 1034, [&] { toplevel->throwTypeError(1034, name, name); }},
            {"throwTypeErrorArg", 1006, [&] { toplevel->throwTypeErrorArg(1006, name); }},
            {"throwTypeErrorName", 1008, [&] { toplevel->throwTypeErrorName(1008, "x"); }},
            {"throwNullParameterError", kErrorNullParameter, [&] { toplevel->throwNullParameterError("p"); }},
            {"throwReferenceError", 1069, [&] { toplevel->throwReferenceError(1069, &multiname); }},
            {"throwReferenceErrorName", 1065, [&] { toplevel->throwReferenceErrorName(1065, &multiname); }},
            {"throwReferenceErrorString", 1014, [&] { toplevel->throwReferenceErrorString(1014, name); }},
            {"throwVerifyError", 1107, [&] { toplevel->throwVerifyError(1107, name, name, name); }},
            {"throwVerifyErrorArg", 1033, [&] { toplevel->throwVerifyErrorArg(1033, name); }},
            {"throwArgumentError", 2085, [&] { toplevel->throwArgumentError(2085, name); }},
            {"throwArgumentErrorName", 1508,
             [&] { toplevel->throwArgumentErrorName(1508, "objectEncoding"); }},
            {"throwRangeError", 1506, [&] { toplevel->throwRangeError(1506); }},
            {"throwIOError", 2030, [&] { toplevel->throwIOError(2030); }},
            {"throwEOFError", 2031, [&] { toplevel->throwEOFError(2031); }},
            {"throwMemoryError", 1000, [&] { toplevel->throwMemoryError(1000); }},
            {"throwIllegalOperationError", 2037, [&] { toplevel->throwIllegalOperationError(2037); }},
            {"throwErrorOfClass", 1125,
             [&] { toplevel->throwErrorOfClass(kBuiltinClassRangeError, 1125, name); }},
        };
        for (const Case& c : cases)
            EXPECT_EQ(raisedErrorId(core, c.raise), c.expected) << c.thrower;
    });
}

}  // namespace
}  // namespace Nerith::testing

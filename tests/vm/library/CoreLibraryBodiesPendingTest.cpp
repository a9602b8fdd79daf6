// A compiled body that the core library does not have yet ends in Error
// 1001, raised through the running environment's toplevel, whatever its
// signature; it never returns a default. (With the error classes present
// the error names the method; here the toplevel has none and raises the
// bare id.)
#include <gtest/gtest.h>

#include <functional>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

namespace Compiled = Nerith::CoreLibraryAbc::Compiled;

class CoreLibraryBodiesPendingTest : public EnvTest {};

TEST_F(CoreLibraryBodiesPendingTest, PendingBodiesOfEveryKindRaiseNotImplemented) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        AvmCore& core = *w.core;
        const struct {
            const char* kind;
            std::function<void()> call;
        } cases[] = {
            {"a constructor", [&] { Compiled::XML::constructor(nullptr, kUndefinedValue, env); }},
            {"an instance method with a typed parameter",
             [&] { Compiled::XMLList::AS3_toJSON(nullptr, core.emptyString(), env); }},
            {"a method returning a number",
             [&] { Compiled::XML::AS3_length(nullptr, env); }},
            {"a function a class initializer installs",
             [&] { Compiled::XML::classInitializer_toString(integerValue(1), env); }},
            {"a package function of a pending script",
             [&] { Compiled::Script_Builtin::describeType(nullptr, kNullObjectValue, 0, env); }},
        };
        for (const auto& [kind, call] : cases) {
            EXPECT_EQ(raisedErrorId(core, call), kErrorNotImplemented) << kind;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing

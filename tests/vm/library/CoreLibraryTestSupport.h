// Scaffolding for tests that run on the first global environment of the real
// core library: the block as the loader takes it, a fixture that makes the
// environment, and what a raised script error carried.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/errors/Exception.h"
#include "vm/strings/StringText.h"
#include "vm/core/Toplevel.h"
#include "vm/library/CoreLibraryBinding.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/errors/ErrorObject.h"

namespace Nerith::testing {

inline constexpr auto kErrorIdField = slotField<int32_t, ErrorObject>(
    CoreLibraryAbc::Error::Instance::kAnchor, CoreLibraryAbc::Error::Instance::Offset::_errorID);
inline constexpr auto kErrorMessageField = slotField<TaggedValue, ErrorObject>(
    CoreLibraryAbc::Error::Instance::kAnchor, CoreLibraryAbc::Error::Instance::Offset::message);

inline std::string text(String* string) {
    return string != nullptr ? std::string(UTF8Text(string).c_str()) : std::string("(null)");
}

// What a script error carried: its class's name, id and message.
struct Raised {
    std::string name;
    int32_t id = -1;
    std::string message;
};

// The error a thrown value is: "(not an object)" for a value that is not
// one.
inline Raised raisedOf(AvmCore& core, TaggedValue value) {
    if (!isObjectValue(value) || isNull(value))
        return {"(not an object)", -1, text(core.valueToString(value))};
    ScriptInstance* error = scriptObjectOf(value);
    Toplevel* toplevel = error->toplevel();
    return {text(core.valueToString(toplevel->getPublicProperty(value, core.internCString("name")))),
            kErrorIdField.get(error), text(core.valueToString(kErrorMessageField.get(error)))};
}

// The script error `body` raised; an empty name when it returned.
template <class Body>
Raised raised(AvmCore& core, Body&& body) {
    return tryCatch(
        &core, 0,
        [&]() -> Raised {
            body();
            return {};
        },
        [&](Exception* exception) -> Raised { return raisedOf(core, exception->value()); });
}

class CoreLibraryTest : public CoreTest {
protected:
    // body(core, toplevel) over the first global environment of the core
    // library, on a collector with `settings`.
    template <class Body>
    void runWithEnvironment(Body&& body,
                            const TXgc::CollectorSettings& settings = TXgc::CollectorSettings()) {
        run(
            [&](TestCore& core) {
                core.initBuiltinPool(kCoreLibraryBinding);
                Toplevel* toplevel = tryCatch(
                    &core, 0, [&] { return core.createGlobalEnvironment(); },
                    [&](Exception* exception) -> Toplevel* {
                        const Raised error = raisedOf(core, exception->value());
                        ADD_FAILURE()
                            << "making the global environment raised " << error.name << " " << error.message;
                        return nullptr;
                    });
                if (toplevel != nullptr)
                    body(core, toplevel);
            },
            settings);
    }

    // object.name, by its public name.
    static TaggedValue publicProperty(AvmCore& core, Toplevel* toplevel, TaggedValue object,
                                      const char* name) {
        return toplevel->getPublicProperty(object, core.internCString(name));
    }

    // object.name(arguments...) through the function the property holds.
    template <class... A>
    static TaggedValue callPublic(AvmCore& core, Toplevel* toplevel, TaggedValue object, const char* name,
                                  A... arguments) {
        TaggedValue argv[] = {object, arguments...};
        return toplevel->callValue(publicProperty(core, toplevel, object, name), uint32_t(sizeof...(A)),
                                   argv);
    }
};

}  // namespace Nerith::testing

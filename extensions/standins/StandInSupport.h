// What the stand-in extensions share: reading arguments through the
// extension interface, answers, status events, the log of what they would
// have done, and the state each context keeps (made by the context
// initializer, freed by the context finalizer, main thread only).
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extensions/ExtensionInterface.h"

namespace standins {

// The host of every store, rating and web link the stand-ins log: never a
// real one.
inline constexpr const char* kStoreHost = "apps.store.invalid";

// The argument as a text ("" when it is none) or a number (0 when none).
std::string textArgument(uint32_t argc, ExtensionObjectHandle argv[], uint32_t index);
int32_t intArgument(uint32_t argc, ExtensionObjectHandle argv[], uint32_t index);
bool boolArgument(uint32_t argc, ExtensionObjectHandle argv[], uint32_t index);

ExtensionObjectHandle answerBool(bool value);
ExtensionObjectHandle answerText(const std::string& text);
// Queues a "status" event with the code and level on the context.
void sendStatus(ExtensionContextHandle* context, const char* code, const char* level);
// One line on standard error: "[<extension>] <text>".
void logLine(const char* extension, const std::string& text);

// The state of each live context of one extension, and the function table
// it hands out (whose records carry the state as their function data).
template <class State>
class ContextStates {
public:
    using Function = ExtensionObjectHandle (*)(State& state, ExtensionContextHandle* context, uint32_t argc,
                                               ExtensionObjectHandle argv[]);
    struct Named {
        const char* name;
        ExtensionFunction function;
    };

    // Makes the context's state and its function records.
    void open(ExtensionContextHandle* context, const std::vector<Named>& functions, uint32_t* count,
              const ExtensionFunctionRecord** records) {
        auto entry = std::make_unique<Entry>();
        for (const Named& named : functions)
            entry->records.push_back(
                {reinterpret_cast<const uint8_t*>(named.name), &entry->state, named.function});
        *count = uint32_t(entry->records.size());
        *records = entry->records.data();
        m_contexts[context] = std::move(entry);
    }
    void close(ExtensionContextHandle* context) { m_contexts.erase(context); }

private:
    struct Entry {
        State state;
        std::vector<ExtensionFunctionRecord> records;
    };
    std::map<ExtensionContextHandle*, std::unique_ptr<Entry>> m_contexts;
};

// Turns `Answer(State&, context, argc, argv)` into an extension function.
template <class State,
          ExtensionObjectHandle (*Answer)(State&, ExtensionContextHandle*, uint32_t, ExtensionObjectHandle[])>
ExtensionObjectHandle stateFunction(ExtensionContextHandle* context, void* functionData, uint32_t argc,
                                    ExtensionObjectHandle argv[]) {
    return Answer(*static_cast<State*>(functionData), context, argc, argv);
}

// The entry points of a stand-in whose contexts keep a State and name the
// functions that `Functions` lists.
template <class State, std::vector<typename ContextStates<State>::Named> (*Functions)()>
struct StandInEntryPoints {
    static ContextStates<State>& states() {
        static ContextStates<State> contexts;
        return contexts;
    }
    static void contextInitializer(void*, const uint8_t*, ExtensionContextHandle* context, uint32_t* count,
                                   const ExtensionFunctionRecord** functions) {
        states().open(context, Functions(), count, functions);
    }
    static void contextFinalizer(ExtensionContextHandle* context) { states().close(context); }
    static void initializer(void**, ExtensionContextInitializer* contextInitializerOut,
                            ExtensionContextFinalizer* contextFinalizerOut) {
        *contextInitializerOut = &contextInitializer;
        *contextFinalizerOut = &contextFinalizer;
    }
};

}  // namespace standins

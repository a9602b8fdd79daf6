// The argument checks that AdNet and AdNetAdType share: assert raises an
// Error with the reason, assertArgs an ArgumentError when the value is none
// of the options (compared as strings, in the array's order).
#pragma once

#include "vm/exec/CompiledBody.h"

namespace AdNetExtension::checks {

bool assertThat(Nerith::CompiledFrame& frame, bool condition, Nerith::String* reason);
bool assertArgs(Nerith::CompiledFrame& frame, Nerith::String* value, Nerith::ScriptInstance* options,
                Nerith::String* reason);
bool oneOf(Nerith::CompiledFrame& frame, Nerith::String* value, Nerith::ScriptInstance* options);
// "'" + value + "'" + rest, as script concatenates (null gives "null").
Nerith::String* quoted(Nerith::CompiledFrame& frame, Nerith::String* value, const char* rest);

}  // namespace AdNetExtension::checks

// The bodies of the three static checks that AdNet and AdNetAdType both
// declare, for the class `Class` inside the block's Compiled namespace.
#define ADNET_CHECK_BODIES(Class)                                                                           \
    bool Class::static_assert_(Nerith::ScriptInstance*, bool condition, Nerith::String* reason,             \
                               Nerith::MethodEnv* env) {                                                    \
        Nerith::CompiledFrame frame(env);                                                                   \
        return AdNetExtension::checks::assertThat(frame, condition, reason);                                \
    }                                                                                                       \
    bool Class::static_assertArgs(Nerith::ScriptInstance*, Nerith::String* val,                             \
                                  Nerith::ScriptInstance* options, Nerith::String* reason,                  \
                                  Nerith::MethodEnv* env) {                                                 \
        Nerith::CompiledFrame frame(env);                                                                   \
        return AdNetExtension::checks::assertArgs(frame, val, options, reason);                             \
    }                                                                                                       \
    bool Class::static_oneOf(Nerith::ScriptInstance*, Nerith::String* val, Nerith::ScriptInstance* options, \
                             Nerith::MethodEnv* env) {                                                      \
        Nerith::CompiledFrame frame(env);                                                                   \
        if (options == nullptr)                                                                             \
            Nerith::aotThrowNullReference(env);                                                             \
        return AdNetExtension::checks::oneOf(frame, val, options);                                          \
    }

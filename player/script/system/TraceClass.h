// TraceClass: the class object of zarvo.trace.Trace, whose static natives
// read and write the trace settings of the core's debugger object
// (PlayerAvmCore::TraceSettings). Trace has no instances.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class TraceClass final : public Nerith::ClassClosure {
public:
    explicit TraceClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the script slots of the class begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // A target below 2 (FILE) sets the file level, else the listener's.
    void setLevel(int32_t level, int32_t target);
    // A target above 1 (LISTENER) reads the listener's level, else the
    // file level.
    int32_t getLevel(int32_t target);
    // Null clears the listener.
    void setListener(Nerith::ScriptInstance* listener);
    Nerith::ScriptInstance* getListener();
};
inline const uint32_t TraceClass::kScriptSlotOffset = sizeof(TraceClass);

}  // namespace PlayerScript

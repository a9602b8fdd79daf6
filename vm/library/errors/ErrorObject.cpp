#include "vm/library/errors/ErrorObject.h"

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/exec/StackTrace.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

bool tracesWanted(AvmCore* core) {
    return core->debuggerAttached() ||
           (core->currentCompatibilityFlags() & kCompatStackTraceWithoutDebugger) != 0;
}

}  // namespace

ErrorObject::ErrorObject(DispatchTable* vtable, ScriptInstance* delegate) : ScriptInstance(vtable, delegate) {
    AvmCore* core = this->core();
    if (tracesWanted(core))
        m_stackTrace = core->captureStackTrace();
}

ErrorObject::~ErrorObject() = default;

bool ErrorObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_stackTrace);
    return more;
}

String* ErrorObject::getStackTrace() {
    AvmCore* core = this->core();
    if (!tracesWanted(core))
        return nullptr;
    const SharedStrings* shared = core->sharedStrings();
    String* text = String::concatStrings(shared, core->valueToString(toValue()), core->internCString("\n"));
    if (m_stackTrace != nullptr)
        text = String::concatStrings(shared, text, m_stackTrace->format(core));
    return text;
}

}  // namespace Nerith

#include "text/engine/script/TabStopObject.h"

#include "text/engine/script/EnumerationCodes.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

constexpr textengine::EnumerationTable kAlignmentNames = {{"start", 0}, {"center", 1}, {"end", 2}, {"decimal", 3}};

}  // namespace

TabStopClass::TabStopClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TabStopObject>) {}

Nerith::ClassClosure* TabStopClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TabStopClass>(classTable);
}

bool TabStopObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_decimalAlignmentToken.value());
    return more;
}

Nerith::String* TabStopObject::get_alignment() {
    return textengine::enumerationName(core(), m_alignment, kAlignmentNames);
}

void TabStopObject::set_alignment(Nerith::String* value) {
    m_alignment = textengine::requireEnumeration(toplevel(), value, "alignment", kAlignmentNames);
}

void TabStopObject::set_position(double value) {
    if (value < 0)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_position = value;
}

void TabStopObject::set_decimalAlignmentToken(Nerith::String* value) {
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "decimalAlignmentToken");
    m_decimalAlignmentToken.set(this, core()->internString(value));
}

}  // namespace PlayerScript

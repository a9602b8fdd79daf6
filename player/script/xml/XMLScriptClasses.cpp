#include "player/script/xml/XMLScriptClasses.h"

#include <string>

#include "legacy/xml/XMLNodeImpl.h"
#include "memory/GCBase.h"
#include "memory/GCObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/e4x/xml/XMLScanner.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

class XMLParserScanState final : public TXgc::GCObject {
public:
    // Scanned for pointers (the scanner's source), finalized.
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    XMLParserScanState(Nerith::AvmCore* core, Nerith::String* source) : scanner(core, source) {}

    Nerith::XMLScanner scanner;
};

// ---- XMLNode ----

// Its instances, and XMLDocument's, are plain script objects.
XMLNodeClass::XMLNodeClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::createPlainInstance) {}

Nerith::ClassClosure* XMLNodeClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<XMLNodeClass>(classTable);
}

Nerith::String* XMLNodeClass::escapeXML(Nerith::String* value) {
    return escapeXMLString(core(), value);
}

Nerith::String* escapeXMLString(Nerith::AvmCore* avm, Nerith::String* value) {
    if (value == nullptr)
        return avm->emptyString();
    // One escaping serves both object models: the legacy XML records'.
    const Nerith::UTF16Text text(value);
    std::u16string out;
    appendEscapedXMLText(text.units(), text.length(), out);
    if (int32_t(out.size()) == text.length())
        return value;
    return avm->newStringUTF16(out.data(), int32_t(out.size()));
}

// ---- XMLTag ----

XMLTagClass::XMLTagClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<XMLTagObject>) {}

Nerith::ClassClosure* XMLTagClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<XMLTagClass>(classTable);
}

Nerith::TaggedValue XMLTagObject::get_attrs() {
    return m_attrs.value() != 0 ? Nerith::TaggedValue(m_attrs.value()) : Nerith::kNullObjectValue;
}

bool XMLTagObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_value.value());
        gc->markTaggedValue(m_attrs.value());
    }
    return more;
}

// ---- XMLParser ----

XMLParserClass::XMLParserClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<XMLParserObject>) {}

Nerith::ClassClosure* XMLParserClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<XMLParserClass>(classTable);
}

bool XMLParserObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_state.get());
        gc->markReachable(m_source.value());
    }
    return more;
}

void XMLParserObject::startParse(Nerith::String* source, bool ignoreWhite) {
    if (source == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "source");
    auto* state = new (core()->gc(), XMLParserScanState::kAllocFlags) XMLParserScanState(core(), source);
    state->scanner.reset(ignoreWhite);
    // The scanner holds its source without a count: the count is here.
    m_source.set(this, state->scanner.source());
    m_state = state;
}

int32_t XMLParserObject::getNext(Nerith::ScriptInstance* tagObject) {
    if (tagObject == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "tag");
    if (m_state == nullptr)
        return Nerith::kXMLScanEnd;
    // The declared type has made sure of the class.
    auto* tag = static_cast<XMLTagObject*>(tagObject);
    Nerith::XMLScanToken token(core()->gc());
    const int32_t status = m_state->scanner.next(token);
    if (status != Nerith::kXMLScanToken)
        return status;
    tag->set_type(uint32_t(token.kind));
    tag->set_value(token.text);
    tag->set_empty(token.empty);
    Nerith::ScriptInstance* attributes = nullptr;
    if (token.attributePairs() != 0) {
        Nerith::Toplevel* top = toplevel();
        attributes = top->objectClass()->constructNoArguments();
        uint32_t cursor = 0;
        Nerith::String* name = nullptr;
        Nerith::String* value = nullptr;
        while (token.nextAttribute(cursor, name, value))
            top->setPublicProperty(attributes->toValue(), name, Nerith::stringValue(value));
    }
    tag->set_attrs(attributes != nullptr ? attributes->toValue() : Nerith::kNullObjectValue);
    return status;
}

}  // namespace PlayerScript

#include "vm/library/e4x/QNameClass.h"

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/strings/VmString.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

ScriptInstance* createEmptyQName(ClassClosure* cls) {
    return createNativeInstance<QNameObject>(cls);
}

}  // namespace

QNameClass::QNameClass(DispatchTable* classTable) : ClassClosure(classTable, createEmptyQName) {}

ClassClosure* QNameClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<QNameClass>(classTable);
}

QNameObject* QNameClass::fromMultiname(const Multiname& name) {
    auto* made = static_cast<QNameObject*>(createEmptyQName(this));
    made->setName(name);
    return made;
}

QNameObject* QNameClass::fromNamespaceAndName(Namespace* ns, TaggedValue name, bool attribute) {
    AvmCore* core = this->core();
    String* local = nullptr;
    if (QNameObject::isQName(core, name))
        local = static_cast<QNameObject*>(scriptObjectOf(name))->name().name();
    else if (name == kUndefinedValue)
        local = core->emptyString();
    else
        local = core->internValueString(name);
    if (local != nullptr && local->equalsLatin1("*"))
        local = nullptr;
    Multiname multiname(ns != nullptr ? core->internNamespace(ns) : nullptr, local);
    multiname.setAttr(attribute);
    return fromMultiname(multiname);
}

QNameObject* QNameClass::fromName(TaggedValue name, bool attribute) {
    AvmCore* core = this->core();
    Multiname multiname;
    if (QNameObject::isQName(core, name)) {
        multiname = static_cast<QNameObject*>(scriptObjectOf(name))->name();
    } else {
        String* local = name == kUndefinedValue ? core->emptyString() : core->internValueString(name);
        if (local->equalsLatin1("*"))
            multiname = Multiname(static_cast<Namespace*>(nullptr), nullptr);
        else
            multiname = Multiname(toplevel()->getDefaultNamespace(), local);
    }
    if (attribute)
        multiname.setAttr(true);
    return fromMultiname(multiname);
}

TaggedValue QNameClass::call(uint32_t argc, TaggedValue* argv) {
    if (argc == 1 && QNameObject::isQName(core(), argv[1]))
        return argv[1];
    return construct(argc, argv);
}

TaggedValue QNameClass::construct(uint32_t argc, TaggedValue* argv) {
    AvmCore* core = this->core();
    QNameObject* made = nullptr;
    if (argc == 1 && QNameObject::isQName(core, argv[1])) {
        return argv[1];
    } else if (argc <= 1) {
        made = fromName(argc == 1 ? argv[1] : kUndefinedValue, false);
    } else if (argv[1] == kUndefinedValue) {
        made = fromName(argv[2], false);
    } else {
        const TaggedValue nsValue = argv[1];
        Namespace* ns = nullptr;
        if (isNamespaceValue(nsValue)) {
            ns = namespaceOf(nsValue);
        } else if (QNameObject::isQName(core, nsValue)) {
            const TaggedValue uri = static_cast<QNameObject*>(scriptObjectOf(nsValue))->get_uri();
            ns = core->newNamespaceFromValue(uri == kNullObjectValue ? stringValue(core->emptyString()) : uri,
                                             Namespace::kPublic);
        } else if (!isNull(nsValue)) {
            ns = core->newNamespaceFromValue(stringValue(core->valueToString(nsValue)), Namespace::kPublic);
        }
        made = fromNamespaceAndName(ns, argv[2], false);
    }
    return initializeInstance(made, argc, argv);
}

// ---- Instances ----

bool QNameObject::isQName(AvmCore* core, TaggedValue value) {
    Traits* qnameType = core->builtinTraits().qnameType;
    return qnameType != nullptr && isObjectValue(value) &&
           scriptObjectOf(value)->traits()->subtypeof(qnameType);
}

bool QNameObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        m_name.traceExact(gc);
    return more;
}

String* QNameObject::get_localName() {
    String* local = name().name();
    return local != nullptr ? local : core()->constant(kStrAsterisk);
}

TaggedValue QNameObject::get_uri() {
    const Multiname& multiname = name();
    if (multiname.isNsset()) {
        const uint32_t count = multiname.namespaceCount();
        if (count == 1)
            return stringValue(multiname.firstNamespace()->uri());
        if (count > 1)
            return stringValue(core()->emptyString());
        return kNullObjectValue;
    }
    const Namespace* ns = multiname.ns();
    return ns != nullptr ? stringValue(ns->uri()) : kNullObjectValue;
}

TaggedValue QNameObject::nextName(uint32_t index) {
    if (index == 1)
        return stringValue(core()->constant(kStrUri));
    if (index == 2)
        return stringValue(core()->constant(kStrLocalName));
    return kNullObjectValue;
}

TaggedValue QNameObject::nextValue(uint32_t index) {
    if (index == 1)
        return stringValue(get_localName());
    if (index == 2)
        return get_uri();
    return kNullObjectValue;
}

uint32_t QNameObject::nextNameIndex(uint32_t index) {
    return index < 2 ? index + 1 : 0;
}

}  // namespace Nerith

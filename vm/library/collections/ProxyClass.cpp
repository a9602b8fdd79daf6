#include "vm/library/collections/ProxyClass.h"

#include "CoreLibraryConstants.h"
#include "memory/GCBase.h"
#include "memory/GCStackMemory.h"
#include "memory/ListImpl.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/names/Multiname.h"
#include "vm/types/DispatchTable.h"

namespace Nerith {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;

ScriptInstance* createProxyInstance(ClassClosure* cls) {
    return createNativeInstance<ProxyObject>(cls);
}

// The multiname indices of the hooks' names in the core library block, in
// the order of ProxyClass::Hook.
constexpr uint32_t kHookNames[ProxyClass::kHookCount] = {
    Abc::Proxy::Instance::Name::zarvo_proxy_getProperty,
    Abc::Proxy::Instance::Name::zarvo_proxy_setProperty,
    Abc::Proxy::Instance::Name::zarvo_proxy_hasProperty,
    Abc::Proxy::Instance::Name::zarvo_proxy_deleteProperty,
    Abc::Proxy::Instance::Name::zarvo_proxy_callProperty,
    Abc::Proxy::Instance::Name::zarvo_proxy_getDescendants,
    Abc::Proxy::Instance::Name::zarvo_proxy_nextNameIndex,
    Abc::Proxy::Instance::Name::zarvo_proxy_nextName,
    Abc::Proxy::Instance::Name::zarvo_proxy_nextValue,
};

// Arguments beyond this many go to the heap rather than the stack.
constexpr size_t kStackArgumentBytes = 4000;

}  // namespace

ProxyClass::ProxyClass(DispatchTable* classTable) : ClassClosure(classTable, createProxyInstance) {
    PoolNameTable* names = core()->builtinPool()->buildNameTable();
    Traits* instances = instanceTraits();
    for (uint32_t hook = 0; hook < kHookCount; hook++)
        m_hooks[hook] = toplevel()->getBinding(instances, &names->at(kHookNames[hook]));
}

ClassClosure* ProxyClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ProxyClass>(classTable);
}

// ---- Instances ----

TaggedValue ProxyObject::callHook(ProxyClass::Hook hook, uint32_t argc, TaggedValue* argv) const {
    auto* proxyClass = static_cast<ProxyClass*>(toplevel()->builtinClass(Abc::Proxy::kClassId));
    const Binding binding = proxyClass->hookBinding(hook);
    argv[0] = toValue();
    return dispatchTable()->invokeMethod(bindingId(binding), argc, argv);
}

TaggedValue ProxyObject::callHook(ProxyClass::Hook hook, TaggedValue argument) const {
    TaggedValue argv[2] = {0, argument};
    return callHook(hook, 1, argv);
}

TaggedValue ProxyObject::callHook(ProxyClass::Hook hook, TaggedValue first, TaggedValue second) const {
    TaggedValue argv[3] = {0, first, second};
    return callHook(hook, 2, argv);
}

TaggedValue ProxyObject::qnameOf(const Multiname* name) const {
    auto* qnameClass = static_cast<QNameClass*>(toplevel()->builtinClass(Abc::QName::kClassId));
    return qnameClass->fromMultiname(*name)->toValue();
}

TaggedValue ProxyObject::indexName(uint32_t index) const {
    return stringValue(core()->internUnsignedText(index));
}

TaggedValue ProxyObject::getDescendants(const Multiname* name) {
    return callHook(ProxyClass::kGetDescendants, qnameOf(name));
}

TaggedValue ProxyObject::callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv) {
    // The receiver, the name, then the call's arguments.
    const uint64_t count = uint64_t(argc) + 2;
    if (count * sizeof(TaggedValue) > UINT32_MAX)
        TXgc::ListSupport::abortTooLarge();
    const TaggedValue qname = qnameOf(name);
    auto fill = [&](TaggedValue* block) {
        block[1] = qname;
        for (uint32_t i = 0; i < argc; i++)
            block[i + 2] = argv[i + 1];
        return callHook(ProxyClass::kCallProperty, argc + 1, block);
    };
    if (count * sizeof(TaggedValue) <= kStackArgumentBytes) {
        TaggedValue block[kStackArgumentBytes / sizeof(TaggedValue)];
        return fill(block);
    }
    // The collector's stack memory: scanned, and popped afterwards.
    TXgc::GCAllocaScope block(gc(), size_t(count) * sizeof(TaggedValue));
    return fill(block.as<TaggedValue>());
}

TaggedValue ProxyObject::getNamedProperty(TaggedValue name) const {
    return callHook(ProxyClass::kGetProperty, name);
}

void ProxyObject::setNamedProperty(TaggedValue name, TaggedValue value) {
    callHook(ProxyClass::kSetProperty, name, value);
}

bool ProxyObject::deleteNamedProperty(TaggedValue name) {
    return callHook(ProxyClass::kDeleteProperty, name) != kFalseValue;
}

bool ProxyObject::hasNamedProperty(TaggedValue name) const {
    return callHook(ProxyClass::kHasProperty, name) != kFalseValue;
}

TaggedValue ProxyObject::getPropertyByMultiname(const Multiname* name) const {
    return callHook(ProxyClass::kGetProperty, qnameOf(name));
}

void ProxyObject::setPropertyByMultiname(const Multiname* name, TaggedValue value) {
    callHook(ProxyClass::kSetProperty, qnameOf(name), value);
}

bool ProxyObject::deletePropertyByMultiname(const Multiname* name) {
    return callHook(ProxyClass::kDeleteProperty, qnameOf(name)) != kFalseValue;
}

bool ProxyObject::hasPropertyByMultiname(const Multiname* name) const {
    return callHook(ProxyClass::kHasProperty, qnameOf(name)) != kFalseValue;
}

TaggedValue ProxyObject::getIndexedProperty(uint32_t index) const {
    return callHook(ProxyClass::kGetProperty, indexName(index));
}

void ProxyObject::setIndexedProperty(uint32_t index, TaggedValue value) {
    callHook(ProxyClass::kSetProperty, indexName(index), value);
}

bool ProxyObject::deleteIndexedProperty(uint32_t index) {
    return callHook(ProxyClass::kDeleteProperty, indexName(index)) != kFalseValue;
}

bool ProxyObject::hasIndexedProperty(uint32_t index) const {
    return callHook(ProxyClass::kHasProperty, indexName(index)) != kFalseValue;
}

TaggedValue ProxyObject::nextName(uint32_t index) {
    return callHook(ProxyClass::kNextName, core()->intToValue(int32_t(index)));
}

TaggedValue ProxyObject::nextValue(uint32_t index) {
    return callHook(ProxyClass::kNextValue, core()->intToValue(int32_t(index)));
}

uint32_t ProxyObject::nextNameIndex(uint32_t index) {
    return uint32_t(core()->valueToInt32(callHook(ProxyClass::kNextNameIndex, core()->intToValue(int32_t(index)))));
}

bool ProxyObject::zarvo_proxy_isAttribute(TaggedValue name) {
    return QNameObject::isQName(core(), name) &&
           static_cast<QNameObject*>(scriptObjectOf(name))->name().isAttr();
}

}  // namespace Nerith

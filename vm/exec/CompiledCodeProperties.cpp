// Support functions of compiled code: property reads and writes by name,
// by runtime name and namespace, and by index; initialisation; super
// access; delete, `in` and enumeration. Each finds the running method's
// toplevel (or the method itself) from the caller's frame record and hands
// the work to the VM's property protocol.
#include "vm/core/AvmCore.h"
#include "vm/core/CoreLibraryHooks.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledCodeRecords.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/numbers/MathUtils.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

// A dictionary-kind object keys its dynamic properties by object identity:
// an object name goes to it as the key itself, never as its string.
bool isObjectKeyedAccess(TaggedValue object, TaggedValue nameValue) {
    return isObjectValue(nameValue) && isObjectValue(object) &&
           scriptObjectOf(object)->traits()->isDictionary();
}

// The compile-time name with its runtime part supplied: a QName object
// gives its whole name (an attribute site keeps its attribute mark), any
// other value the interned string of its text.
Multiname runtimeName(AvmCore* core, const Multiname* name, TaggedValue nameValue) {
    if (AvmCore::isObjectOfBuiltinType(nameValue, kBuiltinQName)) {
        Multiname whole = core->coreLibraryHooks().qnameName(nameValue);
        if (name->isAttr())
            whole.setAttr(true);
        return whole;
    }
    Multiname filled = *name;
    filled.setName(core->internValueString(nameValue));
    filled.setRtname(false);
    return filled;
}

// A decimal name for an index that is not a table index.
TaggedValue decimalName(AvmCore* core, int32_t index) {
    return stringValue(core->internInt(index));
}

// Whether a double names a uint index (a whole number in uint range).
bool uintIndexOf(double index, uint32_t* out) {
    if (!(index >= 0 && index <= 4294967295.0))
        return false;
    const uint32_t whole = saturatingDoubleToUint32(index);
    *out = whole;
    return double(whole) == index;
}

}  // namespace

Multiname aotRuntimeName(AvmCore* core, const Multiname* name, TaggedValue nameValue) {
    return runtimeName(core, name, nameValue);
}

// ---- Property read -----------------------------------------------------------

TaggedValue aotGetProperty(CallFrameRecord* rec, const Multiname* name, TaggedValue object) {
    Toplevel* toplevel = aotToplevelOfRecord(rec);
    return toplevel->getProperty(object, name, toplevel->dispatchTableOfValue(object));
}

TaggedValue aotGetPropertyRuntimeName(CallFrameRecord* rec, const Multiname* name, TaggedValue nameValue,
                                      TaggedValue object) {
    if (isObjectKeyedAccess(object, nameValue))
        return scriptObjectOf(object)->getNamedProperty(nameValue);
    Toplevel* toplevel = aotToplevelOfRecord(rec);
    const Multiname filled = runtimeName(toplevel->core(), name, nameValue);
    return toplevel->getProperty(object, &filled, toplevel->dispatchTableOfValue(object));
}

TaggedValue aotGetPropertyRuntimeNamespace(CallFrameRecord* rec, const Multiname* name,
                                           TaggedValue namespaceValue, TaggedValue object) {
    Toplevel* toplevel = aotToplevelOfRecord(rec);
    if (!isNamespaceValue(namespaceValue))
        toplevel->throwTypeError(kErrorIllegalNamespaceValue);
    Multiname qualified = *name;
    qualified.setNamespace(toplevel->core()->internNamespace(namespaceOf(namespaceValue)));
    qualified.setRtns(false);
    return toplevel->getProperty(object, &qualified, toplevel->dispatchTableOfValue(object));
}

TaggedValue aotGetUintIndex(CallFrameRecord* rec, uint32_t index, TaggedValue object) {
    return aotRunningMethodOfRecord(rec)->getIndexedUint(object, index);
}

TaggedValue aotGetIntIndex(CallFrameRecord* rec, int32_t index, TaggedValue object) {
    return aotRunningMethodOfRecord(rec)->getIndexed(object, index);
}

TaggedValue aotGetUintIndexOfObject(uint32_t index, ScriptInstance* object) {
    return object->getIndexedProperty(index);
}

TaggedValue aotGetIntIndexOfObject(int32_t index, ScriptInstance* object) {
    if (index >= 0)
        return object->getIndexedProperty(uint32_t(index));
    return object->getNamedProperty(decimalName(object->core(), index));
}

TaggedValue aotGetDoubleIndexOfObject(double index, ScriptInstance* object) {
    uint32_t whole;
    if (uintIndexOf(index, &whole))
        return object->getIndexedProperty(whole);
    return object->getNamedProperty(stringValue(object->core()->internNumberText(index)));
}

// ---- Property write ----------------------------------------------------------

void aotSetProperty(CallFrameRecord* rec, const Multiname* name, TaggedValue object, TaggedValue value) {
    Toplevel* toplevel = aotToplevelOfRecord(rec);
    toplevel->setProperty(object, name, value, toplevel->dispatchTableOfValue(object));
}

void aotSetPropertyRuntimeName(CallFrameRecord* rec, const Multiname* name, TaggedValue nameValue,
                               TaggedValue object, TaggedValue value) {
    if (isObjectKeyedAccess(object, nameValue)) {
        scriptObjectOf(object)->setNamedProperty(nameValue, value);
        return;
    }
    Toplevel* toplevel = aotToplevelOfRecord(rec);
    const Multiname filled = runtimeName(toplevel->core(), name, nameValue);
    toplevel->setProperty(object, &filled, value, toplevel->dispatchTableOfValue(object));
}

void aotInitProperty(CallFrameRecord* rec, const Multiname* name, TaggedValue object, TaggedValue value) {
    MethodEnv* env = aotRunningMethodOfRecord(rec);
    env->initProperty(object, name, value, env->toplevel()->dispatchTableOfValue(object));
}

void aotInitPropertyRuntimeName(CallFrameRecord* rec, const Multiname* name, TaggedValue nameValue,
                                TaggedValue object, TaggedValue value) {
    MethodEnv* env = aotRunningMethodOfRecord(rec);
    const Multiname filled = runtimeName(env->core(), name, nameValue);
    env->initProperty(object, &filled, value, env->toplevel()->dispatchTableOfValue(object));
}

void aotSetUintIndex(CallFrameRecord* rec, uint32_t index, TaggedValue object, TaggedValue value) {
    aotRunningMethodOfRecord(rec)->setIndexedUint(object, index, value);
}

void aotSetIntIndex(CallFrameRecord* rec, int32_t index, TaggedValue object, TaggedValue value) {
    aotRunningMethodOfRecord(rec)->setIndexed(object, index, value);
}

void aotSetUintIndexOfObject(uint32_t index, ScriptInstance* object, TaggedValue value) {
    object->setIndexedProperty(index, value);
}

void aotSetIntIndexOfObject(int32_t index, ScriptInstance* object, TaggedValue value) {
    if (index >= 0)
        object->setIndexedProperty(uint32_t(index), value);
    else
        object->setNamedProperty(decimalName(object->core(), index), value);
}

void aotSetDoubleIndexOfObject(double index, ScriptInstance* object, TaggedValue value) {
    uint32_t whole;
    if (uintIndexOf(index, &whole))
        object->setIndexedProperty(whole, value);
    else
        object->setNamedProperty(stringValue(object->core()->internNumberText(index)), value);
}

TaggedValue aotGetSuper(CallFrameRecord* rec, const Multiname* name, TaggedValue object) {
    return aotRunningMethodOfRecord(rec)->getSuper(object, name);
}

void aotSetSuper(CallFrameRecord* rec, const Multiname* name, TaggedValue object, TaggedValue value) {
    aotRunningMethodOfRecord(rec)->setSuper(object, name, value);
}

// ---- Delete, in, enumeration -------------------------------------------------

bool aotDeleteProperty(CallFrameRecord* rec, const Multiname* name, TaggedValue nameValue,
                       TaggedValue object) {
    MethodEnv* env = aotRunningMethodOfRecord(rec);
    if (!name->isRtname())
        return env->deleteProperty(object, name);
    if (isObjectKeyedAccess(object, nameValue))
        return scriptObjectOf(object)->deleteNamedProperty(nameValue);
    // An XML list names no single property: refused before any lookup.
    if (AvmCore::isObjectOfBuiltinType(nameValue, kBuiltinXMLList))
        env->toplevel()->throwTypeError(kErrorDeleteNotSupportedOnType,
                                        env->core()->errorArgFromTraits(scriptObjectOf(nameValue)->traits()));
    const Multiname filled = runtimeName(env->core(), name, nameValue);
    return env->deleteProperty(object, &filled);
}

bool aotIn(CallFrameRecord* rec, TaggedValue nameValue, TaggedValue object) {
    return aotToplevelOfRecord(rec)->hasPropertyIn(nameValue, object);
}

TaggedValue aotNextName(CallFrameRecord* rec, TaggedValue object, int32_t index) {
    // Compiled code keeps names in string registers: before the start the
    // name is the null string, not the null object.
    if (index < 1)
        return kNullStringValue;
    return aotRunningMethodOfRecord(rec)->nextName(object, index);
}

TaggedValue aotNextValue(CallFrameRecord* rec, TaggedValue object, int32_t index) {
    return aotRunningMethodOfRecord(rec)->nextValue(object, index);
}

}  // namespace Nerith

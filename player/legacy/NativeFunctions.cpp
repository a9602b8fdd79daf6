// Native function objects of the legacy class table, classes made of a
// dispatcher, instances by class name, and the object form of values.
#include <cstdlib>

#include "legacy/ActionScriptStack.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/natives/NativeClassTable.h"
#include "legacy/natives/NativeConventions.h"
#include "memory/SystemMalloc.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

// The links between a class's constructor and prototype: hidden from
// enumeration and deletion.
constexpr uint32_t kClassLinkFlags = kMemberDontEnum | kMemberDontDelete;

void freeNumberRecord(ScriptObject*, void* record) { TXgc::systemFree(record); }

}  // namespace

void CorePlayer::makeNativeFunction(int32_t classId, int32_t methodIndex, bool asConstructor, ScriptAtom* out) {
    const uintptr_t key = uintptr_t(uint32_t(classId));
    uintptr_t cached = 0;
    intptr_t position = -1;
    if (m_nativeClassPositions.lookup(key, &cached) != 0) {
        position = intptr_t(cached);
    } else {
        m_nativeClassScans++;
        for (size_t index = 0; index < nativeClassCount(); index++) {
            if (nativeClassEntries()[index].classId == classId) {
                position = intptr_t(index);
                break;
            }
        }
        m_nativeClassPositions.insert(key, uintptr_t(position));
    }
    if (position < 0)
        return;
    ScriptObject* function = newScriptObject(0);
    if (function == nullptr)
        return;
    out->setObject(function);
    if (asConstructor) {
        if (ScriptObject* prototype = newScriptObject(0)) {
            setPrototypeByClassName(prototype, internedName(kNameObjectClass), false);
            prototype->setMember(internedName(kNameConstructor), ScriptAtom::ofObject(function), kClassLinkFlags);
            function->setMember(internedName(kNamePrototype), ScriptAtom::ofObject(prototype), kClassLinkFlags);
        }
    }
    function->setNativeFunction(nativeClassEntries()[position].dispatcher);
    function->setNativeData(reinterpret_cast<void*>(intptr_t(methodIndex)));
    setPrototypeByClassName(function, internedName(kNameFunctionClass), true);
}

void CorePlayer::makeNativeClass(NativeFunction dispatcher, intptr_t nativeData, ScriptAtom* constructor,
                                 ScriptAtom* prototype) {
    ScriptObject* classObject = newScriptObject(0);
    ScriptObject* prototypeObject = newScriptObject(0);
    if (classObject == nullptr || prototypeObject == nullptr)
        return;
    setPrototypeByClassName(prototypeObject, internedName(kNameObjectClass), false);
    prototypeObject->setMember(internedName(kNameConstructor), ScriptAtom::ofObject(classObject), kClassLinkFlags);
    classObject->setMember(internedName(kNamePrototype), ScriptAtom::ofObject(prototypeObject), kClassLinkFlags);
    classObject->setNativeFunction(dispatcher);
    classObject->setNativeData(reinterpret_cast<void*>(nativeData));
    setPrototypeByClassName(classObject, internedName(kNameFunctionClass), true);
    constructor->setObject(classObject);
    prototype->setObject(prototypeObject);
}

void CorePlayer::setPrototypeByClassName(ScriptObject* object, ScriptAtom className, bool functionForm) {
    if (object == nullptr)
        return;
    CurrentSecurityContextScope scope(this, object->securityContext());
    ScriptObject* global = getGlobalObject(true);
    if (global == nullptr)
        return;
    ScriptAtom classValue;
    if (getMember(global, className, &classValue, 0, nullptr) == 0)
        return;
    ScriptObject* classObject = classValue.objectValue();
    ScriptMember* prototype =
        classObject != nullptr ? classObject->findMemberExact(internedName(kNamePrototype)) : nullptr;
    if (prototype == nullptr)
        return;
    object->setMember(internedName(kNameConstructor), ScriptAtom::ofObject(classObject), kClassLinkFlags);
    object->setProto(prototype->value.atom(), functionForm ? kClassLinkFlags | kMemberSwf6 : kClassLinkFlags);
}

void CorePlayer::setClassByName(ScriptObject* object, const char* className, bool functionForm) {
    setPrototypeByClassName(object, internText(className), functionForm);
}

ScriptObject* CorePlayer::atomToObject(ScriptAtom value) {
    const ScriptAtom atom = value.unwrapped();
    if (atom.isObject())
        return atom.objectValue();
    if (atom.isMovieClip())
        return atom.clipHandle() != nullptr ? atom.clipHandle()->getScriptObject() : nullptr;
    const ScriptAtom wrapped = toObjectValue(atom);
    return wrapped.isObject() ? wrapped.objectValue() : nullptr;
}

ScriptAtom CorePlayer::toObjectValue(ScriptAtom value) {
    const ScriptAtom atom = value.unwrapped();
    const char* className = nullptr;
    ScriptObject* wrapper = nullptr;
    switch (atom.kind()) {
        case ScriptAtom::kKindInteger:
        case ScriptAtom::kKindNumber: {
            auto* record = static_cast<double*>(TXgc::systemMalloc(sizeof(double)));
            wrapper = record != nullptr ? newScriptObject(0) : nullptr;
            if (wrapper == nullptr) {
                TXgc::systemFree(record);
                return ScriptAtom::undefined();
            }
            *record = atom.getNumber();
            wrapper->setKind(kNativeKindNumber);
            wrapper->setNativeData(record);
            wrapper->setNativeDataDestructor(&freeNumberRecord);
            className = "Number";
            break;
        }
        case ScriptAtom::kKindBoolean:
            wrapper = newScriptObject(0);
            if (wrapper == nullptr)
                return ScriptAtom::undefined();
            wrapper->setKind(kNativeKindBoolean);
            wrapper->setNativeData(reinterpret_cast<void*>(uintptr_t(atom.booleanValue() ? 1 : 0)));
            className = "Boolean";
            break;
        case ScriptAtom::kKindString:
        case ScriptAtom::kKindName:
            wrapper = newScriptObject(0);
            if (wrapper == nullptr)
                return ScriptAtom::undefined();
            wrapper->setKind(kNativeKindString);
            wrapper->setNativeDataObject(atom.stringRecord());
            className = "String";
            break;
        default:
            return atom;
    }
    setClassByName(wrapper, className, false);
    return ScriptAtom::ofObject(wrapper);
}

void CorePlayer::pushActionContext(ActionContext* context) {
    context->next = const_cast<ActionContext*>(m_actionContext);
    m_actionContext = context;
}

void CorePlayer::popActionContext(ActionContext* context) {
    if (m_actionContext == context)
        m_actionContext = context->next;
}

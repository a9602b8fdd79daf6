#include "vm/library/CoreLibraryBodies.h"

#include "vm/core/Toplevel.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith::corelibrary {

ObjectClass* objectClass(CompiledFrame& frame) {
    return static_cast<ObjectClass*>(frame.toplevel()->objectClass());
}

TaggedValue getPublic(CompiledFrame& frame, TaggedValue object, const char* name) {
    return frame.toplevel()->getPublicProperty(object, frame.text(name));
}

void setPublic(CompiledFrame& frame, TaggedValue object, const char* name, TaggedValue value) {
    frame.toplevel()->setPublicProperty(object, frame.text(name), value);
}

ClassClosure* classOfValue(CompiledFrame& frame, TaggedValue value) {
    ClassClosure* cls =
        isObjectValue(value) && !isNull(value) ? scriptObjectOf(value)->asClassClosure() : nullptr;
    if (cls == nullptr)
        aotThrowNullReference(frame.env());
    return cls;
}

ClassClosure* defineClass(CompiledFrame& frame, ScriptInstance* global, uint32_t classId, uint32_t bindName,
                          std::initializer_list<ClassClosure*> baseChain) {
    // The global object, then at most Object, Error, IOError above it.
    ScopeStack<5> scopes;
    scopes.push(global);
    ClassClosure* base = nullptr;
    for (ClassClosure* cls : baseChain) {
        if (cls == nullptr)
            aotThrowNullReference(frame.env());
        scopes.push(cls);
        base = cls;
    }
    ClassClosure* cls = newClass(frame, classId, scopes, base);
    frame.initProperty(bindName, global->toValue(), cls);
    return cls;
}

ClassClosure* defineClassByName(CompiledFrame& frame, ScriptInstance* global, uint32_t classId,
                                uint32_t bindName, std::initializer_list<uint32_t> baseChainNames) {
    ClassClosure* chain[3] = {};
    size_t count = 0;
    for (uint32_t name : baseChainNames)
        chain[count++] = classOfValue(frame, frame.getDefinition(name));
    switch (count) {
        case 0:
            return defineClass(frame, global, classId, bindName, {});
        case 1:
            return defineClass(frame, global, classId, bindName, {chain[0]});
        case 2:
            return defineClass(frame, global, classId, bindName, {chain[0], chain[1]});
        default:
            return defineClass(frame, global, classId, bindName, {chain[0], chain[1], chain[2]});
    }
}

void installFunctions(CompiledFrame& frame, ScriptInstance* classObject, TaggedValue target,
                      std::initializer_list<InstalledFunction> functions) {
    ScopeStack<1> scopes;
    scopes.push(classObject);
    installFunctions(frame, scopes, target, functions);
}

TaggedValue prototypeOf(CompiledFrame& frame, ScriptInstance* classObject) {
    ClassClosure* cls = classObject->asClassClosure();
    ScriptInstance* prototype = cls != nullptr ? cls->prototype() : nullptr;
    if (prototype == nullptr)
        aotThrowNullReference(frame.env());
    return prototype->toValue();
}

void installPrototypeFunctions(CompiledFrame& frame, ScriptInstance* classObject,
                               std::initializer_list<InstalledFunction> functions) {
    const TaggedValue prototype = prototypeOf(frame, classObject);
    installFunctions(frame, classObject, prototype, functions);
    dontEnumPrototype(frame, prototype);
}

void dontEnumPrototype(CompiledFrame& frame, TaggedValue prototype) {
    if (!isObjectValue(prototype) || isNull(prototype))
        return;
    ScriptInstance* target = scriptObjectOf(prototype);
    ObjectClass* object = objectClass(frame);
    // The for-in protocol: the object's enumerable names, then its
    // delegates'. Clearing a flag on the object itself may renumber the
    // names it still lists, so its walk starts again after each one cleared
    // (a name that stays enumerable is passed over).
    for (ScriptInstance* holder = target; holder != nullptr; holder = holder->delegate()) {
        uint32_t index = holder->nextNameIndex(0);
        while (index != 0) {
            String* name = aotCoerceToString(frame.rec(), holder->nextName(index));
            object->_setPropertyIsEnumerable(prototype, name, false);
            const bool cleared = holder == target && !object->_propertyIsEnumerable(prototype, name);
            index = holder->nextNameIndex(cleared ? 0 : index);
        }
    }
}

}  // namespace Nerith::corelibrary

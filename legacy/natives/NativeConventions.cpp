#include "legacy/natives/NativeConventions.h"

#include "legacy/ActionScriptStack.h"
#include "player/CorePlayer.h"

int contentVersion(const NativeCallInfo* call) { return call->player->getContentVersion(); }

ScriptObject* thisObject(const NativeCallInfo* call) { return call->player->atomToObject(call->thisAtom); }

ScriptObject* nativeThis(const NativeCallInfo* call, uint8_t kind) {
    ScriptObject* object = call->thisAtom.objectValue();
    return object != nullptr && object->kind() == kind ? object : nullptr;
}

void adoptNativeRecord(const NativeCallInfo* call, uint8_t kind, void* record, NativeDataDestructor destructor) {
    ScriptObject* object = call->thisAtom.objectValue();
    if (object == nullptr)
        return;
    object->setKind(kind);
    object->setNativeData(record);
    object->setNativeDataDestructor(destructor);
}

ScriptObject* newDeviceObject(CorePlayer* player, uint8_t kind, void* record, const char* className,
                              const char* const* names, int count, NativeFunction dispatcher, int firstGetter,
                              int setter) {
    ScriptObject* object = player->newScriptObject(0);
    if (object == nullptr)
        return nullptr;
    object->setKind(kind);
    object->setNativeData(record);
    player->setClassByName(object, className, false);
    ScriptObject* prototype = object->prototypeCache();
    const ScriptAtom first = player->cStringToStringAtom(names[0], player->getContentVersion());
    if (prototype != nullptr && prototype->findMemberExact(first) == nullptr) {
        for (int index = 0; index < count; index++)
            prototype->addPropertyNamed(names[index], dispatcher, firstGetter + index, setter, 0);
    }
    return object;
}

ScriptAtom callScript(CorePlayer* player, ScriptObject* target, ScriptObject* function, ScriptAtom method,
                      const ScriptAtom* arguments, int32_t count) {
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    for (int32_t index = count - 1; index >= 0; index--)
        stack.push(arguments[index]);
    if (player->callFunction(target, nullptr, method, count, false, function, 0, false) == 1)
        player->processActionQueues(0);
    const ScriptAtom result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
    return result;
}

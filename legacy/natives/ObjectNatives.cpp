// Object and Function (class 101): watches, accessors, the tests of own
// members and prototypes, class registration, the Object constructor,
// call, apply and broadcastMessage.
#include "legacy/ActionScriptStack.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

namespace {

enum ObjectMethod : intptr_t {
    kWatch = 0,
    kUnwatch = 1,
    kAddProperty = 2,
    kValueOf = 3,
    kToString = 4,
    kHasOwnProperty = 5,
    kIsPrototypeOf = 6,
    kIsPropertyEnumerable = 7,
    kRegisterClass = 8,
    kObjectConstructor = 9,
    kCall = 10,
    kApply = 11,
    kBroadcastMessage = 12,
};

// The member of 8-bit name among the object's own members, or null.
ScriptMember* ownMemberNamed(CorePlayer* player, ScriptObject* object, ScriptAtom name) {
    char* text = player->atomToCString(name);
    ScriptMember* member = text != nullptr ? object->findMemberByName(text) : nullptr;
    TXgc::systemFree(text);
    return member;
}

void hasOwnMember(NativeCallInfo* call, ScriptObject* self, uint32_t hidingFlag) {
    if (!hasArguments(call, 1))
        return;
    ScriptMember* member = ownMemberNamed(call->player, self, call->argv[0]);
    call->result.setBool(member != nullptr && (member->getFlags() & hidingFlag) == 0);
}

void isPrototypeOf(NativeCallInfo* call, ScriptObject* self) {
    if (!hasArguments(call, 1))
        return;
    ScriptObject* object = call->player->atomToObject(call->argv[0]);
    bool found = false;
    for (int32_t steps = 0; object != nullptr && !found && steps <= ScriptObject::kMaxPrototypeWalk; steps++) {
        ScriptMember* proto = object->getProto();
        object = proto != nullptr ? proto->value.atom().objectValue() : nullptr;
        found = object == self;
    }
    call->result.setBool(found);
}

void registerClass(NativeCallInfo* call) {
    call->result.setBool(false);
    if (!hasArguments(call, 2))
        return;
    CorePlayer* player = call->player;
    const ScriptAtom constructorValue = call->argv[1];
    ScriptObject* constructor = nullptr;
    if (!constructorValue.isUndefined() && !constructorValue.isNull()) {
        constructor = constructorValue.objectValue();
        if (constructor == nullptr || !constructor->isFunction())
            return;
    }
    char* symbol = player->atomToCString(call->argv[0]);
    const int registered = player->registerClass(symbol, constructor);
    TXgc::systemFree(symbol);
    call->result.setBool(registered != 0);
}

void constructObject(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    const ScriptAtom value = call->argument(0);
    const bool given = hasArguments(call, 1) && !value.isUndefined() && !value.isNull();
    if (call->construct) {
        if (given)
            call->thisAtom = player->toObjectValue(value);
        return;
    }
    if (given)
        call->result = player->toObjectValue(value);
    else
        call->result.setNewObject(player);
}

// call and apply: the this object is the function; the receiver the first
// argument's object, else the global object.
void callWithReceiver(NativeCallInfo* call, ScriptObject* function, bool apply) {
    if (!function->isFunction())
        return;
    CorePlayer* player = call->player;
    ScriptObject* receiver = hasArguments(call, 1) ? player->atomToObject(call->argv[0]) : nullptr;
    if (receiver == nullptr)
        receiver = player->getGlobalObject(true);
    if (player->canAccess(receiver, 1) == 0)
        return;
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    int32_t count = 0;
    if (!apply) {
        for (int32_t index = call->argc - 1; index >= 1; index--)
            stack.push(call->argv[index]);
        count = call->argc > 1 ? call->argc - 1 : 0;
    } else if (hasArguments(call, 2)) {
        ScriptObject* list = player->atomToObject(call->argv[1]);
        const int32_t length = list != nullptr ? list->getArrayLength() : 0;
        // A length the stack cannot hold passes nothing and answers nothing.
        if (length < 0 || uint32_t(length) > stack.room())
            return;
        for (int32_t index = length - 1; index >= 0; index--) {
            ScriptAtom element;
            list->getElement(index, &element);
            stack.push(element);
        }
        count = length;
    }
    player->callFunctionAndRun(receiver, nullptr, ScriptAtom::undefined(), count, false, function, 0, false);
    call->result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
}

// Calls the method on one listener with the extra arguments; whether it
// was called.
bool callListener(NativeCallInfo* call, ScriptAtom listenerValue, ScriptAtom method) {
    CorePlayer* player = call->player;
    ScriptObject* listener = player->atomToObject(listenerValue);
    if (listener == nullptr)
        return false;
    callScript(player, listener, nullptr, method, call->argv + 1, call->argc - 1);
    return true;
}

void broadcastMessage(NativeCallInfo* call, ScriptObject* self) {
    CorePlayer* player = call->player;
    ScriptAtom listenersValue;
    const ScriptAtom listenersName = player->internedName(kNameListeners);
    if (player->isCaseSensitive())
        player->getMemberCaseSensitive(self, listenersName, &listenersValue, 0, nullptr);
    else
        player->getMember(self, listenersName, &listenersValue, 0, nullptr);
    ScriptObject* listeners = player->atomToObject(listenersValue);
    if (listeners == nullptr || !hasArguments(call, 1))
        return;
    const ScriptAtom method = player->toStringAtom(call->argv[0]);
    if (!method.isString())
        return;
    bool called = false;
    if (contentVersion(call) < 7) {
        // The live list: a listener that removes itself moves the next one
        // into its place, which this loop then skips.
        for (int32_t index = 0; index < listeners->getArrayLength(); index++) {
            ScriptAtom element;
            listeners->getElement(index, &element);
            called = callListener(call, element, method) || called;
        }
    } else {
        // A copy of the list as it was (a legacy array holds the counts):
        // changes during the broadcast do not change who hears it.
        const int32_t length = listeners->getArrayLength();
        ScriptObject* copy = player->newArray(0);
        if (copy == nullptr)
            return;
        for (int32_t index = 0; index < length; index++) {
            ScriptAtom element;
            listeners->getElement(index, &element);
            copy->pushElement(element, 0);
        }
        for (int32_t index = 0; index < length; index++) {
            ScriptAtom element;
            copy->getElement(index, &element);
            called = callListener(call, element, method) || called;
        }
    }
    if (called)
        call->result.setBool(true);
}

}  // namespace

void ObjectNatives::dispatch(NativeCallInfo* call) {
    if (call->methodIndex == kObjectConstructor) {
        constructObject(call);
        return;
    }
    ScriptObject* self = thisObject(call);
    if (self == nullptr)
        return;
    CorePlayer* player = call->player;
    const bool caseSensitive = player->isCaseSensitive();
    switch (call->methodIndex) {
        case kWatch:
            call->result.setBool(false);
            if (hasArguments(call, 2))
                call->result.setBool(self->watch(player->toStringAtom(call->argv[0]), call->argv[1],
                                                 call->argument(2), caseSensitive) != 0);
            break;
        case kUnwatch:
            call->result.setBool(false);
            if (hasArguments(call, 1))
                call->result.setBool(self->unwatch(player->toStringAtom(call->argv[0])) != 0);
            break;
        case kAddProperty: {
            call->result.setBool(false);
            if (!hasArguments(call, 3))
                break;
            const ScriptAtom name = player->toStringAtom(call->argv[0]);
            if (name.isString())
                call->result.setBool(self->addProperty(name, call->argv[1], call->argv[2], 0) != 0);
            break;
        }
        case kValueOf:
            call->result = call->thisAtom;
            break;
        case kToString:
            call->result.setCString(player, self->isFunction() ? "[type Function]" : "[object Object]",
                                    contentVersion(call));
            break;
        case kHasOwnProperty:
            hasOwnMember(call, self, kMemberSwf5Only);
            break;
        case kIsPrototypeOf:
            isPrototypeOf(call, self);
            break;
        case kIsPropertyEnumerable:
            hasOwnMember(call, self, kMemberDontEnum);
            break;
        case kRegisterClass:
            registerClass(call);
            break;
        case kCall:
        case kApply:
            callWithReceiver(call, self, call->methodIndex == kApply);
            break;
        case kBroadcastMessage:
            broadcastMessage(call, self);
            break;
        default:
            break;
    }
}

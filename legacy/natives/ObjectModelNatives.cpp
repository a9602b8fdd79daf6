// The object model's small natives: the member-flag setter (class 1), the
// native binder (class 4) and the construction test (class 2).
#include <cstring>
#include <string>

#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"

namespace {

// Calls visit(name) for each comma-separated name of the value's 8-bit
// text.
template <class Visit>
void forEachListedName(CorePlayer* player, ScriptAtom list, Visit&& visit) {
    char* text = player->atomToCString(list);
    if (text == nullptr)
        return;
    const char* start = text;
    for (const char* p = text;; p++) {
        if (*p == ',' || *p == 0) {
            visit(std::string(start, p));
            if (*p == 0)
                break;
            start = p + 1;
        }
    }
    TXgc::systemFree(text);
}

void changeFlags(ScriptMember* member, uint32_t set, uint32_t clear) {
    member->clearFlags(clear);
    member->setFlags(member->getFlags() | set);
}

// A name's version prefix as member flags; the prefix leaves the name.
uint32_t takeVersionPrefix(std::string& name) {
    if (name.empty())
        return 0;
    switch (name[0]) {
        case '6':
            name.erase(0, 1);
            return kMemberSwf6;
        case '7':
            name.erase(0, 1);
            return kMemberSwf7;
        case '8':
            name.erase(0, 1);
            return kMemberSwf8;
        case '9':
            name.erase(0, 1);
            return kMemberSwf9;
        case '1':
            if (name.size() > 1 && name[1] == '0') {
                name.erase(0, 2);
                return kMemberSwf10;
            }
            name.erase(0, 1);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

void SetPropFlagsNative::dispatch(NativeCallInfo* call) {
    if (!hasArguments(call, 3))
        return;
    CorePlayer* player = call->player;
    ScriptObject* object = player->atomToObject(call->argv[0]);
    if (object == nullptr)
        return;
    const uint32_t set = uint32_t(player->atomToInt(call->argv[2])) & 0xFFFF;
    const uint32_t clear = hasArguments(call, 4) ? uint32_t(player->atomToInt(call->argv[3])) & 0xFFFF : 0;
    if (set == 0 && clear == 0) {
        object->setArrayLength(0, true);
        return;
    }
    if (call->argv[1].isNull()) {
        for (uint32_t position = 0; position < object->memberCapacity(); position++) {
            ScriptMember* member = object->memberAt(position);
            if (member != nullptr && !member->isEmpty())
                changeFlags(member, set, clear);
        }
        return;
    }
    forEachListedName(player, call->argv[1], [&](const std::string& name) {
        if (ScriptMember* member = object->findMemberByName(name.c_str()))
            changeFlags(member, set, clear);
    });
}

void SetNativeNative::dispatch(NativeCallInfo* call) {
    if (!hasArguments(call, 3))
        return;
    CorePlayer* player = call->player;
    ScriptObject* object = player->atomToObject(call->argv[0]);
    if (object == nullptr)
        return;
    const int32_t classId = player->atomToInt(call->argv[1]);
    int32_t index = hasArguments(call, 4) ? player->atomToInt(call->argv[3]) : 0;
    const bool accessors = call->methodIndex == 1;
    forEachListedName(player, call->argv[2], [&](std::string name) {
        const uint32_t flags = takeVersionPrefix(name);
        ScriptAtom function;
        player->makeNativeFunction(classId, index, false, &function);
        if (accessors) {
            ScriptAtom setter;
            player->makeNativeFunction(classId, index + 1, false, &setter);
            object->addProperty(player->cStringToStringAtom(name.c_str(), player->getContentVersion()), function,
                                setter, flags);
            index += 2;
        } else {
            object->setMemberByName(name.c_str(), function, flags);
            index += 1;
        }
    });
}

void ConstructorTestNative::dispatch(NativeCallInfo* call) {
    const ActionContext* context = call->player->actionContext();
    call->result.setBool(context != nullptr && context->callKind == ActionContext::kConstructCall);
}

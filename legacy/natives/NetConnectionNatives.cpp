// The legacy NetConnection (class 2100): connect(null) connects without a
// server at once and close ends that connection, each reported to the
// object's "onStatus". A connect to a server and the other methods are not
// built for legacy content yet: they say so once and answer undefined.
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeClassTable.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

constexpr int32_t kLegacyNetConnectionClassId = 2100;
constexpr intptr_t kLegacyConnect = 0;
constexpr intptr_t kLegacyClose = 1;

void setConnectedMember(CorePlayer* player, ScriptObject* connection, bool connected) {
    connection->setMember(player->cStringToStringAtom("isConnected", player->getContentVersion()),
                          ScriptAtom::boolean(connected),
                          kMemberDontEnum | kMemberDontDelete | kMemberReadOnly | kMemberOverwrite);
}

bool isConnectedMember(ScriptObject* connection) {
    const ScriptMember* member = connection->findMemberByName("isConnected");
    if (member == nullptr)
        return false;
    const ScriptAtom value = member->value;
    return value.isBoolean() && value.booleanValue();
}

void reportStatus(CorePlayer* player, ScriptObject* connection, const char* code, const char* level) {
    ScriptObject* info = player->newScriptObject(0);
    if (info == nullptr)
        return;
    info->setStringMember("code", code);
    info->setStringMember("level", level);
    const ScriptAtom argument = ScriptAtom::ofObject(info);
    callScript(player, connection, nullptr, player->cStringToStringAtom("onStatus", player->getContentVersion()),
               &argument, 1);
}

}  // namespace

namespace NetConnectionNatives {

void dispatch(NativeCallInfo* call) {
    ScriptObject* connection = thisObject(call);
    if (connection == nullptr)
        return;
    CorePlayer* player = call->player;
    switch (call->methodIndex) {
        case kLegacyConnect:
            if (call->argc >= 1 && (call->argv[0].isNull() || call->argv[0].isUndefined())) {
                setConnectedMember(player, connection, true);
                call->result = ScriptAtom::boolean(true);
                reportStatus(player, connection, "NetConnection.Connect.Success", "status");
                return;
            }
            reportNativeClassNotBuilt(kLegacyNetConnectionClassId);
            return;
        case kLegacyClose:
            if (isConnectedMember(connection)) {
                setConnectedMember(player, connection, false);
                reportStatus(player, connection, "NetConnection.Connect.Closed", "status");
            }
            return;
        default:
            reportNativeClassNotBuilt(kLegacyNetConnectionClassId);
            return;
    }
}

}  // namespace NetConnectionNatives

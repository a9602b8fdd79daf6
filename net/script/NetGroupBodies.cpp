// The compiled bodies of NetGroup: every operation goes to the engine as a
// numbered command, object ranges are checked first, and a status object
// becomes a "status" event.
#include <initializer_list>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/NetGroupCommands.h"
#include "net/script/NetGroupObject.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace GroupStatic = Abc::NetGroup::Static;

namespace GroupCode = PlayerScript::NetGroupCommand;

// The highest object index: 2 to the 53rd.
constexpr double kLastObjectIndex = 9007199254740992.0;

Nerith::TaggedValue groupCommand(Nerith::ScriptInstance* self, uint32_t code,
                                 std::initializer_list<Nerith::TaggedValue> args = {}) {
    std::vector<Nerith::TaggedValue> values(args);
    return static_cast<NetGroupObject*>(self)->invoke(code, values.data(), uint32_t(values.size()));
}

Nerith::String* groupCommandText(Nerith::ScriptInstance* self, uint32_t code,
                                 std::initializer_list<Nerith::TaggedValue> args = {}) {
    return self->core()->valueToString(groupCommand(self, code, args));
}

Nerith::TaggedValue groupText(Nerith::String* text) {
    return text != nullptr ? Nerith::stringValue(text) : Nerith::kNullObjectValue;
}

// Both bounds inclusive; NaN passes, the order is the engine's business.
void updateObjects(Nerith::ScriptInstance* self, uint32_t code, bool add, double startIndex,
                   double endIndex) {
    if (startIndex < 0 || startIndex > kLastObjectIndex || endIndex < 0 || endIndex > kLastObjectIndex)
        PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError,
                                                          Nerith::kErrorIndexOutOfBounds);
    groupCommand(self, code,
                 {Nerith::booleanValue(add), self->core()->doubleToValue(startIndex),
                  self->core()->doubleToValue(endIndex)});
}

// The class's slot area, taken once outside the template: clang 14 cannot
// evaluate the immediate call with a template's offset.
constexpr auto kGroupStaticSlots = Nerith::slotField<uint32_t, NetGroupClass>(GroupStatic::kAnchor, 0);

template <uint32_t Offset>
void setGroupCode(Nerith::ScriptInstance* self, uint32_t code) {
    Nerith::SlotField<uint32_t>(kGroupStaticSlots.offset() + Offset).set(self, code);
}

}  // namespace

Nerith::TaggedValue NetGroup::constructor(Nerith::ScriptInstance* self, Nerith::ScriptInstance* connection,
                                          Nerith::String* groupspec, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<NetGroupObject*>(self)->ctor(connection, groupspec);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetGroup::close(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    groupCommand(self, GroupCode::kClose);
    return Nerith::kUndefinedValue;
}

Nerith::String* NetGroup::post(Nerith::ScriptInstance* self, Nerith::TaggedValue message,
                               Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    // Null when nothing was posted.
    const Nerith::TaggedValue id = groupCommand(self, GroupCode::kPost, {message});
    return Nerith::isNullOrUndefined(id) ? nullptr : self->core()->valueToString(id);
}

Nerith::String* NetGroup::sendToNearest(Nerith::ScriptInstance* self, Nerith::TaggedValue message,
                                        Nerith::String* groupAddress, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return groupCommandText(
        self, GroupCode::kSendToNearest,
        {message, groupText(groupAddress), Nerith::kNullObjectValue, Nerith::kNullObjectValue});
}

Nerith::String* NetGroup::sendToNeighbor(Nerith::ScriptInstance* self, Nerith::TaggedValue message,
                                         Nerith::String* sendMode, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return groupCommandText(self, GroupCode::kSendToNeighbor, {message, groupText(sendMode)});
}

// A send mode only the engine knows.
Nerith::String* NetGroup::sendToAllNeighbors(Nerith::ScriptInstance* self, Nerith::TaggedValue message,
                                             Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return groupCommandText(self, GroupCode::kSendToNeighbor,
                            {message, Nerith::stringValue(frame.text("allNeighbors"))});
}

bool NetGroup::addNeighbor(Nerith::ScriptInstance* self, Nerith::String* peerID, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::AvmCore::valueToBoolean(groupCommand(self, GroupCode::kAddNeighbor, {groupText(peerID)}));
}

bool NetGroup::addMemberHint(Nerith::ScriptInstance* self, Nerith::String* peerID, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::AvmCore::valueToBoolean(
        groupCommand(self, GroupCode::kAddMemberHint, {groupText(peerID)}));
}

Nerith::String* NetGroup::get_receiveMode(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return groupCommandText(self, GroupCode::kGetReceiveMode);
}

Nerith::TaggedValue NetGroup::set_receiveMode(Nerith::ScriptInstance* self, Nerith::String* mode,
                                              Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    groupCommand(self, GroupCode::kSetReceiveMode, {groupText(mode)});
    return Nerith::kUndefinedValue;
}

Nerith::String* NetGroup::get_replicationStrategy(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return groupCommandText(self, GroupCode::kGetReplicationStrategy);
}

Nerith::TaggedValue NetGroup::set_replicationStrategy(Nerith::ScriptInstance* self, Nerith::String* s,
                                                      Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    groupCommand(self, GroupCode::kSetReplicationStrategy, {groupText(s)});
    return Nerith::kUndefinedValue;
}

double NetGroup::get_estimatedMemberCount(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return self->core()->valueToNumber(groupCommand(self, GroupCode::kGetEstimatedMemberCount));
}

double NetGroup::get_neighborCount(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return self->core()->valueToNumber(groupCommand(self, GroupCode::kGetNeighborCount));
}

Nerith::TaggedValue NetGroup::addHaveObjects(Nerith::ScriptInstance* self, double startIndex, double endIndex,
                                             Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    updateObjects(self, GroupCode::kUpdateHaveBlocks, true, startIndex, endIndex);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetGroup::removeHaveObjects(Nerith::ScriptInstance* self, double startIndex,
                                                double endIndex, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    updateObjects(self, GroupCode::kUpdateHaveBlocks, false, startIndex, endIndex);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetGroup::addWantObjects(Nerith::ScriptInstance* self, double startIndex, double endIndex,
                                             Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    updateObjects(self, GroupCode::kUpdateWantBlocks, true, startIndex, endIndex);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetGroup::removeWantObjects(Nerith::ScriptInstance* self, double startIndex,
                                                double endIndex, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    updateObjects(self, GroupCode::kUpdateWantBlocks, false, startIndex, endIndex);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetGroup::writeRequestedObject(Nerith::ScriptInstance* self, std::int32_t requestID,
                                                   Nerith::TaggedValue object, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    groupCommand(self, GroupCode::kWriteRequestedBlock, {self->core()->intToValue(requestID), object});
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetGroup::denyRequestedObject(Nerith::ScriptInstance* self, std::int32_t requestID,
                                                  Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    groupCommand(self, GroupCode::kDenyRequestedBlock, {self->core()->intToValue(requestID)});
    return Nerith::kUndefinedValue;
}

// dispatchEvent(new NetStatusEvent("status", false, false, info)), undefined
// made null.
Nerith::TaggedValue NetGroup::onStatus(Nerith::ScriptInstance* self, Nerith::TaggedValue info,
                                       Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    const Nerith::TaggedValue event =
        frame.construct(PlayerToplevel::of(self)->playerClass(Abc::NetStatusEvent::kClassId)->toValue(),
                        frame.text("status"), Nerith::kFalseValue, Nerith::kFalseValue,
                        info == Nerith::kUndefinedValue ? Nerith::kNullObjectValue : info);
    frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, self->toValue(), event);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetGroup::classInitializer(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    setGroupCode<GroupStatic::Offset::kClose>(self, GroupCode::kClose);
    setGroupCode<GroupStatic::Offset::kPost>(self, GroupCode::kPost);
    setGroupCode<GroupStatic::Offset::kSendToNearest>(self, GroupCode::kSendToNearest);
    setGroupCode<GroupStatic::Offset::kSendToNeighbor>(self, GroupCode::kSendToNeighbor);
    setGroupCode<GroupStatic::Offset::kGetReceiveMode>(self, GroupCode::kGetReceiveMode);
    setGroupCode<GroupStatic::Offset::kSetReceiveMode>(self, GroupCode::kSetReceiveMode);
    setGroupCode<GroupStatic::Offset::kGetEstimatedMemberCount>(self, GroupCode::kGetEstimatedMemberCount);
    setGroupCode<GroupStatic::Offset::kGetNeighborCount>(self, GroupCode::kGetNeighborCount);
    setGroupCode<GroupStatic::Offset::kGetLocalCoverageFrom>(self, GroupCode::kGetLocalCoverageFrom);
    setGroupCode<GroupStatic::Offset::kGetLocalCoverageTo>(self, GroupCode::kGetLocalCoverageTo);
    setGroupCode<GroupStatic::Offset::kGetReplicationStrategy>(self, GroupCode::kGetReplicationStrategy);
    setGroupCode<GroupStatic::Offset::kSetReplicationStrategy>(self, GroupCode::kSetReplicationStrategy);
    setGroupCode<GroupStatic::Offset::kUpdateHaveBlocks>(self, GroupCode::kUpdateHaveBlocks);
    setGroupCode<GroupStatic::Offset::kUpdateWantBlocks>(self, GroupCode::kUpdateWantBlocks);
    setGroupCode<GroupStatic::Offset::kWriteRequestedBlock>(self, GroupCode::kWriteRequestedBlock);
    setGroupCode<GroupStatic::Offset::kDenyRequestedBlock>(self, GroupCode::kDenyRequestedBlock);
    setGroupCode<GroupStatic::Offset::kAddNeighbor>(self, GroupCode::kAddNeighbor);
    setGroupCode<GroupStatic::Offset::kAddMemberHint>(self, GroupCode::kAddMemberHint);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Script_NetGroup::scriptInitializer(Nerith::ScriptInstance* global,
                                                       Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetGroup::kClassId,
                                       Abc::Script_NetGroup::Global::Name::NetGroup,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled

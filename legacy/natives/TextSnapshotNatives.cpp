// TextSnapshot (class 1067): the static text of a clip, read, searched and
// selected by character index. The object owns its snapshot record.
#include <memory>
#include <string>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/TextSnapshot.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "player/CorePlayer.h"

namespace {

enum TextSnapshotMethod : intptr_t {
    kSnapshotConstruct = 0,
    kGetCount = 1,
    kSetSelected = 2,
    kGetSelected = 3,
    kGetText = 4,
    kGetSelectedText = 5,
    kHitTestTextNearPos = 6,
    kFindText = 7,
    kSetSelectColor = 8,
    kGetTextRunInfo = 9,
};

constexpr uint32_t kOpaqueSelection = 0xFF000000;

void releaseSnapshot(ScriptObject* object, void* record) {
    auto* snapshot = static_cast<TextSnapshot*>(record);
    if (CorePlayer* player = CorePlayer::ofObject(object))
        snapshot->destroy(*player);
    delete snapshot;
}

void constructSnapshot(NativeCallInfo* call) {
    ScriptThread* clip = call->argc == 1 ? call->argv[0].getScriptThread() : nullptr;
    ScriptThread* calling = call->timeline;
    if (!call->construct || clip == nullptr || !call->argv[0].isMovieClip() || clip->rootNode() == nullptr ||
        calling == nullptr || calling->scriptPlayer() == nullptr ||
        calling->scriptPlayer()->legacyObject() == nullptr)
        return;
    std::unique_ptr<TextSnapshot> snapshot = TextSnapshot::create(*call->player, *clip->rootNode(), false);
    if (snapshot == nullptr)
        return;
    adoptNativeRecord(call, kNativeKindTextSnapshot, snapshot.release(), &releaseSnapshot);
}

TextSnapshot* snapshotOf(NativeCallInfo* call) {
    ScriptObject* self = nativeThis(call, kNativeKindTextSnapshot);
    const AuxiliaryData* data = self != nullptr ? self->auxiliaryData() : nullptr;
    return data != nullptr ? static_cast<TextSnapshot*>(data->nativeData()) : nullptr;
}

}  // namespace

void TextSnapshotNatives::dispatch(NativeCallInfo* call) {
    if (!call->thisAtom.isObject())
        return;
    if (call->methodIndex == kSnapshotConstruct) {
        constructSnapshot(call);
        return;
    }
    TextSnapshot* snapshot = snapshotOf(call);
    if (snapshot == nullptr)
        return;
    CorePlayer* player = call->player;
    const int32_t argc = call->argc;
    const auto integer = [&](int32_t index) { return player->atomToInt(call->argv[index]); };
    const auto boolean = [&](int32_t index) { return player->atomToBool(call->argv[index]); };
    switch (call->methodIndex) {
        case kGetCount:
            if (argc == 0)
                call->result.setInt(player, snapshot->charCount());
            break;
        case kSetSelected:
            if (argc == 3)
                snapshot->setSelected(*player, integer(0), integer(1) - 1, boolean(2));
            break;
        case kGetSelected:
            if (argc == 2)
                call->result.setBool(snapshot->getSelected(*player, integer(0), integer(1) - 1));
            break;
        case kGetText:
            if (argc == 2 || argc == 3)
                call->result = unitsValue(
                    call, snapshot->getText(*player, integer(0), integer(1) - 1, argc == 3 && boolean(2)));
            break;
        case kGetSelectedText:
            if (argc <= 1)
                call->result = unitsValue(call, snapshot->getSelectedText(*player, argc == 1 && boolean(0)));
            break;
        case kHitTestTextNearPos:
            if (argc == 2 || argc == 3)
                call->result.setInt(player, snapshot->hitTestTextNearPos(
                                                *player, player->atomToNumber(call->argv[0], 0),
                                                player->atomToNumber(call->argv[1], 0),
                                                argc == 3 ? player->atomToNumber(call->argv[2], 0) : 0));
            break;
        case kFindText:
            if (argc == 3)
                call->result.setInt(
                    player, snapshot->findText(integer(0), unitsOfValue(player, call->argv[1]), boolean(2)));
            break;
        case kSetSelectColor:
            if (argc == 1)
                snapshot->setSelectColor(*player, kOpaqueSelection | (uint32_t(integer(0)) & 0xFFFFFF));
            break;
        case kGetTextRunInfo: {
            if (argc != 2)
                break;
            ScriptObject* runs = player->newArray(0);
            if (runs == nullptr)
                break;
            call->result.setObject(runs);
            if (!snapshot->getTextRunInfo(*player, integer(0), integer(1) - 1, runs))
                call->result.setNull();
            break;
        }
        default:
            break;
    }
}

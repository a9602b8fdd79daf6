#include "legacy/natives/ScriptTextFields.h"

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "legacy/natives/NativeConventions.h"
#include "player/CorePlayer.h"
#include "text/field/RichEdit.h"
#include "vm/core/AvmCore.h"

namespace {

// The character every field script makes in a content uses.
constexpr uint16_t kScriptFieldCharacterId = 0xFFF9;
// From this version a timeline's own content supplies the character.
constexpr int kOwnContentVersion = 7;
// Code that may show text taller than 126.8 points says so in its
// compatibility flags; without a VM, content up to this version may not.
constexpr uint32_t kLargeTextCompatibility = 0x100;
constexpr int kLastCappedVersion = 11;

}  // namespace

ScriptPlayer* scriptFieldContentOf(CorePlayer* player, ScriptThread* timeline) {
    ScriptPlayer* own = timeline->scriptPlayer();
    if (own != nullptr && own->getSwfVersion() >= kOwnContentVersion)
        return own;
    return player->rootPlayer() != nullptr ? player->rootPlayer() : own;
}

namespace {

SCharacter* scriptFieldCharacter(ScriptPlayer* content) {
    SCharacter* character = content->findCharacter(kScriptFieldCharacterId);
    if (character == nullptr) {
        character = content->createCharacter(kScriptFieldCharacterId);
        if (character == nullptr)
            return nullptr;
        character->setKind(SCharacter::kEditText);
        character->setData(0, 0, 0);
    }
    return character;
}

}  // namespace

SObject* placeScriptTextField(CorePlayer* player, ScriptThread* timeline,
                              const ScriptFieldPlacement& placement) {
    SObject* parent = timeline != nullptr ? timeline->rootNode() : nullptr;
    DisplayList* list = player->displayList();
    ScriptPlayer* content = parent != nullptr ? scriptFieldContentOf(player, timeline) : nullptr;
    SCharacter* character = content != nullptr ? scriptFieldCharacter(content) : nullptr;
    if (character == nullptr || list == nullptr)
        return nullptr;
    list->findChildAtDepth(parent, placement.depth);
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | PlaceInfo::kHasColorTransform |
                 (placement.name != nullptr ? PlaceInfo::kHasName : 0) |
                 (placement.clipDepth != 0 ? PlaceInfo::kHasClipDepth : 0);
    info.character = character;
    info.depth = placement.depth;
    info.name = placement.name;
    info.clipDepth = placement.clipDepth;
    SObject* node = list->placeObject(parent, info);
    if (node == nullptr || !placement.withTimeline)
        return node;
    ScriptThread* own = ScriptThread::create(player, content);
    own->setParentThread(timeline);
    own->setRootNode(node);
    own->setDepth(node->depth());
    node->setThread(own);
    own->attachDisplayList(list, false);
    RichEdit::forNode(node);
    // Its object takes the security context of its content's root object.
    player->clipObjectOf(own);
    player->initClipObject(own);
    return node;
}

TextFormatContext textFormatContextOf(const NativeCallInfo* call) {
    TextFormatContext context;
    context.swfVersion = contentVersion(call);
    const Nerith::AvmCore* core = call->player->avmCore();
    context.capLargeSizes = core != nullptr
                                ? (core->currentCompatibilityFlags() & kLargeTextCompatibility) == 0
                                : context.swfVersion <= kLastCappedVersion;
    return context;
}

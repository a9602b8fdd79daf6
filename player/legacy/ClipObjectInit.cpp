// A placed display object's clip object becomes an instance of its class:
// the class registered for its exported symbol, else its kind's class.
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptNameTable.h"
#include "legacy/ScriptObject.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

constexpr uint32_t kArgumentLinkFlags = kMemberDontEnum | kMemberDontDelete;
// The clip event bit of "onInitialize".
constexpr uint32_t kInitializeClipEvent = 0x200;

const char* kindClassName(int32_t kind) {
    switch (kind) {
        case SCharacter::kButton:
            return "Button";
        case SCharacter::kEditText:
            return "TextField";
        case SCharacter::kVideoStream:
            return "Video";
        default:
            return nullptr;
    }
}

}  // namespace

void CorePlayer::initClipObject(ScriptThread* timeline) {
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    ScriptObject* clip = timeline != nullptr ? clipObjectOf(timeline) : nullptr;
    if (node == nullptr || clip == nullptr)
        return;
    CurrentSecurityContextScope noContext(this, nullptr);
    CurrentSecurityContextScope clipContext(this, clip->securityContext());
    const int32_t kind = node->characterKind();
    ScriptObject* constructor = nullptr;
    if (const char* className = kindClassName(kind)) {
        ScriptObject* global = getGlobalObject(true);
        ScriptAtom value;
        if (global != nullptr && getMemberByName(global, className, &value, 0, nullptr) != 0)
            constructor = value.objectValue();
    } else if (kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite) {
        const char* exportName = node->character() != nullptr ? node->character()->exportName() : nullptr;
        HeapScriptNameHashTable* registry = exportName != nullptr ? getClassRegistry() : nullptr;
        void* found = nullptr;
        if (registry != nullptr &&
            registry->table().get(cStringToStringAtom(exportName, getContentVersion()).stringRecord(), &found,
                                  isCaseSensitive()) != 0)
            constructor = static_cast<ScriptObject*>(found);
        if (constructor == nullptr)
            setClassByName(clip, "MovieClip", false);
    }
    if (constructor == nullptr) {
        // A sprite without a class hears its initialize clip event. Its
        // initial members need no step here: attachMovie and
        // duplicateMovieClip copy their init object onto the clip object
        // when they place it.
        if (kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite)
            timeline->handleClipEvent(kInitializeClipEvent, false, nullptr);
        return;
    }
    if (ScriptMember* prototype = constructor->findMemberExact(internedName(kNamePrototype)))
        clip->setProto(prototype->value.atom(), kArgumentLinkFlags);
    clip->setMember(internedName(kNameConstructorLink), ScriptAtom::ofObject(constructor),
                    kMemberDontEnum | kMemberSwf6);
    ActionContext construction;
    construction.swfVersion = uint8_t(getContentVersion());
    construction.timeline = timeline;
    construction.callKind = ActionContext::kConstructCall;
    construction.function = constructor;
    pushActionContext(&construction);
    // The timeline record stays alive across the call through this frame's
    // reference (the collector scans the stack).
    ScriptThread* const kept = timeline;
    callFunctionAndRun(clip, kept, ScriptAtom::undefined(), 0, false, constructor, 0, false);
    popActionContext(&construction);
    legacyStack(0).pop();
    // A constructed sprite hears its initialize clip event after its
    // constructor, unless a frame script of its timeline is still to run.
    const bool isSprite = kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite;
    if (isSprite && kept->rootNode() == node && kept->pendingScriptTagPosition() < 0)
        kept->handleClipEvent(kInitializeClipEvent, false, nullptr);
}

void CorePlayer::makeArgumentsArray(const ActionContext* context, ScriptAtom* out) {
    ScriptObject* arguments = newArray(0);
    if (arguments == nullptr)
        return;
    out->setObject(arguments);
    const ActionContext* outer = context != nullptr ? context->next : nullptr;
    arguments->setMember(internedName(kNameCallee),
                         context != nullptr && context->function != nullptr ? ScriptAtom::ofObject(context->function)
                                                                            : ScriptAtom::null(),
                         kArgumentLinkFlags);
    arguments->setMember(internedName(kNameCaller),
                         outer != nullptr && outer->function != nullptr ? ScriptAtom::ofObject(outer->function)
                                                                        : ScriptAtom::null(),
                         kArgumentLinkFlags);
    for (int32_t index = 0; context != nullptr && index < context->argumentCount; index++)
        arguments->pushElement(context->arguments[index], 0);
}

// The two ways a display node and its script object meet: a node a timeline
// placed gets its object constructed (its class linked to the character by
// a SymbolClass, else the default class of the character's kind), and a
// display object made by script gets a node of its own.
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/AVM1MovieObject.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorMustInheritDisplayObject = 2022;
// The empty sprite that display objects made by script show.
constexpr uint16_t kScriptSpriteId = 65530;
// The empty shape that shapes made by script show.
constexpr uint16_t kScriptShapeId = 65528;


// The class of a placed node whose character no SymbolClass linked; null for
// kinds without script objects. Video comes with its subsystem: Error 1001
// until then.
Nerith::ClassClosure* defaultClassOf(PlayerToplevel* toplevel, uint8_t kind) {
    switch (kind) {
        case SCharacter::kShape:
            return toplevel->playerClass(PlayerLibraryAbc::Shape::kClassId);
        case SCharacter::kButton:
            return toplevel->playerClass(PlayerLibraryAbc::SimpleButton::kClassId);
        case SCharacter::kSprite:
        case SCharacter::kEngineSprite:
        case SCharacter::kRootMovie:
            return toplevel->playerClass(PlayerLibraryAbc::MovieClip::kClassId);
        case SCharacter::kMorphShape:
            return toplevel->playerClass(PlayerLibraryAbc::MorphShape::kClassId);
        case SCharacter::kBitmapShape:
            return toplevel->playerClass(PlayerLibraryAbc::Bitmap::kClassId);
        case SCharacter::kStaticText:
            return toplevel->playerClass(PlayerLibraryAbc::StaticText::kClassId);
        case SCharacter::kEditText:
            return toplevel->playerClass(PlayerLibraryAbc::TextField::kClassId);
        case SCharacter::kVideoStream:
            return toplevel->playerClass(PlayerLibraryAbc::Video::kClassId);
        default:
            return nullptr;
    }
}

ScriptThread* nearestTimeline(SObject* node) {
    for (; node != nullptr; node = node->parent()) {
        if (ScriptThread* thread = node->thread())
            return thread;
    }
    return nullptr;
}

// Constructs the object bound to the node that core->nodeBeingBound() names.
DisplayObject* constructForNode(PlayerAvmCore* core, PlayerToplevel* toplevel, SObject* node,
                                bool sendAdded) {
    SCharacter* character = node->character();
    Nerith::ClassClosure* cls = toplevel->findClassForCharacter(character);
    if (cls == nullptr)
        cls = defaultClassOf(toplevel, character->kind());
    if (cls == nullptr)
        return nullptr;
    Nerith::TaggedValue argv[] = {cls->toValue()};
    const Nerith::TaggedValue made = cls->construct(0, argv);
    DisplayObject* object = Nerith::isObjectValue(made) && !Nerith::isNull(made)
                                ? asDisplayObject(core, Nerith::scriptObjectOf(made))
                                : nullptr;
    if (object == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, kErrorMustInheritDisplayObject,
                                          {core->errorArgFromTraits(cls->instanceTraits())});
    if (sendAdded) {
        dispatchSimpleEvent(object, core->playerString(kPlayerStringAdded), true, false);
        if (object->stageObject() != nullptr)
            dispatchSimpleEvent(object, core->playerString(kPlayerStringAddedToStage), false, false);
    }
    const uint8_t kind = character->kind();
    if ((kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite) &&
        (object->flags() & DisplayObject::kIsMovieClip) == 0 && node->thread() != nullptr)
        node->thread()->stop();
    return object;
}

}  // namespace

SCharacter* rootMovieCharacter(PlayerAvmCore* core, ScriptPlayer* content) {
    SCharacter* character = content->rootMovieCharacter();
    SObject* root = content->rootNode();
    if (root != nullptr && root->character() == nullptr) {
        root->setCharacter(character);
        root->setOrderingRoot(true);
        if (root->name().empty())
            root->setName(("root" + std::to_string(core->player()->nextRootNumber())).c_str());
    }
    return character;
}

Nerith::ScriptInstance* createScriptObjectForNode(PlayerAvmCore* core, SObject* node, bool sendAdded) {
    SCharacter* character = node->character();
    if (character == nullptr) {
        // The player's own root content placed its node before its header
        // said it is script content.
        ScriptThread* thread = node->thread();
        ScriptPlayer* owner = thread != nullptr ? thread->scriptPlayer() : nullptr;
        if (owner != nullptr && static_cast<ScriptThread*>(owner) == thread && owner->rootNode() == node)
            character = rootMovieCharacter(core, owner);
    }
    ScriptPlayer* content = character != nullptr ? character->movie() : nullptr;
    if (content == nullptr)
        return nullptr;
    PlayerToplevel* toplevel = content->getToplevel();
    ScriptThread* timeline = nearestTimeline(node);
    ScriptPlayer* codeContent =
        timeline != nullptr && timeline->scriptPlayer() != nullptr ? timeline->scriptPlayer() : content;
    PlayerCodeContext* context = core->newCodeContext(codeContent);
    Nerith::CallFrameScope frame(core, context);
    DisplayList* list = node->getDisplayList();
    Nerith::ScriptInstance* savedTarget = core->currentDispatchTarget();
    core->setCurrentDispatchTarget(list != nullptr ? list->stageObject() : nullptr);
    core->setNodeBeingBound(node);
    DisplayObject* object = Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] { return constructForNode(core, toplevel, node, sendAdded); },
        [&](Nerith::Exception* exception) -> DisplayObject* {
            core->setNodeBeingBound(nullptr);
            reportUncaughtException(core, exception, context->securityContext(), toplevel);
            return nullptr;
        });
    core->setNodeBeingBound(nullptr);
    core->setCurrentDispatchTarget(savedTarget);
    return object;
}

Nerith::ScriptInstance* createLegacyMovieObject(PlayerAvmCore* core, ScriptPlayer* content, SObject* root) {
    PlayerToplevel* toplevel = content->getToplevel();
    PlayerCodeContext* context = core->newCodeContext(content);
    Nerith::CallFrameScope frame(core, context);
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&]() -> Nerith::ScriptInstance* { return AVM1MovieObject::createFor(toplevel, root); },
        [&](Nerith::Exception* exception) -> Nerith::ScriptInstance* {
            reportUncaughtException(core, exception, context->securityContext(), toplevel);
            return nullptr;
        });
}

ScriptPlayer* runningContent(PlayerToplevel* toplevel) {
    PlayerCodeContext* running = toplevel->currentPlayerContext();
    return running != nullptr && running->content() != nullptr ? running->content() : toplevel->getRootContent();
}

SObject* createDisplayNode(PlayerAvmCore* core, Nerith::ScriptInstance* object, SCharacter* character,
                           SObject* parent, PlayerToplevel* toplevel) {
    if (toplevel == nullptr)
        toplevel = PlayerToplevel::of(object);
    if (character == nullptr) {
        ScriptPlayer* content = runningContent(toplevel);
        character = content->findCharacter(kScriptSpriteId);
        if (character == nullptr) {
            character = content->createCharacter(kScriptSpriteId);
            character->setKind(SCharacter::kSprite);
            character->setData(0, 0, 0);
            character->frameCount = 1;
        }
    }
    DisplayList* list = parent != nullptr ? parent->getDisplayList() : core->player()->displayList();
    SObject* node = list->placeObject(parent, character, 0, nullptr, SObject::kScriptCreated);
    DisplayObject::bindSObject(static_cast<DisplayObject*>(object), node);
    return node;
}

SCharacter* syntheticShapeCharacter(PlayerToplevel* toplevel) {
    ScriptPlayer* content = runningContent(toplevel);
    if (content == nullptr)
        return nullptr;
    SCharacter* character = content->findCharacter(kScriptShapeId);
    if (character == nullptr) {
        character = content->createCharacter(kScriptShapeId);
        character->setKind(SCharacter::kShape);
        character->setData(0, 0, 0);
    }
    return character;
}

}  // namespace PlayerScript

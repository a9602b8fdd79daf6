// The DoABC blocks of a content, the initializers of their entry scripts and
// the SymbolClass bindings. Every failure here is reported as an uncaught
// error; none reaches the timeline's tag handler.
#include <algorithm>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/ClassCharacterMap.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/ScriptTimeoutGuard.h"
#include "player/script/UncaughtErrors.h"
#include "vm/abc/PoolBytes.h"
#include "vm/errors/Exception.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"
#include "player/script/PlayerErrorIds.h"
#include "vm/threads/ScriptSafepointScope.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorRootMustBeSprite = 2023;

// The character kinds a SymbolClass may bind: shapes, bitmaps, buttons,
// fonts, texts, sounds, sprites, morph shapes, edit texts, video streams,
// bitmap shapes and binary data.
bool isBindableKind(uint8_t kind) {
    return kind <= SCharacter::kMorphShape || kind == SCharacter::kEditText ||
           kind == SCharacter::kVideoStream || kind == SCharacter::kBitmapShape ||
           kind == SCharacter::kBinaryData;
}

// The block parser runs before the block has a toplevel and throws a
// failure's id alone: it becomes the VerifyError it stands for here.
Nerith::ScriptEnvironment* loadBlock(PlayerAvmCore* core, PlayerToplevel* toplevel, Nerith::PoolBytes* data,
                                     ScriptPlayer* content, PlayerCodeContext* context) {
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kTransparent,
        [&] {
            return core->loadAbcBlock(data, toplevel, content->domainEnv(), context,
                                      core->defaultApiVersion());
        },
        [&](Nerith::Exception* exception) -> Nerith::ScriptEnvironment* {
            const Nerith::TaggedValue thrown = exception->value();
            if (Nerith::kindOf(thrown) == Nerith::kTagInteger)
                toplevel->throwVerifyError(Nerith::integerOf(thrown));
            core->throwException(exception);
        });
}

}  // namespace

void handleDoABC(PlayerAvmCore* core, const uint8_t* bytes, int32_t length, ScriptPlayer* content,
                 bool runInitializer) {
    // A worker's thread takes part in its registry's safepoints while it
    // runs script; the player's own core has no isolate.
    Nerith::ScriptSafepointScope safepoints(core);
    PlayerToplevel* toplevel = content->getToplevel();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            // The block's bytes are compiled in; the tag holds only the 24-byte
            // stub that names it, so the stub is copied rather than shared.
            Nerith::PoolBytes* data =
                Nerith::PoolBytes::copyOf(core->gc(), bytes, uint32_t(std::max(length, 0)));
            PlayerCodeContext* context = core->newCodeContext(content);
            Nerith::CallFrameScope frame(core, context);
            Nerith::ScriptEnvironment* main = loadBlock(core, toplevel, data, content, context);
            if (runInitializer) {
                core->pendingInitializerContexts().add(context);
                core->pendingInitializerScripts().add(main);
            }
        },
        [&](Nerith::Exception* exception) { reportUncaughtException(core, exception, nullptr, toplevel); });
}

void runPendingInitializers(PlayerAvmCore* core) {
    TXgc::GCList<PlayerCodeContext>& contexts = core->pendingInitializerContexts();
    TXgc::GCList<Nerith::ScriptEnvironment>& scripts = core->pendingInitializerScripts();
    // Detached first: an initializer may load further blocks.
    TXgc::GCList<PlayerCodeContext> runContexts(core->gc(), contexts.length());
    TXgc::GCList<Nerith::ScriptEnvironment> runScripts(core->gc(), scripts.length());
    runContexts.addAll(contexts);
    runScripts.addAll(scripts);
    contexts.clear();
    scripts.clear();
    ScriptTimeoutGuard guard(core);
    for (uint32_t i = 0; i < runScripts.length(); i++) {
        Nerith::ScriptEnvironment* script = runScripts.get(i);
        if (script->global() != nullptr)
            continue;
        Nerith::tryCatch(
            core, Nerith::TryFrame::kReportUncaught,
            [&] {
                Nerith::CallFrameScope frame(core, runContexts.get(i));
                script->initGlobal();
            },
            [&](Nerith::Exception* exception) {
                reportUncaughtException(core, exception, nullptr, nullptr);
            });
    }
}

bool bindSymbolClass(PlayerAvmCore* core, ScriptPlayer* content, SCharacter* character,
                     const char* className) {
    PlayerToplevel* toplevel = content->getToplevel();
    SecurityContext* context = content->securityContext();
    if (content->symbolTables() == nullptr) {
        content->setSymbolTables(ClassCharacterMap::create(toplevel));
        toplevel->registerContent(content);
    }
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            Nerith::ClassClosure* cls =
                toplevel->getClassByNameInDomainOrThrow(content->domainEnv(), core->newStringUTF8(className));
            if (character != nullptr) {
                if (!isBindableKind(character->kind())) {
                    core->player()->setContentError();
                    core->throwPlayerError(toplevel->playerClass(PlayerLibraryAbc::InvalidSWFError::kClassId),
                                           kErrorInvalidSwf, {toplevel->errorArg(content->url())});
                }
                content->symbolTables()->bind(character, cls);
                return true;
            }
            Nerith::ClassClosure* sprite = toplevel->playerClass(PlayerLibraryAbc::Sprite::kClassId);
            if (!cls->instanceTraits()->subtypeof(sprite->instanceTraits())) {
                core->player()->setContentError();
                toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, kErrorRootMustBeSprite,
                                                  {core->newStringUTF8(className)});
            }
            content->symbolTables()->bind(rootMovieCharacter(core, content), cls);
            return true;
        },
        [&](Nerith::Exception* exception) {
            reportUncaughtException(core, exception, context, toplevel);
            return false;
        });
}

}  // namespace PlayerScript

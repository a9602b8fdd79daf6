#include "display/ShapeObject.h"

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/GraphicsObject.h"
#include "display/SObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

ShapeClass::ShapeClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ShapeObject>) {}

Nerith::ClassClosure* ShapeClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ShapeClass>(classTable);
}

bool ShapeObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = DisplayObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_graphics.value());
    return more;
}

void ShapeObject::bindOwnNode() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (node() == nullptr) {
        if (SCharacter* shape = syntheticShapeCharacter(toplevel))
            createDisplayNode(playerCore(), this, shape, nullptr, toplevel);
        return;
    }
    // A Shape class bound to a node of another kind: the content is invalid.
    SObject* placed = node();
    if (placed->characterKind() == SCharacter::kShape)
        return;
    if (SCharacter* character = placed->character())
        character->setKind(SCharacter::kShape);
    placed->setCharacter(placed->character());
    playerCore()->player()->setContentError();
    PlayerCodeContext* context = toplevel->currentPlayerContext();
    const char* url = context != nullptr && context->securityContext() != nullptr
                          ? context->securityContext()->getUrl()
                          : "";
    playerCore()->throwPlayerError(toplevel->playerClass(PlayerLibraryAbc::InvalidSWFError::kClassId),
                                   kErrorInvalidSwf, {toplevel->errorArg(url)});
}

Nerith::ScriptInstance* ShapeObject::get_graphics() {
    return GraphicsObject::ofOwner(this, m_graphics);
}

}  // namespace PlayerScript

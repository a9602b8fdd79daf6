#include "player/ComponentFactory.h"

#include "display/cursor/PlatformCursor.h"
#include "net/PlatformFileReference.h"
#include "net/script/DatagramSocketObject.h"

ComponentFactory::~ComponentFactory() = default;

PlayerScript::PlatformCursor* ComponentFactory::createCursorManager(TXgc::GC* gc,
                                                                    PlayerScript::PlayerToplevel* toplevel) {
    return PlayerScript::PlatformCursor::create(gc, toplevel);
}

PlayerScript::PlatformDatagramSocket* ComponentFactory::createDatagramSocket(PlayerScript::DatagramSocketObject&) {
    return new PlayerScript::PlatformDatagramSocket();
}

std::unique_ptr<PlatformFileReference> ComponentFactory::createFileReference(FileReferenceKind) {
    return std::make_unique<PlatformFileReference>();
}

#include "player/ComponentFactory.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"

namespace PlayerScript {

ComponentFactory& PlayerToplevel::getComponentFactory() {
    return playerCore()->player()->componentFactory();
}

PlatformCursor* PlayerToplevel::createCursorManager(TXgc::GC* gc, PlayerToplevel* toplevel) {
    return getComponentFactory().createCursorManager(gc, toplevel);
}

DatagramSocketImpl* PlayerToplevel::createDatagramSocket(DatagramSocketObject& socket) {
    return getComponentFactory().createDatagramSocket(socket);
}

}  // namespace PlayerScript

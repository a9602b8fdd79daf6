#include "platform/ios/player/CTComponentFactory.h"

#include "net/file/IOSFileReferenceManager.h"
#include "platform/ios/player/CTDatagramSocket.h"
#include "platform/ios/player/CTDragManager.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/PasteboardClipboard.h"

std::unique_ptr<CTWindow> CTComponentFactory::createNativeWindow(CorePlayer* player, CTWindow::Hooks hooks) {
    return std::make_unique<CTWindow>(static_cast<CTPlayer*>(player), std::move(hooks));
}

PlayerScript::DatagramSocketImpl* CTComponentFactory::createDatagramSocket(
    PlayerScript::DatagramSocketObject& socket) {
    return new CTDatagramSocket(socket);
}

std::unique_ptr<DragManager> CTComponentFactory::createDragManager(CorePlayer*) {
    return std::make_unique<CTDragManager>();
}

PlayerScript::PlatformClipboard* CTComponentFactory::createClipboard(PlayerScript::ClipboardObject* owner,
                                                                     uint8_t kind) {
    return new PasteboardClipboard(owner, PlayerScript::PlatformClipboard::Kind(kind));
}

FileReferenceManager* CTComponentFactory::createFileReferenceManager(CorePlayer* player) {
    return new IOSFileReferenceManager(player);
}

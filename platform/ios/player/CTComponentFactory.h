// CTComponentFactory: this platform's component factory. CTPlayer makes it
// and hands it to the core, which owns it. It answers with the platform's
// own native window (CTWindow), datagram socket (CTDatagramSocket), drag
// manager (CTDragManager, drag and drop unavailable) and clipboards over
// the pasteboard (PasteboardClipboard) and file reference manager
// (IOSFileReferenceManager, no downloads); the view, the cursor manager and
// file references are the core's. It serves CTPlayers only.
#pragma once

#include "player/ComponentFactory.h"

class CTComponentFactory final : public ComponentFactory {
public:
    std::unique_ptr<CTWindow> createNativeWindow(CorePlayer* player, CTWindow::Hooks hooks) override;
    PlayerScript::DatagramSocketImpl* createDatagramSocket(
        PlayerScript::DatagramSocketObject& socket) override;
    std::unique_ptr<DragManager> createDragManager(CorePlayer* player) override;
    PlayerScript::PlatformClipboard* createClipboard(PlayerScript::ClipboardObject* owner, uint8_t kind) override;
    FileReferenceManager* createFileReferenceManager(CorePlayer* player) override;
};

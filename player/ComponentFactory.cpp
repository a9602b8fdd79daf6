#include "player/ComponentFactory.h"

#include "display/DeviceStageWindow.h"
#include "media/video/CameraDeviceService.h"
#include "display/cursor/PlatformCursor.h"
#include "net/FileReferenceManager.h"
#include "net/PlatformFileReference.h"
#include "net/script/DatagramSocketImpl.h"
#include "net/script/DatagramSocketObject.h"
#include "player/CorePlayer.h"
#include "player/DragManager.h"
#include "player/view/View.h"

namespace {

// Stage windows hold collected references and clear them when finalized.
constexpr int kStageWindowFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

}  // namespace

ComponentFactory::~ComponentFactory() = default;

std::unique_ptr<CTWindow> ComponentFactory::createNativeWindow(CorePlayer*, CTWindow::Hooks) {
    return nullptr;
}

std::unique_ptr<coreplayer::View> ComponentFactory::createView(CorePlayer* player,
                                                               coreplayer::ViewClient* client) {
    return std::make_unique<coreplayer::View>(player->displayList(), client);
}

PlayerScript::DeviceStageWindow* ComponentFactory::createStageWindow(TXgc::GC* gc, DisplayList* list,
                                                                    PlayerScript::PlayerToplevel* toplevel) {
    return new (gc, kStageWindowFlags) PlayerScript::DeviceStageWindow(list, toplevel);
}

PlayerScript::DeviceStageWindow* ComponentFactory::createStageWindow(TXgc::GC* gc,
                                                                    PlayerScript::StageWindowOwner* owner) {
    return new (gc, kStageWindowFlags) PlayerScript::DeviceStageWindow(owner);
}

PlayerScript::PlatformCursor* ComponentFactory::createCursorManager(TXgc::GC* gc,
                                                                    PlayerScript::PlayerToplevel* toplevel) {
    return PlayerScript::PlatformCursor::create(gc, toplevel);
}

PlayerScript::DatagramSocketImpl* ComponentFactory::createDatagramSocket(PlayerScript::DatagramSocketObject& socket) {
    return new PlayerScript::DatagramSocketImpl(socket);
}

std::unique_ptr<PlatformFileReference> ComponentFactory::createFileReference(FileReferenceKind) {
    return std::make_unique<PlatformFileReference>();
}

std::unique_ptr<DragManager> ComponentFactory::createDragManager(CorePlayer*) {
    return nullptr;
}

PlayerScript::PlatformClipboard* ComponentFactory::createClipboard(PlayerScript::ClipboardObject*, uint8_t) {
    return nullptr;
}

std::unique_ptr<CameraDeviceService> ComponentFactory::createCameraDeviceService() {
    return std::make_unique<CameraDeviceService>();
}

FileReferenceManager* ComponentFactory::createFileReferenceManager(CorePlayer* player) {
    return new FileReferenceManager(player);
}

// ComponentFactory: what the player asks for the objects whose make depends
// on the platform. The core's operations make the core's own objects; a
// platform's factory derives from this one and answers those it has its
// own of. The player owns its factory (CorePlayer::setComponentFactory)
// and uses the core's until one is set; script code reaches it through its
// toplevel's forwarders (PlayerToplevel::getComponentFactory).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ios/player/CTWindow.h"

class CameraDeviceService;
class CorePlayer;
class FileReferenceManager;
class DisplayList;
class DragManager;
class PlatformFileReference;

namespace coreplayer {
class View;
class ViewClient;
}  // namespace coreplayer

namespace TXgc {
class GC;
}

namespace PlayerScript {
class ClipboardObject;
class DatagramSocketObject;
class DeviceStageWindow;
class PlatformClipboard;
class PlatformCursor;
class DatagramSocketImpl;
class PlayerToplevel;
class StageWindowOwner;
}  // namespace PlayerScript

// The objects of the file-reference family that ask for their engine
// record.
enum class FileReferenceKind : uint8_t { kFileReference, kFile };

class ComponentFactory {
public:
    ComponentFactory() = default;
    virtual ~ComponentFactory();
    ComponentFactory(const ComponentFactory&) = delete;
    ComponentFactory& operator=(const ComponentFactory&) = delete;

    // The platform side of the native window over the player's stage, whose
    // closing calls the hooks: the core has no windows of its own (none).
    virtual std::unique_ptr<CTWindow> createNativeWindow(CorePlayer* player, CTWindow::Hooks hooks);
    // The player's view of its display list through the platform's client
    // (not owned): the core's View.
    virtual std::unique_ptr<coreplayer::View> createView(CorePlayer* player, coreplayer::ViewClient* client);
    // The window of a stage attached to its display list, for the stage's
    // code, and the window of a platform object, both made in the given
    // collector: this player's are the phone's.
    virtual PlayerScript::DeviceStageWindow* createStageWindow(TXgc::GC* gc, DisplayList* list,
                                                               PlayerScript::PlayerToplevel* toplevel);
    virtual PlayerScript::DeviceStageWindow* createStageWindow(TXgc::GC* gc, PlayerScript::StageWindowOwner* owner);
    // The cursor manager behind zarvo.ui.Mouse, made in the toplevel's
    // collector: the core's has no pointer cursor.
    virtual PlayerScript::PlatformCursor* createCursorManager(TXgc::GC* gc, PlayerScript::PlayerToplevel* toplevel);
    // The engine of a DatagramSocket, owned by the socket from its
    // construction to its finalization: the core's is the UDP engine itself.
    virtual PlayerScript::DatagramSocketImpl* createDatagramSocket(PlayerScript::DatagramSocketObject& socket);
    // The engine record of a file reference of the kind, made by its first
    // transfer (CorePlayer::createFileDialogObject): the core's record,
    // whatever the kind.
    virtual std::unique_ptr<PlatformFileReference> createFileReference(FileReferenceKind kind);
    // The player's native drag manager: the core has no drag and drop of
    // its own (none).
    virtual std::unique_ptr<DragManager> createDragManager(CorePlayer* player);
    // Where a Clipboard of the kind (PlatformClipboard::Kind) keeps its
    // data, released by its owner: the core keeps clipboard data nowhere
    // (none; the Clipboard's members then raise "not built").
    virtual PlayerScript::PlatformClipboard* createClipboard(PlayerScript::ClipboardObject* owner, uint8_t kind);
    // What Camera's class asks about the device's cameras: the core's
    // service, whose camera manager has none yet.
    virtual std::unique_ptr<CameraDeviceService> createCameraDeviceService();
    // The player's file reference manager, a collector root deleted with
    // the player: the core's downloads through the save dialog.
    virtual FileReferenceManager* createFileReferenceManager(CorePlayer* player);
};

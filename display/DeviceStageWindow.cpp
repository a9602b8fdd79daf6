#include "display/DeviceStageWindow.h"

#include "PlayerLibraryConstants.h"
#include "display/StageObject.h"
#include "media/video/script/StageVideoObject.h"

#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/view/View.h"
#include "render/3d/script/Stage3DObject.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

// The phone's stage window takes source rectangles from code of SWF 16 and
// earlier only.
constexpr int32_t kLastSourceRectVersion = 16;
constexpr int32_t kRenderModeGpu = 2;

}  // namespace

void DeviceStageWindow::setFullScreenSourceRect(Nerith::ScriptInstance* rect) {
    SecurityContext* caller = toplevel()->getCurrentSecurityContext();
    if (caller != nullptr && caller->swfVersion() > kLastSourceRectVersion)
        return;
    StageWindow::setFullScreenSourceRect(rect);
}

void DeviceStageWindow::setOrientation(const char* orientation) {
    if (coreplayer::View* v = view())
        v->setOrientation(orientation);
}

void DeviceStageWindow::setAspectRatio(const char* aspectRatio) {
    if (coreplayer::View* v = view())
        v->setAspectRatio(aspectRatio);
}

const char* DeviceStageWindow::getDeviceOrientation() {
    coreplayer::View* v = view();
    return v != nullptr ? v->getDeviceOrientation() : "default";
}

bool DeviceStageWindow::getAutoOrients() {
    coreplayer::View* v = view();
    return v != nullptr && v->getAutoOrients();
}

void DeviceStageWindow::setAutoOrients(bool on) {
    if (coreplayer::View* v = view())
        v->setAutoOrients(on);
}

Nerith::ScriptInstance* DeviceStageWindow::getSupportedOrientations() {
    PlayerToplevel* code = toplevel();
    auto* names = static_cast<Nerith::ObjectVectorObject*>(
        Nerith::VectorClass::newVector(code, code->builtinClass(Nerith::kBuiltinClassString), 0));
    if (coreplayer::View* v = view()) {
        uint32_t index = 0;
        for (const char* name : v->getSupportedOrientations())
            names->storeElement(index++, Nerith::stringValue(code->playerCore()->internCString(name)));
    }
    return names;
}

bool DeviceStageWindow::isWmodeGPU() {
    coreplayer::View* v = view();
    return v != nullptr && v->getRenderMode() == kRenderModeGpu;
}

bool DeviceStageWindow::allowsFullScreen() {
    return toplevel()->playerCore()->player()->allowsFullScreen();
}

Nerith::ScriptInstance* DeviceStageWindow::getStage3Ds(StageObject* stage) {
    stage->requireOwnerPermissions();
    if (Nerith::ScriptInstance* held = stage3Ds())
        return held;
    PlayerToplevel* code = toplevel();
    auto* cls = static_cast<Stage3DClass*>(code->playerClass(PlayerLibraryAbc::Stage3D::kClassId));
    auto* layers = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(code, cls, 1));
    Stage3DObject* layer = cls->makeInstance();
    Stage3DObject::initForStage(layer, stage, 0);
    layers->storeElement(0, layer->toValue());
    setStage3Ds(layers);
    layer->placeInView();
    return layers;
}

Nerith::ScriptInstance* DeviceStageWindow::getStageVideos(StageObject* stage) {
    stage->requireOwnerPermissions();
    PlayerToplevel* code = toplevel();
    auto* cls = static_cast<StageVideoClass*>(code->playerClass(PlayerLibraryAbc::StageVideo::kClassId));
    coreplayer::View* v = view();
    if (v != nullptr)
        v->syncStageVideos();
    const uint32_t count = v != nullptr ? uint32_t(v->stageVideos().size()) : 0;
    auto* videos = static_cast<Nerith::ObjectVectorObject*>(stageVideos());
    if (videos == nullptr || videos->getLength() != count) {
        videos = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(code, cls, count));
        setStageVideos(videos);
    }
    for (uint32_t i = 0; i < count; i++) {
        coreplayer::StageVideoEntry* entry = v->stageVideos()[i].get();
        auto* video = static_cast<StageVideoObject*>(entry->holder);
        if (video == nullptr)
            video = cls->makeFor(v, entry);
        videos->storeElement(i, video->toValue());
    }
    return videos;
}

}  // namespace PlayerScript

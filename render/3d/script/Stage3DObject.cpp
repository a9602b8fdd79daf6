#include "render/3d/script/Stage3DObject.h"

#include <cmath>
#include <memory>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "media/video/StagePlane.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/view/View.h"
#include "render/3d/Stage3DSurface.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/3d/script/Context3DObject.h"

namespace PlayerScript {

namespace {

constexpr int32_t kModeAuto = 0;
constexpr int32_t kModeSoftware = 1;
const PlayerToplevel::EnumEntry kRenderModes[] = {
    {"auto", kModeAuto},
    {"software", kModeSoftware},
    {nullptr, 0},
};
const PlayerToplevel::EnumEntry kProfiles[] = {
    {"baselineConstrained", kBaselineConstrained},
    {"baseline", kBaseline},
    {"baselineExtended", kBaselineExtended},
    {nullptr, 0},
};

}  // namespace

Nerith::ClassClosure* Stage3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<Stage3DClass>(classTable);
}

Stage3DViewSlot::~Stage3DViewSlot() {
    if (m_stage3D != nullptr)
        m_stage3D->slotReleased();
}

Stage3DObject::~Stage3DObject() {
    if (m_slot != nullptr)
        m_slot->forget();
}

bool Stage3DObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_stage.value());
        gc->markReachable(m_context3D.value());
    }
    return more;
}

void Stage3DObject::initForStage(Stage3DObject* stage3D, StageObject* stage, int32_t index) {
    stage3D->m_stage.set(stage3D, stage);
    stage3D->m_index = index;
}

StageObject* Stage3DObject::stage() const {
    return static_cast<StageObject*>(m_stage.value());
}

Context3DObject* Stage3DObject::context() const {
    return static_cast<Context3DObject*>(m_context3D.value());
}

coreplayer::View* Stage3DObject::view() {
    StageObject* owner = stage();
    DisplayList* list = owner != nullptr ? owner->displayList() : nullptr;
    return list != nullptr ? list->view() : nullptr;
}

void Stage3DObject::placeInView() {
    coreplayer::View* v = view();
    if (v == nullptr || m_slot != nullptr)
        return;
    auto slot = std::make_unique<Stage3DViewSlot>(this);
    Stage3DViewSlot* held = slot.get();
    v->setStage3D(m_index, std::move(slot));
    // A view without a slot of this index has already let it go.
    if (v->getStage3D(m_index) == held)
        m_slot = held;
}

void Stage3DObject::slotReleased() {
    m_slot = nullptr;
    if (Context3DObject* held = context())
        held->dispose(false);
}

Nerith::ScriptInstance* Stage3DObject::get_context3D() {
    return m_context3D.value();
}

void Stage3DObject::set_x(double value) {
    m_x = value;
    updateForBackBuffer();
}

void Stage3DObject::set_y(double value) {
    m_y = value;
    updateForBackBuffer();
}

void Stage3DObject::set_visible(bool value) {
    m_visible = value;
    updateForBackBuffer();
}

void Stage3DObject::requestContext3D(Nerith::String* context3DRenderMode, Nerith::String* profile) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const int32_t mode = toplevel->lookupEnumString(kRenderModes, "context3DRenderMode", context3DRenderMode);
    const int32_t profileCode = toplevel->lookupEnumString(kProfiles, "profile", profile);
    m_requestedMode = mode;
    m_requestedProfile = profileCode;
    Nerith::String* created = core()->internCString("context3DCreate");
    if (Context3DObject* held = context(); held != nullptr && !held->disposed()) {
        dispatchSimpleEvent(this, created, false, false);
        return;
    }
    placeInView();
    coreplayer::View* v = view();
    std::unique_ptr<GLContext3DDevice> device;
    // Only the direct render mode has a plane for the device to draw in.
    if (mode == kModeAuto && v != nullptr && m_slot != nullptr)
        device = CTPlayer::createStage3DPlane(v->existingDisplayContext(), 0, m_index, profileCode);
    if (device == nullptr || !device->detectCapabilities() || device->profile() != profileCode) {
        device.reset();
        dispatchErrorEventWithId(this, core()->internCString("error"), false, false, kContextNotAvailable);
        return;
    }
    auto* cls = static_cast<Context3DClass*>(toplevel->playerClass(PlayerLibraryAbc::Context3D::kClassId));
    Context3DObject* made = cls->makeInstance();
    made->attachDevice(std::move(device), nullptr);
    made->setStage3D(this);
    m_context3D.set(this, made);
    updateForBackBuffer();
    dispatchSimpleEvent(this, created, false, false);
}

int32_t Stage3DObject::viewRenderMode() {
    coreplayer::View* v = view();
    return v != nullptr ? v->getRenderMode() : coreplayer::View::kRenderModeCpu;
}

StagePlane* Stage3DObject::plane() {
    Context3DObject* held = context();
    Stage3DSurface* surface = held != nullptr ? held->device()->surface() : nullptr;
    return surface != nullptr ? surface->stagePlane() : nullptr;
}

void Stage3DObject::updateForBackBuffer() {
    StagePlane* target = plane();
    if (target == nullptr)
        return;
    Context3DObject* held = context();
    const int32_t width = m_visible ? held->device()->backBufferWidth() : 0;
    const int32_t height = m_visible ? held->device()->backBufferHeight() : 0;
    // The back buffer's pixels at the layer's position, rounded as the
    // stage rounds its pixels.
    const int32_t x = int32_t(std::nearbyint(m_x));
    const int32_t y = int32_t(std::nearbyint(m_y));
    target->setRectangle(SRECT{x, x + width, y, y + height});
    target->updateViewport(false);
}

void Stage3DObject::framePresented(Context3DDevice* device, bool newFrame) {
    (void)newFrame;
    // The device composited the frame through its plane when it presented.
    if (device->surface() != nullptr && device->surface()->isLost()) {
        if (Context3DObject* held = context())
            held->dispose(true);
    }
}

void Stage3DObject::contextDisposed(bool recreate) {
    m_context3D.set(this, nullptr);
    Nerith::String* created = core()->internCString("context3DCreate");
    if (recreate && hasEventListener(created)) {
        const char* mode = m_requestedMode == kModeSoftware ? "software" : "auto";
        requestContext3D(core()->internCString(mode), core()->internCString(kProfiles[m_requestedProfile].name));
    }
}

}  // namespace PlayerScript

#include "render/3d/script/Context3DObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/StageObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geometry/Rect.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/view/View.h"
#include "render/3d/core/Context3DDevice.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/core/DrawValidation.h"
#include "render/3d/script/Context3DCallRecords.h"
#include "render/3d/script/Display3DCodes.h"
#include "render/3d/script/IndexBuffer3DObject.h"
#include "render/3d/script/PlayerContext3DToplevel.h"
#include "render/3d/script/Stage3DObject.h"
#include "render/software/Canvas.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

constexpr int32_t kContextBadInputSize = 3669;
constexpr int32_t kContextTooManyDrawCalls = 3690;
constexpr int32_t kContextDisposed = 3694;
constexpr int32_t kContextOperationFailed = 3710;
constexpr int32_t kContextDepthStencilMismatch = 3709;
constexpr int32_t kContextInvalidBitmapData = 2015;
constexpr int32_t kContextMostAntiAlias = 8;
constexpr uint32_t kContextMostStencil = 255;

// 0..1, and NaN reads 1.
double clampToUnit(double value) {
    return std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0);
}

}  // namespace

Context3DClass::Context3DClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, createInstance) {}

Nerith::ClassClosure* Context3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<Context3DClass>(classTable);
}

Nerith::ScriptInstance* Context3DClass::createInstance(Nerith::ClassClosure* cls) {
    if (!static_cast<Context3DClass*>(cls)->m_makingInstance)
        return throwNotInstantiable(cls);
    return Nerith::createNativeInstance<Context3DObject>(cls);
}

Context3DObject* Context3DClass::makeInstance() {
    // Cleared however the construction ends.
    struct MakingScope {
        bool& flag;
        explicit MakingScope(bool& flag) : flag(flag) { flag = true; }
        ~MakingScope() { flag = false; }
    } making(m_makingInstance);
    Nerith::TaggedValue argv[] = {toValue()};
    return static_cast<Context3DObject*>(Nerith::scriptObjectOf(construct(0, argv)));
}

Context3DObject::~Context3DObject() = default;

bool Context3DObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_stage3D.value());
    return more;
}

void Context3DObject::setStage3D(Stage3DObject* stage3D) {
    m_stage3D.set(this, stage3D);
}

Stage3DObject* Context3DObject::stage3D() const {
    return static_cast<Stage3DObject*>(m_stage3D.value());
}

PlayerToplevel* Context3DObject::playerToplevel() {
    return PlayerToplevel::of(this);
}

Telemetry* Context3DObject::telemetry() {
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this);
    return player != nullptr ? player->telemetry() : nullptr;
}

void Context3DObject::attachDevice(std::unique_ptr<Context3DDevice> device,
                                   const uint16_t* compatibilityFlags) {
    m_device = std::move(device);
    m_device->applyCompatibilityFlags(compatibilityFlags);
    Telemetry* stream = telemetry();
    m_device->setTelemetry(stream);
    if (stream != nullptr && stream->isActive()) {
        std::string text;
        m_device->driverInfo(text);
        stream->sendStringMetric(".platform.3d.driverinfo", text.c_str());
    }
}

bool Context3DObject::checkLive(bool onlyWhenChecking) {
    if (!m_disposed)
        return true;
    if (onlyWhenChecking && !m_enableErrorChecking)
        return false;
    playerToplevel()->throwError(kContextDisposed);
}

void Context3DObject::commandFailed() {
    PlayerContext3DToplevel raiser(playerToplevel());
    validateDraw(*m_device, m_device->state(), &raiser);
    playerToplevel()->throwError(kContextOperationFailed);
}

Nerith::String* Context3DObject::get_driverInfo() {
    std::string text = "Disposed";
    if (!m_disposed && m_device) {
        m_device->driverInfo(text);
        // The suffix says how the view shows the layer: the cpu kind
        // embeds it; the GL kinds (direct and gpu) name the profile.
        if (Stage3DObject* owner = stage3D()) {
            const int32_t kind = owner->viewRenderMode();
            if (kind == coreplayer::View::kRenderModeCpu)
                text += " (Embedded)";
            else if (m_device->profile() == kBaselineExtended)
                text += " (Baseline Extended)";
            else if (m_device->profile() == kBaselineConstrained)
                text += " (Baseline Constrained)";
        }
    }
    return core()->newStringUTF8(text.c_str());
}

Nerith::String* Context3DObject::get_profile() {
    return m_device ? display3d::profileName(playerToplevel(), m_device->profile()) : nullptr;
}

void Context3DObject::dispose(bool recreate) {
    m_disposed = true;
    m_device = std::make_unique<Context3DEmptyDevice>(true, -1);
    if (!m_device->detectCapabilities())
        playerToplevel()->throwError(kContextOperationFailed);
    if (Stage3DObject* owner = stage3D()) {
        m_stage3D.set(this, nullptr);
        owner->contextDisposed(recreate);
    }
}

void Context3DObject::configureBackBuffer(int32_t width, int32_t height, int32_t antiAlias,
                                          bool enableDepthAndStencil, bool wantsBestResolution) {
    // The descriptor's depthAndStencil, read in the direct mode only, must
    // agree with the request.
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this);
    if (player != nullptr && player->getRenderMode() == CorePlayer::kRenderModeDirect &&
        player->isDepthAndStencilKnown() && player->depthAndStencil() != enableDepthAndStencil)
        playerToplevel()->throwError(kContextDepthStencilMismatch);
    antiAlias = std::clamp(antiAlias, 0, kContextMostAntiAlias);
    checkLive(false);
    m_backBufferScale = 1.0f;
    Stage3DObject* owner = stage3D();
    StageObject* stage = owner != nullptr ? owner->stage() : nullptr;
    if (wantsBestResolution && stage != nullptr && stage->displayList() != nullptr) {
        // In 32-bit floats, to the nearest with ties to even.
        m_backBufferScale = float(stage->get_contentsScaleFactor());
        width = int32_t(std::nearbyint(float(width) * m_backBufferScale));
        height = int32_t(std::nearbyint(float(height) * m_backBufferScale));
    }
    m_backBufferConfigured = m_device->configureBackBuffer(width, height, antiAlias, enableDepthAndStencil,
                                                           m_backBufferScale) != 0;
    if (Telemetry* stream = telemetry(); display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(
            stream, display3d::CallRecord(display3d::CallRecordKind::kConfigureBackBuffer,
                                          {M::ofInt(width), M::ofInt(height), M::ofInt(antiAlias),
                                           M::ofBool(enableDepthAndStencil)}));
    }
    if (owner != nullptr)
        owner->updateForBackBuffer();
    if (!m_backBufferConfigured)
        playerToplevel()->throwError(kContextBadInputSize);
}

void Context3DObject::clear(double red, double green, double blue, double alpha, double depth,
                            uint32_t stencil, uint32_t mask) {
    red = clampToUnit(red);
    green = clampToUnit(green);
    blue = clampToUnit(blue);
    alpha = clampToUnit(alpha);
    depth = clampToUnit(depth);
    stencil = std::min(stencil, kContextMostStencil);
    if (!checkLive(true))
        return;
    if (Telemetry* stream = telemetry(); display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(
            stream, display3d::CallRecord(
                        display3d::CallRecordKind::kClear,
                        {M::ofDouble(red), M::ofDouble(green), M::ofDouble(blue), M::ofDouble(alpha),
                         M::ofDouble(depth), M::ofUint(stencil), M::ofUint(mask)}));
    }
    const int done = m_device->clear(float(red), float(green), float(blue), float(alpha), uint8_t(stencil),
                                     float(depth), uint8_t(mask), m_enableErrorChecking);
    if (!done && m_enableErrorChecking)
        commandFailed();
}

void Context3DObject::drawTriangles(Nerith::ScriptInstance* indexBuffer, int32_t firstIndex,
                                    int32_t numTriangles) {
    if (!checkLive(true))
        return;
    auto* buffer =
        static_cast<IndexBuffer3DObject*>(playerToplevel()->checkNullParameter(indexBuffer, "indexBuffer"));
    if (!m_device->countDrawCall()) {
        if (m_enableErrorChecking)
            playerToplevel()->throwError(kContextTooManyDrawCalls);
        return;
    }
    if (Telemetry* stream = telemetry(); display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(
            stream, display3d::CallRecord(display3d::CallRecordKind::kDrawTriangles,
                                          {M::ofId(buffer), M::ofInt(firstIndex), M::ofInt(numTriangles)}));
    }
    const int done =
        m_device->drawTriangles(buffer->resource(), numTriangles, firstIndex, m_enableErrorChecking);
    if (!done && m_enableErrorChecking)
        commandFailed();
}

void Context3DObject::present() {
    if (!checkLive(true))
        return;
    PlayerContext3DToplevel raiser(playerToplevel());
    m_device->reportResourceMetrics(&raiser);
    bool newFrame = false;
    m_device->present(m_enableErrorChecking, &raiser, &newFrame);
    if (Telemetry* stream = telemetry(); display3d::callRecordsWanted(stream))
        display3d::sendCallRecord(stream, display3d::CallRecord(display3d::CallRecordKind::kPresent, {}));
    if (Stage3DObject* owner = stage3D())
        owner->framePresented(m_device.get(), newFrame);
}

void Context3DObject::drawToBitmapData(Nerith::ScriptInstance* destination) {
    PlayerToplevel* toplevel = playerToplevel();
    checkLive(false);
    auto* bitmap = static_cast<BitmapDataObject*>(toplevel->checkNullParameter(destination, "destination"));
    const int32_t backWidth = m_device->backBufferWidth();
    const int32_t backHeight = m_device->backBufferHeight();
    if (backWidth == 0 || backHeight == 0)
        return;
    BitmapDataImpl* impl = bitmap->impl();
    if (impl == nullptr)
        toplevel->throwArgumentError(kContextInvalidBitmapData);
    PlayerContext3DToplevel raiser(toplevel);
    checkTargetReady(m_device->state(), &raiser);
    checkBuffersCleared(*m_device, m_device->state(), &raiser);
    impl->resolvePendingSource();
    Canvas* canvas = impl->canvas();
    if (canvas == nullptr)
        toplevel->throwArgumentError(kContextInvalidBitmapData);
    if (!canvas->lock(nullptr, 0))
        return;
    if (m_device->drawToBitmap(canvas)) {
        // What reads back is premultiplied: an alpha below a colour byte
        // would not be a colour at all, so it is raised to the largest.
        const int32_t width = std::min(canvas->width(), backWidth);
        const int32_t height = std::min(canvas->height(), backHeight);
        for (int32_t y = 0; y < height; y++) {
            uint8_t* pixel = canvas->bits() + size_t(y) * canvas->rowBytes();
            for (int32_t x = 0; x < width; x++, pixel += 4)
                pixel[3] = std::max({pixel[0], pixel[1], pixel[2], pixel[3]});
        }
        const SRECT changed = {0, width, 0, height};
        impl->markChanged(changed, true);
    }
    canvas->unlock(0);
    m_device->resetDrawCount();
    if (Telemetry* stream = telemetry(); display3d::callRecordsWanted(stream))
        display3d::sendCallRecord(stream,
                                  display3d::CallRecord(display3d::CallRecordKind::kDrawToBitmapData, {}));
}

}  // namespace PlayerScript

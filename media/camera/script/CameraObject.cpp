#include "media/camera/script/CameraObject.h"

#include <cstring>

#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataGeometry.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "legacy/ScriptObject.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/PlatformCamera.h"
#include "media/video/CameraDeviceService.h"
#include "player/ComponentFactory.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace {

CorePlayer* cameraPlayerOf(Nerith::ScriptInstance* object) { return PlayerToplevel::of(object)->playerCore()->player(); }

// The camera's picture cut by the rectangle (rounded to whole pixels).
SRECT cameraPictureRect(const CoreCamera& camera, Nerith::ScriptInstance* rect) {
    SRECT picture;
    picture.xmin = 0;
    picture.ymin = 0;
    picture.xmax = camera.width();
    picture.ymax = camera.height();
    SRECT cut;
    srectIntersect(cut, roundRectangleToSRECT(rect), picture);
    if (!cut.isEmpty() && (cut.xmin >= cut.xmax || cut.ymin >= cut.ymax))
        cut.setEmpty();
    return cut;
}

uint64_t cameraPixelCount(const SRECT& rect) {
    return rect.isEmpty() ? 0 : uint64_t(rect.xmax - rect.xmin) * uint64_t(rect.ymax - rect.ymin);
}

CameraPixelRect cameraPixelRectOf(const SRECT& rect) { return {rect.xmin, rect.xmax, rect.ymin, rect.ymax}; }

}  // namespace

// ---- CameraClass ----

CameraClass::CameraClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<CameraObject>) {}

CameraClass::~CameraClass() = default;

Nerith::ClassClosure* CameraClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<CameraClass>(classTable);
}

CameraDeviceService& CameraClass::service() {
    if (m_service == nullptr)
        m_service = cameraPlayerOf(this)->componentFactory().createCameraDeviceService();
    return *m_service;
}

Nerith::ScriptInstance* CameraClass::newCameraFor(CameraInstance* instance) {
    Nerith::TaggedValue argv[] = {toValue()};
    auto* object = static_cast<CameraObject*>(Nerith::scriptObjectOf(construct(0, argv)));
    object->bindLegacyObject(instance->legacyObject());
    instance->setScriptObject(object);
    return object;
}

Nerith::ScriptInstance* CameraClass::getCamera(Nerith::String* name) {
    return service().getCamera(PlayerToplevel::of(this), name);
}

Nerith::ScriptInstance* CameraClass::get_names() { return service().getCameraNames(PlayerToplevel::of(this)); }

bool CameraClass::get_isSupported() { return service().isCameraSupported(); }

void CameraClass::_scanHardware() { scanMediaHardware(cameraPlayerOf(this)); }

// ---- CameraObject ----

bool CameraObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_legacyObject.value());
    return more;
}

CameraInstance* CameraObject::instance() {
    CameraInstanceManager* manager = cameraPlayerOf(this)->cameraManager();
    return manager != nullptr ? manager->findCamera(m_legacyObject.value()) : nullptr;
}

CoreCamera* CameraObject::camera() {
    CameraInstance* found = instance();
    return found != nullptr ? found->camera() : nullptr;
}

CoreCamera* CameraObject::capturingCamera() {
    CoreCamera* found = camera();
    if (found == nullptr || found->platformCamera() == nullptr || found->buffer(found->currentBuffer()) == nullptr)
        return nullptr;
    return found;
}

void CameraObject::setMode(int32_t width, int32_t height, double fps, bool favorArea) {
    if (CoreCamera* found = camera())
        found->setMode(width, height, fps, favorArea);
}

void CameraObject::setQuality(int32_t bandwidth, int32_t quality) {
    if (CoreCamera* found = camera())
        found->setQuality(bandwidth, quality);
}

void CameraObject::setKeyFrameInterval(int32_t keyFrameInterval) {
    if (CoreCamera* found = camera())
        found->setKeyFrameInterval(keyFrameInterval);
}

void CameraObject::setMotionLevel(int32_t motionLevel, int32_t timeout) {
    if (CoreCamera* found = camera())
        found->setMotionLevel(motionLevel, timeout);
}

void CameraObject::setLoopback(bool compress) {
    if (CoreCamera* found = camera())
        found->setLoopback(compress);
}

int32_t CameraObject::get_bandwidth() { return camera() != nullptr ? camera()->settings().bandwidth : 0; }
int32_t CameraObject::get_height() { return camera() != nullptr ? camera()->height() : 0; }
int32_t CameraObject::get_width() { return camera() != nullptr ? camera()->width() : 0; }
int32_t CameraObject::get_motionLevel() { return camera() != nullptr ? camera()->settings().motionLevel : 0; }
int32_t CameraObject::get_motionTimeout() { return camera() != nullptr ? camera()->settings().motionTimeout : 0; }
int32_t CameraObject::get_quality() { return camera() != nullptr ? camera()->settings().quality : 0; }
int32_t CameraObject::get_keyFrameInterval() {
    return camera() != nullptr ? camera()->settings().keyFrameInterval : 0;
}
double CameraObject::get_fps() { return camera() != nullptr ? camera()->fps() : 0; }
bool CameraObject::get_loopback() { return camera() != nullptr && camera()->loopback(); }

int32_t CameraObject::get_index() {
    CoreCamera* found = camera();
    if (found == nullptr)
        return 0;
    char* end = nullptr;
    const long index = std::strtol(found->indexText().c_str(), &end, 10);
    return end != found->indexText().c_str() ? int32_t(index) : 0;
}

Nerith::String* CameraObject::get_name() {
    CoreCamera* found = camera();
    if (found == nullptr || found->platformCamera() == nullptr)
        return nullptr;
    return core()->newStringUTF8(found->platformCamera()->name().c_str());
}

Nerith::String* CameraObject::get_position() {
    CoreCamera* found = camera();
    if (found == nullptr || found->platformCamera() == nullptr)
        return nullptr;
    return core()->internCString(found->platformCamera()->position());
}

double CameraObject::get_activityLevel() {
    CameraInstance* found = instance();
    return found != nullptr ? found->activityLevel() : 0;
}

double CameraObject::get_currentFPS() {
    CameraInstance* found = instance();
    return found != nullptr ? found->currentFps() : 0;
}

void CameraObject::drawToBitmapData(Nerith::ScriptInstance* destination) {
    PlayerToplevel::checkObjectParameterNotNull(this, destination, "destination");
    CoreCamera* found = capturingCamera();
    if (found == nullptr)
        return;
    BitmapDataImpl* impl = static_cast<BitmapDataObject*>(destination)->impl();
    if (impl == nullptr || !impl->isValid())
        bitmapdataerrors::invalidBitmapData(this);
    impl->resolvePendingSource();
    impl->lockBits(true);
    found->platformCamera()->copyToBitmap(found->currentBuffer(), *impl);
    impl->unlockBits();
    SRECT changed;
    changed.xmin = 0;
    changed.ymin = 0;
    changed.xmax = found->width();
    changed.ymax = found->height();
    impl->markChanged(changed, true);
}

std::vector<uint32_t> CameraObject::pixelsToCopy(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* destination) {
    PlayerToplevel::checkObjectParameterNotNull(this, rect, "rect");
    PlayerToplevel::checkObjectParameterNotNull(this, destination, "destination");
    CoreCamera* found = capturingCamera();
    if (found == nullptr)
        return {};
    const SRECT area = cameraPictureRect(*found, rect);
    const uint64_t count = cameraPixelCount(area);
    if (count == 0)
        return {};
    std::vector<uint32_t> pixels(count);
    found->platformCamera()->copyRectToPixels(found->currentBuffer(), cameraPixelRectOf(area), pixels.data());
    return pixels;
}

void CameraObject::copyToByteArray(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* destination) {
    const std::vector<uint32_t> pixels = pixelsToCopy(rect, destination);
    const uint64_t count = pixels.size();
    if (count == 0)
        return;
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(destination)->store();
    const uint64_t position = store.position();
    // In 64 bits: a total past what a byte array can hold is refused by the
    // array itself, never wrapped to a short length.
    const uint64_t end = position + 4 * count;
    if (end > UINT32_MAX)
        store.ensureCapacity(UINT32_MAX);
    if (store.length() < end)
        store.setLength(uint32_t(end));
    uint8_t* out = store.writableBytes() + position;
    const bool little = store.isLittleEndian();
    for (uint32_t pixel : pixels) {
        const uint32_t word = little ? pixel : __builtin_bswap32(pixel);
        std::memcpy(out, &word, 4);
        out += 4;
    }
    store.setPosition(uint32_t(end));
}

void CameraObject::copyToVector(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* destination) {
    const std::vector<uint32_t> pixels = pixelsToCopy(rect, destination);
    const uint64_t count = pixels.size();
    if (count == 0)
        return;
    auto* vector = static_cast<Nerith::UIntVectorObject*>(destination);
    if (vector->getLength() < count)
        vector->setLength(uint32_t(count));
    for (uint64_t i = 0; i < count; i++)
        vector->storeElement(uint32_t(i), pixels[i]);
}

}  // namespace PlayerScript

#include "media/video/script/StageVideoObject.h"

#include <array>
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/geom/ScriptGeometry.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/video/CTStageVideoView.h"
#include "media/video/VideoCodec.h"
#include "media/video/VideoFrameSource.h"
#include "media/video/script/VideoObject.h"
#include "net/SecurityContext.h"
#include "net/stream/NetStreamEngine.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventObject.h"
#include "player/util/DisplayContext.h"
#include "player/view/View.h"
#include "render/bitmap/SBitmapCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

namespace EventSlots = PlayerLibraryAbc::StageVideoEvent::Instance;
constexpr auto kCodecInfo =
    Nerith::slotField<Nerith::String*, EventObject>(EventSlots::kAnchor, EventSlots::Offset::codecInfo);

// Indexed by colour-space code; bit 16 is full range.
constexpr std::array<const char*, 21> kColorSpaceNames = {"BT.601",
                                                          "BT.709",
                                                          "SMP240M",
                                                          "USFCC",
                                                          "Custom",
                                                          "Unknown",
                                                          "RGB",
                                                          "Unknown",
                                                          "Unknown",
                                                          "Unknown",
                                                          "Unknown",
                                                          "Unknown",
                                                          "Unknown",
                                                          "Unknown",
                                                          "Unknown",
                                                          "Unknown",
                                                          "BT.601 full range",
                                                          "BT.709 full range",
                                                          "SMP240M full range",
                                                          "USFCC full range",
                                                          "Custom full range"};
// A code a context lists without a name of its own: left out.
constexpr int32_t kUnlistedColorSpace = 21;

// Where a viewport's edges may lie (stage pixels).
constexpr double kLeastEdge = -8192;
constexpr double kGreatestEdge = 8191;
constexpr double kGreatestSize = 8191;
// An edge no viewport may have.
constexpr double kRefusedEdge = 134217727;
constexpr double kLeastPan = -1;
constexpr double kGreatestPan = 1;
constexpr double kLeastZoom = 1;
constexpr double kGreatestZoom = 16;
// From this version bad values raise RangeError, before it ArgumentError.
constexpr int32_t kFirstRangeErrorVersion = 13;

bool outside(double value, double least, double greatest) {
    return value < least || value > greatest;
}

}  // namespace

StageVideoClass::StageVideoClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, createInstance) {}

Nerith::ClassClosure* StageVideoClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StageVideoClass>(classTable);
}

Nerith::ScriptInstance* StageVideoClass::createInstance(Nerith::ClassClosure* cls) {
    if (!static_cast<StageVideoClass*>(cls)->m_making)
        return throwNotInstantiable(cls);
    return Nerith::createNativeInstance<StageVideoObject>(cls);
}

StageVideoObject* StageVideoClass::makeFor(coreplayer::View* view, coreplayer::StageVideoEntry* entry) {
    // Cleared however the construction ends.
    struct MakingScope {
        bool& flag;
        explicit MakingScope(bool& flag) : flag(flag) { flag = true; }
        ~MakingScope() { flag = false; }
    } making(m_making);
    Nerith::TaggedValue argv[] = {toValue()};
    auto* video = static_cast<StageVideoObject*>(Nerith::scriptObjectOf(construct(0, argv)));
    video->m_view = view;
    video->m_entry = entry;
    entry->holder = video;
    return video;
}

StageVideoObject::~StageVideoObject() {
    leaveEntry();
}

bool StageVideoObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_colorSpaces.value());
        gc->markReachable(m_source.value());
    }
    return more;
}

const char* StageVideoObject::colorSpaceName(int32_t code) {
    return code >= 0 && size_t(code) < kColorSpaceNames.size() ? kColorSpaceNames[size_t(code)] : "Unknown";
}

void StageVideoObject::leaveEntry() {
    // The node may die in the same sweep: the source forgets the record
    // without touching it.
    m_record.node = nullptr;
    m_record.detachSource();
    if (m_entry != nullptr && m_entry->holder == this)
        m_entry->holder = nullptr;
    m_entry = nullptr;
    m_view = nullptr;
}

void StageVideoObject::throwRangeOrArgumentError(int32_t id) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerCodeContext* context = toplevel->currentPlayerContext();
    int32_t version = 0;
    if (context != nullptr && context->securityContext() != nullptr)
        version = context->securityContext()->swfVersion();
    else if (CorePlayer* player = playerCore()->player())
        version = player->getContentVersion();
    toplevel->throwPlayerErrorOfClass(version < kFirstRangeErrorVersion ? Nerith::kBuiltinClassArgumentError
                                                                        : Nerith::kBuiltinClassRangeError,
                                      id);
}

void StageVideoObject::checkFinite(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        throwRangeOrArgumentError(Nerith::kErrorInvalidParameter);
}

void StageVideoObject::invalidate() {
    if (m_view != nullptr && node() != nullptr)
        m_view->stageVideoChanged();
}

Nerith::ScriptInstance* StageVideoObject::get_viewPort() {
    const coreplayer::StageVideoViewport& v = m_viewport;
    return newScriptRectangle(PlayerToplevel::of(this), v.xmin, v.ymin, v.xmax - v.xmin, v.ymax - v.ymin);
}

void StageVideoObject::set_viewPort(Nerith::ScriptInstance* rect) {
    PlayerToplevel::of(this)->checkNullParameter(rect, "rect");
    double x = 0, y = 0, width = 0, height = 0;
    scriptRectangleValues(rect, x, y, width, height);
    checkFinite(x, y);
    checkFinite(width, height);
    const double right = x + width;
    const double bottom = y + height;
    if (outside(x, kLeastEdge, kGreatestEdge) || outside(y, kLeastEdge, kGreatestEdge) ||
        right - x > kGreatestSize || bottom - y > kGreatestSize)
        throwRangeOrArgumentError(Nerith::kErrorIndexOutOfBounds);
    if (x == kRefusedEdge || y == kRefusedEdge || right == kRefusedEdge || bottom == kRefusedEdge ||
        right < x || bottom < y)
        throwRangeOrArgumentError(Nerith::kErrorInvalidParameter);
    const coreplayer::StageVideoViewport next{x, y, right, bottom};
    const coreplayer::StageVideoViewport& held = m_viewport;
    if (next.xmin == held.xmin && next.ymin == held.ymin && next.xmax == held.xmax && next.ymax == held.ymax)
        return;
    m_viewport = next;
    if (m_entry != nullptr) {
        m_entry->viewport = next;
        m_entry->followsStage = true;
    }
    invalidate();
}

Nerith::ScriptInstance* StageVideoObject::get_pan() {
    return newScriptPoint(PlayerToplevel::of(this), m_pan[0], m_pan[1]);
}

void StageVideoObject::set_pan(Nerith::ScriptInstance* point) {
    PlayerToplevel::of(this)->checkNullParameter(point, "pan");
    double x = 0, y = 0;
    scriptPointValues(point, x, y);
    checkFinite(x, y);
    if (outside(x, kLeastPan, kGreatestPan) || outside(y, kLeastPan, kGreatestPan))
        throwRangeOrArgumentError(Nerith::kErrorIndexOutOfBounds);
    if (x == m_pan[0] && y == m_pan[1])
        return;
    m_pan[0] = x;
    m_pan[1] = y;
    if (m_entry != nullptr) {
        m_entry->pan[0] = x;
        m_entry->pan[1] = y;
    }
    invalidate();
}

Nerith::ScriptInstance* StageVideoObject::get_zoom() {
    return newScriptPoint(PlayerToplevel::of(this), m_zoom[0], m_zoom[1]);
}

void StageVideoObject::set_zoom(Nerith::ScriptInstance* point) {
    PlayerToplevel::of(this)->checkNullParameter(point, "zoom");
    double x = 0, y = 0;
    scriptPointValues(point, x, y);
    checkFinite(x, y);
    if (outside(x, kLeastZoom, kGreatestZoom) || outside(y, kLeastZoom, kGreatestZoom))
        throwRangeOrArgumentError(Nerith::kErrorIndexOutOfBounds);
    if (x == m_zoom[0] && y == m_zoom[1])
        return;
    m_zoom[0] = x;
    m_zoom[1] = y;
    if (m_entry != nullptr) {
        m_entry->zoom[0] = x;
        m_entry->zoom[1] = y;
    }
    invalidate();
}

int32_t StageVideoObject::get_depth() {
    return m_depth;
}

void StageVideoObject::set_depth(int32_t depth) {
    if (depth == m_depth)
        return;
    m_depth = depth;
    if (m_entry != nullptr)
        m_entry->depth = depth;
    invalidate();
}

int32_t StageVideoObject::videoSize(bool width) {
    SObject* own = node();
    if (own == nullptr)
        return 0;
    if (NetStreamEngine* engine = m_record.streamEngine) {
        if ((width ? engine->videoWidth() : engine->videoHeight()) == 0)
            engine->refreshVideoSize();
        return width ? engine->videoWidth() : engine->videoHeight();
    }
    // The node's decoded frame; no codec crops its frames or scales their
    // pixels yet. Before the first frame the codec may know the size.
    const VideoFrameSource* source = own->aux().videoSource;
    if (source == nullptr)
        return 0;
    if (source->pixels != nullptr && source->pixels->width() != 0)
        return width ? source->pixels->width() : source->pixels->height();
    if (source->codec != nullptr)
        return width ? source->codec->frameWidth() : source->codec->frameHeight();
    return 0;
}

Nerith::ScriptInstance* StageVideoObject::get_colorSpaces() {
    if (Nerith::ScriptInstance* held = m_colorSpaces.value())
        return held;
    PlayerToplevel* code = PlayerToplevel::of(this);
    auto* names = static_cast<Nerith::ObjectVectorObject*>(
        Nerith::VectorClass::newVector(code, code->builtinClass(Nerith::kBuiltinClassString), 0));
    const DisplayContext* context = m_view != nullptr ? m_view->existingDisplayContext() : nullptr;
    uint32_t written = 0;
    int32_t colorSpace = 0;
    for (int32_t i = 0; context != nullptr && context->stageVideoColorSpaceAt(i, colorSpace); i++) {
        if (colorSpace == kUnlistedColorSpace)
            continue;
        names->storeElement(written++,
                            Nerith::stringValue(playerCore()->internCString(colorSpaceName(colorSpace))));
    }
    names->setLength(written);
    m_colorSpaces.set(this, names);
    return names;
}

void StageVideoObject::attachNetStream(Nerith::ScriptInstance* stream) {
    m_source.set(this, stream);
    if (node() == nullptr)
        return;
    if (stream == nullptr) {
        m_record.detachSource();
        return;
    }
    m_record.flags |= VideoRecord::kStageVideoPlane;
    if (VideoSourceLink* source = netStreamVideoSource(stream))
        m_record.attachSource(source, node(), true);
}

void StageVideoObject::attachCamera(Nerith::TaggedValue value) {
    Nerith::ScriptInstance* camera =
        Nerith::isObjectValue(value) && !Nerith::isNull(value) ? Nerith::scriptObjectOf(value) : nullptr;
    m_record.detachSource();
    m_source.set(this, camera);
    if (node() == nullptr || camera == nullptr)
        return;
    if (CameraInstance* device = cameraDeviceOf(playerCore(), camera))
        m_record.attachSource(device, node(), false);
}

void StageVideoObject::detachSource() {
    m_record.detachSource();
    m_source.set(this, nullptr);
}

void StageVideoObject::setPlane(int32_t plane) {
    if (m_entry != nullptr && m_entry->plane != plane) {
        m_entry->plane = plane;
        invalidate();
    }
    if (plane == coreplayer::StageVideoEntry::kNoPlane)
        setVisible(false);
}

void StageVideoObject::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    invalidate();
}

void StageVideoObject::dispatchRenderState(int32_t status, int32_t colorSpace, Nerith::String* description) {
    PlayerAvmCore* core = playerCore();
    const char* statusName = status == kStatusSoftware      ? "software"
                             : status == kStatusAccelerated ? "accelerated"
                                                            : "unavailable";
    dispatchEventOfClass(this, PlayerLibraryAbc::StageVideoEvent::kClassId,
                         core->internCString("renderState"), false, false,
                         {Nerith::stringValue(core->internCString(statusName)),
                          Nerith::stringValue(core->internCString(colorSpaceName(colorSpace)))},
                         [&](EventObject* event) { kCodecInfo.set(event, description); });
}

void StageVideoObject::dispatchStatus(int32_t status, int32_t colorSpace) {
    // No stream engine describes its decoder: no description reaches even
    // the maker's own content.
    dispatchRenderState(status, colorSpace, nullptr);
}

void StageVideoObject::renderStateChanged(int32_t status, int32_t colorSpace,
                                          const std::string* description) {
    dispatchRenderState(status, colorSpace,
                        description != nullptr ? playerCore()->internCString(description->c_str()) : nullptr);
}

void StageVideoObject::attachEngineRenderer(NetStreamEngine* engine, CTStageVideoView* renderer) {
    // A plane going lets go only of its own engine's link.
    if (renderer == nullptr && engine != m_rendererEngine)
        return;
    m_rendererEngine = renderer != nullptr ? engine : nullptr;
    m_renderer = m_rendererEngine != nullptr ? renderer : nullptr;
    m_sourceCrop = {0, 0, 0, 0};
    m_rendererDestination = {0, 0, 0, 0};
    invalidate();
}

void StageVideoObject::updateEngineCrop() {
    if (m_renderer == nullptr || m_entry == nullptr)
        return;
    // The plane renders the whole of the part shown into the rectangle:
    // the part follows the zoom and pan alone.
    const SRECT& destination = m_entry->screenRect;
    const int32_t videoWidth = m_rendererEngine->videoWidth();
    const int32_t videoHeight = m_rendererEngine->videoHeight();
    const auto shown = int32_t(double(videoWidth) / m_zoom[0]);
    const auto shownHeight = int32_t(double(videoHeight) / m_zoom[1]);
    int32_t left = (videoWidth - shown) / 2;
    left += int32_t(m_pan[0] * left);
    int32_t top = (videoHeight - shownHeight) / 2;
    top += int32_t(m_pan[1] * top);
    const SRECT crop{left, left + shown, top, top + shownHeight};
    const auto same = [](const SRECT& a, const SRECT& b) {
        return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
    };
    if (!same(crop, m_sourceCrop) || !same(destination, m_rendererDestination)) {
        m_rendererDestination = destination;
        m_renderer->showPart(destination, crop);
    }
    m_sourceCrop = crop;
}

void StageVideoObject::entryReleased(bool tellScript) {
    if (tellScript) {
        dispatchStatus(kStatusUnavailable, kColorSpaceUnknown);
        detachSource();
        setPlane(coreplayer::StageVideoEntry::kNoPlane);
    }
    leaveEntry();
}

}  // namespace PlayerScript

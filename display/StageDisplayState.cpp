// The Stage's display state, full-screen size and source rectangle, and
// orientation: what the stage's platform view keeps, with the player's
// full-screen permissions.
#include <cmath>
#include <cstring>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/FixedPoint.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "render/3d/script/Stage3DObject.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorFullScreenNotAllowed = 2152;
// The phone's stage window takes source rectangles from code of SWF 16 and
// earlier only.
constexpr int32_t kLastSourceRectVersion = 16;

constexpr int32_t kStateNormal = 0;
constexpr int32_t kStateFullScreen = 1;
constexpr int32_t kStateFullScreenInteractive = 2;
const PlayerToplevel::EnumEntry kDisplayStates[] = {
    {"fullScreen", kStateFullScreen},
    {"fullScreenInteractive", kStateFullScreenInteractive},
    {"normal", kStateNormal},
    {nullptr, 0},
};

// The orientations a stage can be given, as static strings the view keeps.
constexpr const char* kOrientations[] = {"default", "rotatedRight", "rotatedLeft", "upsideDown"};

// The fields of a script Rectangle.
struct RectangleValues {
    double x, y, width, height;
};

}  // namespace

Nerith::String* StageObject::get_displayState() {
    coreplayer::View* v = view();
    const char* name = v == nullptr || !v->isFullScreen() ? "normal"
                       : v->isFullScreenInteractive()     ? "fullScreenInteractive"
                                                          : "fullScreen";
    return playerCore()->internCString(name);
}

void StageObject::set_displayState(Nerith::String* state) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const int32_t code = toplevel->lookupEnumString(kDisplayStates, "displayState", state);
    CorePlayer* player = playerCore()->player();
    const auto refuse = [toplevel] {
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorFullScreenNotAllowed);
    };
    if (player->fullScreenBlocked())
        refuse();
    if (code == kStateFullScreen && !player->allowsFullScreen())
        refuse();
    if (code == kStateFullScreenInteractive && !player->allowsFullScreenInteractive())
        refuse();
    if (code != kStateNormal && !toplevel->isPrivilegedCode())
        refuse();
    if (coreplayer::View* v = view())
        v->setFullScreen(code != kStateNormal, code == kStateFullScreenInteractive);
}

bool StageObject::get_allowsFullScreen() {
    return playerCore()->player()->allowsFullScreen();
}

bool StageObject::get_allowsFullScreenInteractive() {
    coreplayer::View* v = view();
    return playerCore()->player()->allowsFullScreenInteractive() &&
           (v == nullptr || !v->hasLeftInteractiveFullScreen());
}

Nerith::ScriptInstance* StageObject::get_fullScreenSourceRect() {
    const SRECT& rect = playerCore()->player()->stageRect();
    if (rect.isEmpty())
        return nullptr;
    return newScriptRectangle(PlayerToplevel::of(this), rect.xmin, rect.ymin, rect.xmax - rect.xmin,
                              rect.ymax - rect.ymin);
}

void StageObject::set_fullScreenSourceRect(Nerith::ScriptInstance* rect) {
    SecurityContext* caller = PlayerToplevel::of(this)->getCurrentSecurityContext();
    if (caller != nullptr && caller->swfVersion() > kLastSourceRectVersion)
        return;
    SRECT pixels = SRECT::empty();
    if (rect != nullptr) {
        double x = 0, y = 0, width = 0, height = 0;
        scriptRectangleValues(rect, x, y, width, height);
        const SRECT rounded{roundToInt32(x), roundToInt32(x + width), roundToInt32(y),
                            roundToInt32(y + height)};
        if (rounded.xmax >= rounded.xmin && rounded.ymax >= rounded.ymin)
            pixels = rounded;
    }
    playerCore()->player()->setStageRect(pixels);
}

// The stage view's pixels in stage points, ordered by the aspect ratio the
// stage keeps.
uint32_t StageObject::fullScreenSize(bool width) {
    coreplayer::View* v = view();
    if (v == nullptr)
        return 0;
    int32_t pixelWidth = 0, pixelHeight = 0;
    v->getStageViewPixelSize(&pixelWidth, &pixelHeight);
    const float scale = m_displayList->camera().stageScale;
    const int32_t w = int32_t(std::nearbyint(pixelWidth / scale));
    const int32_t h = int32_t(std::nearbyint(pixelHeight / scale));
    switch (v->aspectRatio()) {
        case coreplayer::ViewClient::kAspectAny:
            return uint32_t(width ? w : h);
        case coreplayer::ViewClient::kAspectPortrait:
            return uint32_t(width ? std::min(w, h) : std::max(w, h));
        case coreplayer::ViewClient::kAspectLandscape:
            return uint32_t(width ? std::max(w, h) : std::min(w, h));
        default:
            return 0;
    }
}

bool StageObject::get_wmodeGPU() {
    coreplayer::View* v = view();
    constexpr int32_t kRenderModeGpu = 2;
    return v != nullptr && v->getRenderMode() == kRenderModeGpu;
}

Nerith::ScriptInstance* StageObject::get_stage3Ds() {
    requireOwnerPermissions();
    if (m_stage3Ds.value() != nullptr)
        return m_stage3Ds.value();
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* cls = static_cast<Stage3DClass*>(toplevel->playerClass(PlayerLibraryAbc::Stage3D::kClassId));
    auto* layers = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(toplevel, cls, 1));
    Stage3DObject* layer = cls->makeInstance();
    Stage3DObject::initForStage(layer, this, 0);
    layers->storeElement(0, layer->toValue());
    m_stage3Ds.set(this, layers);
    layer->placeInView();
    return layers;
}

Nerith::String* StageObject::get_orientation() {
    coreplayer::View* v = view();
    return playerCore()->internCString(v != nullptr ? v->getOrientation() : "default");
}

Nerith::String* StageObject::get_deviceOrientation() {
    coreplayer::View* v = view();
    return playerCore()->internCString(v != nullptr ? v->getDeviceOrientation() : "default");
}

Nerith::ScriptInstance* StageObject::get_supportedOrientations() {
    Nerith::Toplevel* toplevel = this->toplevel();
    auto* names = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
        toplevel, toplevel->builtinClass(Nerith::kBuiltinClassString), 0));
    if (coreplayer::View* v = view()) {
        uint32_t index = 0;
        for (const char* name : v->getSupportedOrientations())
            names->storeElement(index++, Nerith::stringValue(playerCore()->internCString(name)));
    }
    return names;
}

bool StageObject::get_autoOrients() {
    coreplayer::View* v = view();
    return v != nullptr && v->getAutoOrients();
}

void StageObject::setAutoOrients(bool on) {
    if (coreplayer::View* v = view())
        v->setAutoOrients(on);
}

// The script setOrientation checked the name against the four.
void StageObject::set__orientation(Nerith::String* orientation) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(orientation, "orientation");
    const Nerith::UTF8Text text(orientation);
    for (const char* name : kOrientations) {
        if (std::strcmp(text.c_str(), name) == 0) {
            if (coreplayer::View* v = view())
                v->setOrientation(name);
            return;
        }
    }
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
}

// The script setAspectRatio checked the name against the three.
void StageObject::set__aspectRatio(Nerith::String* aspectRatio) {
    PlayerToplevel::of(this)->checkNullParameter(aspectRatio, "aspectRatio");
    const Nerith::UTF8Text text(aspectRatio);
    for (const char* name : {"portrait", "landscape", "any"}) {
        if (std::strcmp(text.c_str(), name) == 0) {
            if (coreplayer::View* v = view())
                v->setAspectRatio(name);
            return;
        }
    }
}

}  // namespace PlayerScript

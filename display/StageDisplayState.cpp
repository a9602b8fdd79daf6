// The Stage's display state, full-screen size and source rectangle, and
// orientation: its window's (DeviceStageWindow), with the player's
// interactive full-screen permission and the names the script setters
// check.
#include <cstring>

#include "display/DeviceStageWindow.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/view/View.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

namespace {

// The orientations a stage can be given, as static strings the view keeps.
constexpr const char* kOrientations[] = {"default", "rotatedRight", "rotatedLeft", "upsideDown"};

}  // namespace

Nerith::String* StageObject::get_displayState() {
    return m_window->getDisplayState();
}

void StageObject::set_displayState(Nerith::String* state) {
    m_window->setDisplayState(state);
}

bool StageObject::get_allowsFullScreen() {
    return m_window->allowsFullScreen();
}

bool StageObject::get_allowsFullScreenInteractive() {
    coreplayer::View* v = view();
    return playerCore()->player()->allowsFullScreenInteractive() &&
           (v == nullptr || !v->hasLeftInteractiveFullScreen());
}

Nerith::ScriptInstance* StageObject::get_fullScreenSourceRect() {
    return m_window->getFullScreenSourceRect();
}

void StageObject::set_fullScreenSourceRect(Nerith::ScriptInstance* rect) {
    m_window->setFullScreenSourceRect(rect);
}

uint32_t StageObject::get_fullScreenWidth() {
    return uint32_t(m_window->getFullScreenWidth());
}

uint32_t StageObject::get_fullScreenHeight() {
    return uint32_t(m_window->getFullScreenHeight());
}

bool StageObject::get_wmodeGPU() {
    return m_window->isWmodeGPU();
}

Nerith::ScriptInstance* StageObject::get__nativeWindow() {
    return m_window->getNativeWindow();
}

Nerith::ScriptInstance* StageObject::get_stage3Ds() {
    return m_window->getStage3Ds(this);
}

Nerith::ScriptInstance* StageObject::get_stageVideos() {
    return m_window->getStageVideos(this);
}

Nerith::String* StageObject::get_orientation() {
    coreplayer::View* v = view();
    return playerCore()->internCString(v != nullptr ? v->getOrientation() : "default");
}

Nerith::String* StageObject::get_deviceOrientation() {
    return playerCore()->internCString(m_window->getDeviceOrientation());
}

Nerith::ScriptInstance* StageObject::get_supportedOrientations() {
    return m_window->getSupportedOrientations();
}

bool StageObject::get_autoOrients() {
    return m_window->getAutoOrients();
}

void StageObject::setAutoOrients(bool on) {
    m_window->setAutoOrients(on);
}

// The script setOrientation checked the name against the four.
void StageObject::set__orientation(Nerith::String* orientation) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(orientation, "orientation");
    const Nerith::UTF8Text text(orientation);
    for (const char* name : kOrientations) {
        if (std::strcmp(text.c_str(), name) == 0) {
            m_window->setOrientation(name);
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
            m_window->setAspectRatio(name);
            return;
        }
    }
}

}  // namespace PlayerScript

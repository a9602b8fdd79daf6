#include "display/StageWindow.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayList.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/FixedPoint.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorFullScreenNotAllowed = 2152;

constexpr int32_t kStateNormal = 0;
constexpr int32_t kStateFullScreen = 1;
constexpr int32_t kStateFullScreenInteractive = 2;
const PlayerToplevel::EnumEntry kDisplayStates[] = {
    {"fullScreen", kStateFullScreen},
    {"fullScreenInteractive", kStateFullScreenInteractive},
    {"normal", kStateNormal},
    {nullptr, 0},
};

}  // namespace

StageWindowBase::StageWindowBase(DisplayList* list, PlayerToplevel* toplevel) {
    m_displayList = list;
    m_toplevel = toplevel;
}

StageWindowBase::StageWindowBase(StageWindowOwner* owner) : m_owner(owner) {}

StageWindowBase::~StageWindowBase() {
    m_displayList = nullptr;
    m_toplevel = nullptr;
}

bool StageWindowBase::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor == 0) {
        gc->markReachable(m_displayList.get());
        gc->markReachable(m_toplevel.get());
    }
    return false;
}

bool StageWindowBase::ownerQuery() {
    return m_owner != nullptr && m_owner->ownerQuery();
}

coreplayer::View* StageWindowBase::view() const {
    DisplayList* list = m_displayList;
    return list != nullptr ? list->view() : nullptr;
}

StageWindow::~StageWindow() {
    m_stage3Ds.set(this, nullptr);
    m_stageVideos.set(this, nullptr);
}

bool StageWindow::traceExact(TXgc::GCBase* gc, size_t cursor) {
    StageWindowBase::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_stage3Ds.value());
        gc->markReachable(m_stageVideos.value());
    }
    return false;
}

Nerith::String* StageWindow::getDisplayState() {
    coreplayer::View* v = view();
    const char* name = v == nullptr || !v->isFullScreen() ? "normal"
                       : v->isFullScreenInteractive()     ? "fullScreenInteractive"
                                                          : "fullScreen";
    return toplevel()->playerCore()->internCString(name);
}

void StageWindow::setDisplayState(Nerith::String* name) {
    PlayerToplevel* code = toplevel();
    const int32_t state = code->lookupEnumString(kDisplayStates, "displayState", name);
    CorePlayer* player = code->playerCore()->player();
    const auto refuse = [code] {
        code->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorFullScreenNotAllowed);
    };
    // Nothing changes when the call raises: every check comes first.
    if (player->fullScreenBlocked())
        refuse();
    if (state == kStateFullScreen && !player->allowsFullScreen())
        refuse();
    if (state == kStateFullScreenInteractive && !player->allowsFullScreenInteractive())
        refuse();
    if (state != kStateNormal && !code->isPrivilegedCode())
        refuse();
    if (coreplayer::View* v = view())
        v->setFullScreen(state != kStateNormal, state == kStateFullScreenInteractive);
}

Nerith::ScriptInstance* StageWindow::getFullScreenSourceRect() {
    const SRECT& rect = toplevel()->playerCore()->player()->stageRect();
    if (rect.isEmpty())
        return nullptr;
    return newScriptRectangle(toplevel(), rect.xmin, rect.ymin, rect.xmax - rect.xmin, rect.ymax - rect.ymin);
}

void StageWindow::setFullScreenSourceRect(Nerith::ScriptInstance* rect) {
    SRECT pixels = SRECT::empty();
    if (rect != nullptr) {
        double x = 0, y = 0, width = 0, height = 0;
        scriptRectangleValues(rect, x, y, width, height);
        const SRECT rounded{roundToInt32(x), roundToInt32(x + width), roundToInt32(y),
                            roundToInt32(y + height)};
        if (rounded.xmax >= rounded.xmin && rounded.ymax >= rounded.ymin)
            pixels = rounded;
    }
    toplevel()->playerCore()->player()->setStageRect(pixels);
}

int32_t StageWindow::fullScreenSize(bool width) {
    coreplayer::View* v = view();
    if (v == nullptr)
        return 0;
    int32_t pixelWidth = 0, pixelHeight = 0;
    v->getStageViewPixelSize(&pixelWidth, &pixelHeight);
    const float scale = displayList()->camera().stageScale;
    const int32_t w = int32_t(std::nearbyint(pixelWidth / scale));
    const int32_t h = int32_t(std::nearbyint(pixelHeight / scale));
    switch (v->aspectRatio()) {
        case coreplayer::ViewClient::kAspectAny:
            return width ? w : h;
        case coreplayer::ViewClient::kAspectPortrait:
            return width ? std::min(w, h) : std::max(w, h);
        case coreplayer::ViewClient::kAspectLandscape:
            return width ? std::max(w, h) : std::min(w, h);
        default:
            return 0;
    }
}

}  // namespace PlayerScript

// The Stage's natives of layout, quality, frame rate, background and focus:
// what the display list, the player and the list's view keep for a stage.
#include <cctype>
#include <cmath>
#include <string>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageCamera.h"
#include "display/StageObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/view/View.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorStageNotAccessible = 2070;
constexpr int32_t kErrorNotOnThisPlatform = 3708;
// The view redraws its dirty regions after the layout.
constexpr int32_t kLayoutRedraw = 2;

const PlayerToplevel::EnumEntry kScaleModes[] = {
    {"showAll", int32_t(StageCamera::kShowAll)},
    {"noBorder", int32_t(StageCamera::kNoBorder)},
    {"exactFit", int32_t(StageCamera::kExactFit)},
    {"noScale", int32_t(StageCamera::kNoScale)},
    {nullptr, 0},
};

// Quality codes: the level in bits 0..2, then the auto, best and linear
// flags.
constexpr int32_t kQualityLevelMask = 0x7;
constexpr int32_t kQualityAuto = 0x08;
constexpr int32_t kQualityBest = 0x10;
constexpr int32_t kQualityLinear = 0x20;
struct QualityName {
    const char* name;
    int32_t code;
};
constexpr QualityName kQualities[] = {
    {"LOW", 0x00},        {"MEDIUM", 0x01},    {"HIGH", 0x02},        {"AUTOLOW", 0x08},
    {"AUTOMEDIUM", 0x09}, {"AUTOHIGH", 0x0A},  {"BEST", 0x12},        {"8X8", 0x13},
    {"16X16", 0x14},      {"8X8LINEAR", 0x33}, {"16X16LINEAR", 0x34},
};

constexpr double kSlowestFrameRate = 0.01;
constexpr double kFastestFrameRate = 1000;

}  // namespace

coreplayer::View* StageObject::view() const {
    DisplayList* list = m_displayList;
    return list != nullptr ? list->view() : nullptr;
}

void StageObject::requireOwnerPermissions() {
    SecurityContext* caller = currentSecurityContext();
    ScriptPlayer* root = playerCore()->player()->rootPlayer();
    SecurityContext* owner = root != nullptr ? root->securityContext() : nullptr;
    // Before any content is loaded the stage has no owner to protect.
    if (owner == nullptr || (caller != nullptr && caller->canAccess(owner, 1)))
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->throwPlayerErrorOfClass(
        Nerith::kBuiltinClassSecurityError, kErrorStageNotAccessible,
        {toplevel->errorArg(caller != nullptr ? caller->getUrl() : ""), toplevel->errorArg(owner->getUrl())});
}

bool StageObject::mayReach(const DisplayObject* object) {
    SecurityContext* caller = currentSecurityContext();
    SecurityContext* creator = object->creatorContext();
    return creator == nullptr || (caller != nullptr && caller->canAccess(creator, 1));
}

// ---- Scale mode and alignment ----

Nerith::String* StageObject::get_scaleMode() {
    requireOwnerPermissions();
    const int32_t mode = int32_t(m_displayList->layoutFlags() & StageCamera::kScaleModeMask);
    return PlayerToplevel::of(this)->lookupEnumName(kScaleModes, "scaleMode", mode);
}

void StageObject::set_scaleMode(Nerith::String* mode) {
    requireOwnerPermissions();
    const uint32_t code =
        uint32_t(PlayerToplevel::of(this)->lookupEnumString(kScaleModes, "scaleMode", mode));
    const uint32_t flags = m_displayList->layoutFlags();
    if ((flags & StageCamera::kScaleModeMask) == code)
        return;
    m_displayList->setLayoutFlags((flags & ~StageCamera::kScaleModeMask) | code);
    if (coreplayer::View* v = view())
        v->updateLayout(kLayoutRedraw);
}

Nerith::String* StageObject::get_align() {
    requireOwnerPermissions();
    const uint32_t flags = m_displayList->layoutFlags();
    std::string letters;
    if (flags & StageCamera::kAlignTop)
        letters += 'T';
    if (flags & StageCamera::kAlignBottom)
        letters += 'B';
    if (flags & StageCamera::kAlignLeft)
        letters += 'L';
    if (flags & StageCamera::kAlignRight)
        letters += 'R';
    return playerCore()->newStringUTF8(letters.c_str(), int32_t(letters.size()));
}

void StageObject::set_align(Nerith::String* align) {
    requireOwnerPermissions();
    PlayerToplevel::of(this)->checkNullParameter(align, "align");
    constexpr uint32_t kAlignMask = StageCamera::kAlignLeft | StageCamera::kAlignRight |
                                    StageCamera::kAlignTop | StageCamera::kAlignBottom;
    uint32_t bits = 0;
    const Nerith::UTF8Text text(align);
    for (const char* c = text.c_str(); *c != 0; c++) {
        switch (std::toupper(static_cast<unsigned char>(*c))) {
            case 'L':
                bits |= StageCamera::kAlignLeft;
                break;
            case 'R':
                bits |= StageCamera::kAlignRight;
                break;
            case 'T':
                bits |= StageCamera::kAlignTop;
                break;
            case 'B':
                bits |= StageCamera::kAlignBottom;
                break;
            default:
                break;
        }
    }
    const uint32_t flags = m_displayList->layoutFlags();
    if ((flags & kAlignMask) == bits)
        return;
    m_displayList->setLayoutFlags((flags & ~kAlignMask) | bits);
    if (coreplayer::View* v = view())
        v->updateLayout(kLayoutRedraw);
}

// ---- Quality ----

Nerith::String* StageObject::get_quality() {
    requireOwnerPermissions();
    CorePlayer* player = playerCore()->player();
    static const char* const kLevels[] = {"LOW", "MEDIUM", "HIGH", "8X8", "16X16"};
    const int32_t level = player->quality();
    const char* name = level == 2 && player->bestQuality() ? "BEST"
                       : level >= 0 && level < 5           ? kLevels[level]
                                                           : "HIGH";
    return playerCore()->internCString(name);
}

// Matched ignoring ASCII case; an unknown name changes nothing.
void StageObject::set_quality(Nerith::String* quality) {
    requireOwnerPermissions();
    PlayerToplevel::of(this)->checkNullParameter(quality, "quality");
    std::string name = Nerith::UTF8Text(quality).c_str();
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const QualityName& entry : kQualities) {
        if (name != entry.name)
            continue;
        CorePlayer* player = playerCore()->player();
        player->setQualityLevel(entry.code & kQualityLevelMask);
        player->setAutoQuality((entry.code & kQualityAuto) != 0);
        player->setBestQuality((entry.code & kQualityBest) != 0);
        player->setLinearQuality((entry.code & kQualityLinear) != 0);
        if (coreplayer::View* v = view())
            v->updateLayout(kLayoutRedraw);
        return;
    }
}

// ---- Frame rate ----

double StageObject::get_frameRate() {
    ScriptPlayer* root = playerCore()->player()->rootPlayer();
    return root != nullptr ? root->frameRate() : 0;
}

void StageObject::set_frameRate(double rate) {
    requireOwnerPermissions();
    // NaN would pass both clamps into the rate and its interval.
    if (std::isnan(rate))
        return;
    if (rate <= 0)
        rate = kSlowestFrameRate;
    if (rate >= kFastestFrameRate)
        rate = kFastestFrameRate;
    CorePlayer* player = playerCore()->player();
    ScriptPlayer* root = player->rootPlayer();
    if (root == nullptr)
        return;
    player->stopFrameTimer();
    root->setFrameRate(rate);
    player->restartFrameTimer();
}

// ---- Stage size ----

// Scaled content keeps the content's own size; unscaled content takes the
// view's.
int32_t StageObject::stageSize(bool width) {
    requireOwnerPermissions();
    const uint32_t mode = m_displayList->layoutFlags() & StageCamera::kScaleModeMask;
    ScriptPlayer* root = playerCore()->player()->rootPlayer();
    if (mode != StageCamera::kNoScale && root != nullptr && !root->stageRect().isEmpty()) {
        const SRECT& frame = root->stageRect();
        return width ? (frame.xmax - frame.xmin) / 20 : (frame.ymax - frame.ymin) / 20;
    }
    coreplayer::View* v = view();
    if (v == nullptr)
        return 0;
    SRECT bounds;
    v->getViewBounds(bounds);
    const float scale = m_displayList->camera().stageScale;
    const auto edge = [scale](int32_t value) { return int32_t(std::nearbyint(value / scale)); };
    return width ? edge(bounds.xmax) - edge(bounds.xmin) : edge(bounds.ymax) - edge(bounds.ymin);
}

// The platform's stage size cannot change here: only the resize pass runs.
void StageObject::setStageSize(int32_t value, bool) {
    coreplayer::View* v = view();
    if (value < 1 || (v != nullptr && v->isFullScreen()))
        return;
    requireOwnerPermissions();
    if (v != nullptr)
        v->updateLayout(kLayoutRedraw);
}

// ---- Background ----

uint32_t StageObject::get_color() {
    return uint32_t(m_displayList->backgroundColor());
}

void StageObject::set_color(uint32_t color) {
    requireOwnerPermissions();
    m_displayList->setBackgroundColor(int32_t(color | 0xFF000000u), -1);
}

double StageObject::get_contentsScaleFactor() {
    return m_displayList->camera().stageScale;
}

Nerith::String* StageObject::get_colorCorrectionSupport() {
    return playerCore()->internCString("notSupported");
}

bool StageObject::get_mouseLock() {
    requireOwnerPermissions();
    coreplayer::View* view = m_displayList->view();
    return view != nullptr && view->isMouseLocked();
}

void StageObject::set_mouseLock(bool) {
    requireOwnerPermissions();
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorNotOnThisPlatform);
}

// ---- Focus ----

bool StageObject::get_stageFocusRect() {
    requireOwnerPermissions();
    return m_displayList->showFocusRect();
}

void StageObject::set_stageFocusRect(bool show) {
    requireOwnerPermissions();
    m_displayList->setShowFocusRect(show);
}

Nerith::ScriptInstance* StageObject::get_focus() {
    SObject* node = m_displayList->focusNode();
    DisplayObject* object = node != nullptr ? asDisplayObject(playerCore(), node->scriptObject()) : nullptr;
    if (object == nullptr || object->isNativeViewStageRoot() || !mayReach(object))
        return nullptr;
    return object;
}

bool StageObject::isFocusInaccessible() {
    SObject* node = m_displayList->focusNode();
    if (node == nullptr)
        return false;
    DisplayObject* object = asDisplayObject(playerCore(), node->scriptObject());
    return object != nullptr && !mayReach(object);
}

// The direction matters to tab order only, which starts from the focus.
void StageObject::_assignFocus(Nerith::ScriptInstance* object, Nerith::String*) {
    DisplayObject* target = object != nullptr ? asDisplayObject(playerCore(), object) : nullptr;
    m_displayList->player()->setFocusTarget(m_displayList, target != nullptr ? target->node() : nullptr,
                                            DisplayList::kFocusByRequest, 0);
}

}  // namespace PlayerScript

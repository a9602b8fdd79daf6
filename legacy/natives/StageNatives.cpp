// The legacy Stage class (class 666): scale mode, alignment, size, menu,
// display state and the full-screen source rectangle and size, over the
// calling code's display list and its view. Writes from content that may
// not access the root movie change nothing.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "render/software/Canvas.h"

namespace {

enum StageMethod : intptr_t {
    kStageScaleMode = 1,
    kStageSetScaleMode = 2,
    kStageAlign = 3,
    kStageSetAlign = 4,
    kStageWidth = 5,
    kStageHeight = 7,
    kStageShowMenu = 9,
    kStageSetShowMenu = 10,
    kStageDisplayState = 11,
    kStageSetDisplayState = 12,
    kStageSourceRect = 100,
    kStageSetSourceRect = 101,
    kStageFullScreenWidth = 102,
    kStageFullScreenHeight = 104,
    kStageHardwareRendering = 106,
};

// The view relays out and redraws (and tells of the resize).
constexpr int32_t kStageLayoutReason = 2;

constexpr const char* kScaleModeNames[] = {"showAll", "noBorder", "exactFit", "noScale"};

struct AlignLetter {
    char letter;
    uint32_t bit;
};
// In the order the letters are read back.
constexpr AlignLetter kAlignLetters[] = {
    {'L', StageCamera::kAlignLeft},
    {'T', StageCamera::kAlignTop},
    {'R', StageCamera::kAlignRight},
    {'B', StageCamera::kAlignBottom},
};
constexpr uint32_t kAlignMask =
    StageCamera::kAlignLeft | StageCamera::kAlignRight | StageCamera::kAlignTop | StageCamera::kAlignBottom;

// The methods that write.
bool isStageWrite(intptr_t method) {
    switch (method) {
        case 2:
        case 4:
        case 6:
        case 8:
        case 10:
        case 12:
        case 101:
        case 103:
        case 105:
        case 107:
            return true;
        default:
            return false;
    }
}

bool mayWriteStage(CorePlayer* player) {
    SecurityContext* current = player->currentOverrideContext() != nullptr ? player->currentOverrideContext()
                                                                           : player->currentSecurityContext();
    SecurityContext* root = player->getRootSecurityContext();
    return current != nullptr && root != nullptr && current->canAccess(root, 1);
}

DisplayList* stageList(const NativeCallInfo* call) {
    if (call->timeline != nullptr)
        return call->timeline->displayList();
    SecurityContext* context = call->player->currentSecurityContext();
    ScriptPlayer* content = context != nullptr ? context->getScriptPlayer() : nullptr;
    return content != nullptr ? content->displayList() : nullptr;
}

void relayout(DisplayList* list) {
    if (coreplayer::View* view = list->view())
        view->updateLayout(kStageLayoutReason);
}

void setScaleMode(NativeCallInfo* call, DisplayList* list) {
    if (!hasArguments(call, 1))
        return;
    const std::string text = eightBitText(call->player, call->argv[0]);
    uint32_t mode = StageCamera::kShowAll;
    for (uint32_t code = StageCamera::kNoBorder; code <= StageCamera::kNoScale; code++) {
        if (strcasecmp(text.c_str(), kScaleModeNames[code]) == 0)
            mode = code;
    }
    const uint32_t flags = list->layoutFlags();
    if ((flags & StageCamera::kScaleModeMask) == mode)
        return;
    list->setLayoutFlags((flags & ~StageCamera::kScaleModeMask) | mode);
    relayout(list);
}

std::string alignText(uint32_t flags) {
    std::string letters;
    for (const AlignLetter& entry : kAlignLetters) {
        if ((flags & entry.bit) != 0)
            letters += entry.letter;
    }
    return letters;
}

void setAlign(NativeCallInfo* call, DisplayList* list) {
    if (!hasArguments(call, 1))
        return;
    uint32_t bits = 0;
    for (char c : eightBitText(call->player, call->argv[0])) {
        const char letter = char(toupper(uint8_t(c)));
        for (const AlignLetter& entry : kAlignLetters) {
            if (entry.letter == letter)
                bits |= entry.bit;
        }
    }
    const uint32_t flags = list->layoutFlags();
    if ((flags & kAlignMask) == bits)
        return;
    list->setLayoutFlags((flags & ~kAlignMask) | bits);
    relayout(list);
}

void setShowMenu(NativeCallInfo* call, DisplayList* list) {
    if (!hasArguments(call, 1))
        return;
    const bool show = call->player->atomToBool(call->argv[0]);
    if (show == list->showMenu())
        return;
    list->setShowMenu(show);
    call->player->handleFSCommand("FSCommand:showmenu", show ? "true" : "false");
}

void sourceRect(NativeCallInfo* call) {
    const SRECT& rect = call->player->stageRect();
    if (rect.isEmpty()) {
        call->result.setNull();
        return;
    }
    call->result.setNewObject(call->player);
    ScriptObject* object = call->result.objectValue();
    object->setNumberMember("xMin", rect.xmin);
    object->setNumberMember("xMax", rect.xmax);
    object->setNumberMember("yMin", rect.ymin);
    object->setNumberMember("yMax", rect.ymax);
}

// A rectangle object (x, y, width, height); the empty rectangle when the
// value is no object.
SRECT rectangleOf(CorePlayer* player, ScriptAtom value) {
    ScriptObject* object = player->atomToObject(value);
    if (object == nullptr)
        return SRECT::empty();
    double fields[4] = {};
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; i++) {
        ScriptAtom member;
        if (player->getMemberByName(object, names[i], &member, 0, nullptr) != 1)
            return SRECT::empty();
        fields[i] = player->atomToNumber(member, 0);
        if (!std::isfinite(fields[i]))
            return SRECT::empty();
    }
    const auto clampToInt = [](double v) {
        return int32_t(std::fmax(std::fmin(v, 2147483647.0), -2147483648.0));
    };
    SRECT rect{clampToInt(fields[0]), clampToInt(fields[0] + fields[2]), clampToInt(fields[1]),
               clampToInt(fields[1] + fields[3])};
    if (rect.xmax < rect.xmin || rect.ymax < rect.ymin)
        rect.setEmpty();
    return rect;
}

void fullScreenSize(NativeCallInfo* call, DisplayList* list, bool width) {
    coreplayer::View* view = list->view();
    if (view == nullptr)
        return;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    view->getStageViewPixelSize(&pixelWidth, &pixelHeight);
    const float stageScale = list->camera().stageScale;
    const float scale = stageScale > 0 ? stageScale : 1.0f;
    // Single precision, ties to even (the current rounding mode).
    const int32_t w = int32_t(std::nearbyint(float(pixelWidth) / scale));
    const int32_t h = int32_t(std::nearbyint(float(pixelHeight) / scale));
    int32_t answer;
    switch (view->aspectRatio()) {
        case 0:
            answer = width ? h : w;
            break;
        case 1:
            answer = width ? std::max(w, h) : std::min(w, h);
            break;
        case 2:
            answer = width ? std::min(w, h) : std::max(w, h);
            break;
        default:
            return;
    }
    call->result.setInt(call->player, answer);
}

bool hasGpuCanvas(CorePlayer* player) {
    DisplayList* list = player->displayList();
    coreplayer::View* view = list != nullptr ? list->view() : nullptr;
    Canvas* canvas = view != nullptr ? view->canvas() : nullptr;
    return canvas != nullptr && canvas->gpuBacking() != nullptr;
}

}  // namespace

namespace StageNatives {

void dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    const intptr_t method = call->methodIndex;
    if (isStageWrite(method) && !mayWriteStage(player))
        return;
    DisplayList* list = stageList(call);
    if (list == nullptr)
        return;
    const uint32_t flags = list->layoutFlags();
    switch (method) {
        case kStageScaleMode: {
            const uint32_t mode = flags & StageCamera::kScaleModeMask;
            call->result.setCString(player, mode <= StageCamera::kNoScale ? kScaleModeNames[mode] : "",
                                    contentVersion(call));
            break;
        }
        case kStageSetScaleMode:
            setScaleMode(call, list);
            break;
        case kStageAlign:
            call->result.setCString(player, alignText(flags).c_str(), contentVersion(call));
            break;
        case kStageSetAlign:
            setAlign(call, list);
            break;
        case kStageWidth:
            call->result.setInt(player, list->stageWidth());
            break;
        case kStageHeight:
            call->result.setInt(player, list->stageHeight());
            break;
        case kStageShowMenu:
            call->result.setBool(list->showMenu());
            break;
        case kStageSetShowMenu:
            setShowMenu(call, list);
            break;
        case kStageDisplayState:
            if (coreplayer::View* view = list->view())
                call->result.setCString(player, view->isFullScreen() ? "fullScreen" : "normal",
                                        contentVersion(call));
            break;
        case kStageSetDisplayState:
            // Entering and leaving full screen are empty operations of
            // this platform: the view's state stays as the platform set it.
            break;
        case kStageSourceRect:
            sourceRect(call);
            break;
        case kStageSetSourceRect:
            if (hasArguments(call, 1) && (list->view() == nullptr || !list->view()->isFullScreen()))
                player->setStageRect(rectangleOf(player, call->argv[0]));
            break;
        case kStageFullScreenWidth:
        case kStageFullScreenHeight:
            fullScreenSize(call, list, method == kStageFullScreenWidth);
            break;
        case kStageHardwareRendering:
            call->result.setBool(hasGpuCanvas(player));
            break;
        default:
            break;
    }
}

}  // namespace StageNatives

// The script-visible stage size and the events a new size sends.
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/view/View.h"

namespace {

// Content of API 9 and later keeps its own size unless it asks not to be
// scaled; older content always sees the view's size.
constexpr int32_t kContentSizedApi = 9;

}  // namespace

void DisplayList::updateStageSize() {
    CorePlayer* player = m_player;
    if (player == nullptr)
        return;
    ScriptPlayer* root = player->rootPlayer();
    const bool noScale = (m_layoutFlags & StageCamera::kScaleModeMask) == StageCamera::kNoScale;
    if (player->minApiVersion() >= kContentSizedApi && !noScale && root != nullptr &&
        !root->stageRect().isEmpty()) {
        const SRECT& frame = root->stageRect();
        m_stageWidth = (frame.xmax - frame.xmin) / 20;
        m_stageHeight = (frame.ymax - frame.ymin) / 20;
        followFocusOwner();
        return;
    }
    if (m_view == nullptr)
        return;
    SRECT bounds;
    m_view->getViewBounds(bounds);
    if (bounds.isEmpty())
        return;
    const int32_t width = bounds.xmax - bounds.xmin;
    const int32_t height = bounds.ymax - bounds.ymin;
    const bool unchanged =
        m_stageWidth != 0 && m_stageHeight != 0 && m_stageWidth == width && m_stageHeight == height;
    m_stageWidth = width;
    m_stageHeight = height;
    followFocusOwner();
    if (unchanged || player->isContentResetting())
        return;
    if (auto* core = static_cast<PlayerScript::PlayerAvmCore*>(player->avmCore()))
        core->onStageResize(stageObject());
    player->broadcastLegacyEvent("Stage", "onResize", nullptr, 0, 0, true, this);
}

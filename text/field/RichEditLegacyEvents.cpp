// The events of a legacy (AS1/AS2) text field: its timeline's handler
// calls, queued on the player's action queue as clip events are.
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipActionList.h"
#include "text/field/RichEdit.h"

namespace {

// The handler index of "onChanged" among the clip-event names.
constexpr int32_t kOnChangedHandler = 19;

}  // namespace

void RichEdit::queueLegacyChanged() {
    SObject* node = m_object;
    ScriptThread* timeline = node != nullptr ? node->thread() : nullptr;
    ScriptPlayer* content = timeline != nullptr ? timeline->scriptPlayer() : nullptr;
    // Fields of script content have no handler to call.
    if (content == nullptr || content->isScriptVersion3() || node->hasFlag(SObject::kScriptVersion3))
        return;
    m_player->actionQueue(ClipActionList::kNormalQueue)
        ->queueActions(m_player, nullptr, 0, timeline, kOnChangedHandler, nullptr, nullptr, 0, nullptr);
}

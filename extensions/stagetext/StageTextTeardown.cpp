#include "extensions/stagetext/StageTextTeardown.h"

#include "extensions/stagetext/CTStageText.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"

namespace PlayerScript {

StageTextTeardown::StageTextTeardown(CorePlayer* player, std::unique_ptr<CTStageText> platform)
    : TimerRecord(0, false, player, nullptr, nullptr), m_platform(std::move(platform)) {}

// A timer dropped before it ran (the player's timers cleared) still frees
// the platform side.
StageTextTeardown::~StageTextTeardown() = default;

void StageTextTeardown::schedule(CorePlayer* player, std::unique_ptr<CTStageText> platform) {
    if (player == nullptr || player->intervalMgr() == nullptr)
        return;  // `platform` goes here: no timer pass would ever run
    auto* record = new (player->gc(), kAllocFlags) StageTextTeardown(player, std::move(platform));
    double id = 0;
    player->intervalMgr()->addTimer(record, &id);
}

void StageTextTeardown::fire() {
    m_platform.reset();
    clear();
}

}  // namespace PlayerScript

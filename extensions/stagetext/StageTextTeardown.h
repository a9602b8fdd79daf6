// StageTextTeardown: the one-shot 0 ms player timer that destroys a
// disposed StageText's platform side. Script may dispose a StageText from a
// listener that a control callback is running, with the controller still on
// the stack: the platform side therefore goes on the player's next timer
// pass, never inside the script call.
#pragma once

#include <cstddef>
#include <memory>

#include "player/TimerRecord.h"

class CTStageText;

namespace PlayerScript {

class StageTextTeardown final : public TimerRecord {
public:
    // Takes the platform side and destroys it on the next timer pass; at once
    // when there is no player to run timers.
    static void schedule(CorePlayer* player, std::unique_ptr<CTStageText> platform);
    ~StageTextTeardown() override;

    void fire() override;

private:
    StageTextTeardown(CorePlayer* player, std::unique_ptr<CTStageText> platform);

    // Plain memory, not collected: the collector's finalizer may free it.
    std::unique_ptr<CTStageText> m_platform;
};

}  // namespace PlayerScript

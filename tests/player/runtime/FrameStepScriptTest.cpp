// The frame step with the player's script core: a script error that reaches
// the step ends it, is reported as uncaught, and the next tick steps again.
#include <string>

#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/PlayerScriptHooks.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/player/runtime/RuntimeTestSupport.h"

namespace {

// Hooks whose first "enterFrame" throws a script value; reports go to the
// core's own reporter.
class ThrowingOnceFrameHooks : public PlayerScriptHooks {
public:
    explicit ThrowingOnceFrameHooks(PlayerScript::PlayerAvmCore* core) : m_core(core) {}
    void dispatchEnterFrame(DisplayList*) override {
        if (++calls == 1)
            m_core->throwValue(Nerith::stringValue(m_core->internCString("frame step failure")));
    }
    void executeQueuedActions() override {}
    void reportFrameStepException(Nerith::Exception* exception) override {
        reports++;
        m_core->reportFrameStepException(exception);
    }
    void dispatchSoundComplete(TXgc::RCObject*) override {}

    int calls = 0;
    int reports = 0;

private:
    PlayerScript::PlayerAvmCore* const m_core;
};

class FrameStepScriptTest : public runtime_testing::RuntimeTest {};

TEST_F(FrameStepScriptTest, AScriptErrorEndsTheStepAndIsReported) {
    QORRuntime* runtime = startRuntime();
    CTPlayer* player = runtime->player();
    ThrowingOnceFrameHooks hooks(runtime->avmCore());
    player->setScriptHooks(&hooks);
    player->rootPlayer()->setFrameRate(60);
    player->rootPlayer()->becomePlayable();
    runFor(100);
    player->setScriptHooks(runtime->avmCore());
    EXPECT_EQ(hooks.reports, 1);
    EXPECT_EQ(player->doPlayDepth(), 0);
    // Six refreshes, six frames: the failed step's frame counts, and the
    // steps after it run as usual.
    EXPECT_EQ(hooks.calls, 6);
    EXPECT_EQ(player->framesAdvanced(), 6);
    bool reported = false;
    for (const std::string& line : player->traceLog)
        reported = reported || line.find("frame step failure") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace

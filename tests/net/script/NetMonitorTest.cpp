// NetMonitor's listStreams: a Vector of NetStream holding the live streams
// the calling content may reach, in the order they were made.
#include "content/ScriptPlayer.h"
#include "net/NetMonitor.h"
#include "net/script/NetConnectionObject.h"
#include "player/CorePlayer.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/VectorObject.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;

class NetMonitorTest : public NetScriptTest {
protected:
    static Nerith::TaggedValue connection(PlayerToplevel* toplevel) {
        auto* made = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
        made->setConnected("rtmp");
        return made->toValue();
    }
    static uint32_t lengthOf(PlayerToplevel*, Nerith::TaggedValue vector) {
        return static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(vector))->getLength();
    }
    static Nerith::TaggedValue at(PlayerToplevel*, Nerith::TaggedValue vector, uint32_t index) {
        return static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(vector))->valueAt(index);
    }
};

TEST_F(NetMonitorTest, WithNoStreamTheListIsAnEmptyVectorOfNetStream) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::TaggedValue listed = Nerith::kUndefinedValue;
        const Raised error = raised(core, [&] {
            const Nerith::TaggedValue monitor = make(toplevel, Abc::NetMonitor::kClassId)->toValue();
            listed = call(toplevel, monitor, "listStreams");
        });
        ASSERT_EQ(error.name, "") << error.id << " " << error.message;
        ASSERT_TRUE(Nerith::isObjectValue(listed) && !Nerith::isNull(listed));
        EXPECT_EQ(lengthOf(toplevel, listed), 0u);
        // Its element type refuses what is not a NetStream.
        const Raised refused = raised(core, [&] { call(toplevel, listed, "push", {textValue(core, "a")}); });
        EXPECT_EQ(refused.name, "TypeError");
        EXPECT_EQ(refused.id, 1034) << refused.message;
    });
}

TEST_F(NetMonitorTest, TheListHoldsTheStreamsInTheOrderTheyWereMade) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            const Nerith::TaggedValue nc = connection(toplevel);
            const Nerith::TaggedValue first = make(toplevel, Abc::NetStream::kClassId, {nc})->toValue();
            const Nerith::TaggedValue monitor = make(toplevel, Abc::NetMonitor::kClassId)->toValue();
            const Nerith::TaggedValue second = make(toplevel, Abc::NetStream::kClassId, {nc})->toValue();
            const Nerith::TaggedValue listed = call(toplevel, monitor, "listStreams");
            ASSERT_EQ(lengthOf(toplevel, listed), 2u);
            EXPECT_TRUE(at(toplevel, listed, 0) == first);
            EXPECT_TRUE(at(toplevel, listed, 1) == second);
            // Each call makes a new vector.
            EXPECT_FALSE(call(toplevel, monitor, "listStreams") == listed);
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

TEST_F(NetMonitorTest, StreamsOfContentTheCallerMayNotReachAreLeftOut) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* player = static_cast<CTPlayer*>(core.player());
        ScriptPlayer* other = newContent(*player, newSandboxDomain(*player, kRemote));
        ASSERT_FALSE(toplevel->getCurrentSecurityContext()->canAccess(other->securityContext(), 1));
        const Raised error = raised(core, [&] {
            const Nerith::TaggedValue nc = connection(toplevel);
            const Nerith::TaggedValue mine = make(toplevel, Abc::NetStream::kClassId, {nc})->toValue();
            Nerith::TaggedValue theirs = Nerith::kUndefinedValue;
            Nerith::TaggedValue theirList = Nerith::kUndefinedValue;
            const Nerith::TaggedValue monitor = make(toplevel, Abc::NetMonitor::kClassId)->toValue();
            {
                PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
                    &core, other->domainEnv(), kTestContentLevel, other, other->securityContext());
                Nerith::CallFrameScope scope(&core, context);
                theirs = make(toplevel, Abc::NetStream::kClassId, {nc})->toValue();
                theirList = call(toplevel, monitor, "listStreams");
            }
            const Nerith::TaggedValue myList = call(toplevel, monitor, "listStreams");
            ASSERT_EQ(lengthOf(toplevel, myList), 1u);
            EXPECT_TRUE(at(toplevel, myList, 0) == mine);
            ASSERT_EQ(lengthOf(toplevel, theirList), 1u);
            EXPECT_TRUE(at(toplevel, theirList, 0) == theirs);
            EXPECT_EQ(player->netMonitor()->streamCount(), 2u);
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

}  // namespace
}  // namespace net_script_testing

// The name constants of streams and groups read the texts their engines
// pass (one with a space); the later play transitions exist too.
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class NetConstantsTest : public NetScriptTest {};

TEST_F(NetConstantsTest, EachConstantReadsItsText) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const struct {
            uint32_t classId;
            const char* name;
            const char* text;
        } cases[] = {
            {Abc::NetGroupReceiveMode::kClassId, "EXACT", "exact"},
            {Abc::NetGroupReceiveMode::kClassId, "NEAREST", "nearest"},
            {Abc::NetGroupSendMode::kClassId, "NEXT_INCREASING", "nextIncreasing"},
            {Abc::NetGroupSendMode::kClassId, "NEXT_DECREASING", "nextDecreasing"},
            {Abc::NetGroupSendResult::kClassId, "ERROR", "error"},
            {Abc::NetGroupSendResult::kClassId, "NO_ROUTE", "no route"},
            {Abc::NetGroupSendResult::kClassId, "SENT", "sent"},
            {Abc::NetGroupReplicationStrategy::kClassId, "RAREST_FIRST", "rarestFirst"},
            {Abc::NetGroupReplicationStrategy::kClassId, "LOWEST_FIRST", "lowestFirst"},
            {Abc::NetStreamAppendBytesAction::kClassId, "RESET_BEGIN", "resetBegin"},
            {Abc::NetStreamAppendBytesAction::kClassId, "RESET_SEEK", "resetSeek"},
            {Abc::NetStreamAppendBytesAction::kClassId, "END_SEQUENCE", "endSequence"},
            {Abc::NetStreamPlayTransitions::kClassId, "APPEND", "append"},
            {Abc::NetStreamPlayTransitions::kClassId, "RESET", "reset"},
            {Abc::NetStreamPlayTransitions::kClassId, "SWITCH", "switch"},
            {Abc::NetStreamPlayTransitions::kClassId, "SWAP", "swap"},
            {Abc::NetStreamPlayTransitions::kClassId, "STOP", "stop"},
            {Abc::NetStreamPlayTransitions::kClassId, "RESUME", "resume"},
            {Abc::NetStreamPlayTransitions::kClassId, "APPEND_AND_WAIT", "appendAndWait"},
        };
        for (const auto& c : cases) {
            std::string text;
            const Raised error = raised(core, [&] {
                const Nerith::TaggedValue holder = toplevel->playerClass(c.classId)->toValue();
                text = textOf(core, get(toplevel, holder, c.name));
            });
            EXPECT_EQ(error.name, "") << c.name << " " << error.id << " " << error.message;
            EXPECT_EQ(text, c.text) << c.name;
        }
        // The constructors only make an Object.
        const Raised making = raised(core, [&] { make(toplevel, Abc::NetStreamPlayTransitions::kClassId); });
        EXPECT_EQ(making.name, "") << making.message;
    });
}

}  // namespace
}  // namespace net_script_testing

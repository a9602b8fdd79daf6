// The transfer events that loaders raise, as script code sees them: their
// values, text forms and clones.
#include <string>

#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

using TransferEventsTest = NetScriptTest;

TEST_F(TransferEventsTest, ClonesCarryTheValuesAndShareTheHeaderArray) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* progress =
            make(toplevel, Abc::ProgressEvent::kClassId,
                 {textValue(core, "progress"), Nerith::kFalseValue, Nerith::kFalseValue,
                  core.doubleToValue(3), core.doubleToValue(-0.5)});
        const Nerith::TaggedValue progressCopy = call(toplevel, progress->toValue(), "clone");
        EXPECT_EQ(
            textOf(core, progressCopy),
            "[ProgressEvent type=\"progress\" bubbles=false cancelable=false eventPhase=2 bytesLoaded=3 "
            "bytesTotal=-0.5]");
        Nerith::ScriptInstance* status = make(
            toplevel, Abc::HTTPStatusEvent::kClassId,
            {textValue(core, "httpStatus"), Nerith::kFalseValue, Nerith::kFalseValue, core.intToValue(404)});
        set(toplevel, status->toValue(), "responseURL", textValue(core, "http://h/r"));
        const Nerith::TaggedValue statusCopy = call(toplevel, status->toValue(), "clone");
        EXPECT_EQ(
            textOf(core, statusCopy),
            "[HTTPStatusEvent type=\"httpStatus\" bubbles=false cancelable=false eventPhase=2 status=404 "
            "redirected=false responseURL=\"http://h/r\"]");
        EXPECT_EQ(get(toplevel, statusCopy, "responseHeaders"),
                  get(toplevel, status->toValue(), "responseHeaders"));
        Nerith::ScriptInstance* plain =
            make(toplevel, Abc::HTTPStatusEvent::kClassId, {textValue(core, "x")});
        EXPECT_TRUE(Nerith::isNull(get(toplevel, plain->toValue(), "responseURL")));
        EXPECT_EQ(textOf(core, get(toplevel, plain->toValue(), "status")), "0");
    });
}

}  // namespace
}  // namespace net_script_testing

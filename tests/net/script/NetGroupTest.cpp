// NetGroup's script code: operations as numbered commands, object ranges
// checked before anything is sent, and the constructor's connection checks.
#include <string>

#include "net/script/NetConnectionObject.h"
#include "net/script/NetGroupObject.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;
using PlayerScript::NetGroupObject;

class NetGroupTest : public NetScriptTest {
protected:
    static NetConnectionObject* connection(PlayerToplevel* toplevel, const char* protocol) {
        auto* made = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
        made->setConnected(protocol);
        return made;
    }
    static NetGroupObject* group(PlayerAvmCore& core, PlayerToplevel* toplevel) {
        return static_cast<NetGroupObject*>(
            make(toplevel, Abc::NetGroup::kClassId,
                 {connection(toplevel, "rtmfp")->toValue(), textValue(core, "G:00")}));
    }
};

TEST_F(NetGroupTest, ObjectRangesAreCheckedBeforeAnythingIsSent) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetGroupObject* made = nullptr;
        ASSERT_EQ(raised(core, [&] { made = group(core, toplevel); }).name, "");
        const Nerith::TaggedValue value = made->toValue();
        const Raised sent = raised(core, [&] {
            call(toplevel, value, "addWantObjects",
                 {core.intToValue(0), core.doubleToValue(9007199254740992.0)});
        });
        EXPECT_EQ(sent.name, "") << sent.message;
        ASSERT_EQ(made->commands().count(), 1u);
        EXPECT_EQ(made->commands().codeAt(0), 358u);
        Nerith::ArrayObject* args = made->commands().argumentsAt(0);
        EXPECT_TRUE(args->getIndexedProperty(0) == Nerith::kTrueValue);
        EXPECT_EQ(core.valueToNumber(args->getIndexedProperty(2)), 9007199254740992.0);
        const double refused[][2] = {{-1, 0}, {0, -1}, {9007199254740994.0, 0}, {0, 9007199254740994.0}};
        for (const auto& range : refused) {
            const Raised error = raised(core, [&] {
                call(toplevel, value, "addWantObjects",
                     {core.doubleToValue(range[0]), core.doubleToValue(range[1])});
            });
            EXPECT_EQ(error.name, "RangeError");
            EXPECT_EQ(error.id, 2006);
        }
        EXPECT_EQ(made->commands().count(), 1u) << "nothing sent for a refused range";
    });
}

TEST_F(NetGroupTest, SendsNameTheirModeAndArguments) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            NetGroupObject* made = group(core, toplevel);
            const Nerith::TaggedValue value = made->toValue();
            made->commands().setAnswer(toplevel, 346, textValue(core, "sent"));
            EXPECT_EQ(textOf(core, call(toplevel, value, "sendToAllNeighbors", {textValue(core, "m")})),
                      "sent");
            call(toplevel, value, "sendToNearest", {textValue(core, "m"), textValue(core, "abc")});
            ASSERT_EQ(made->commands().count(), 2u);
            EXPECT_EQ(made->commands().codeAt(0), 346u);
            EXPECT_EQ(textOf(core, made->commands().argumentsAt(0)->getIndexedProperty(1)), "allNeighbors");
            Nerith::ArrayObject* nearest = made->commands().argumentsAt(1);
            EXPECT_EQ(made->commands().codeAt(1), 345u);
            ASSERT_EQ(nearest->getLength(), 4u);
            EXPECT_TRUE(Nerith::isNull(nearest->getIndexedProperty(2)));
            EXPECT_TRUE(Nerith::isNull(nearest->getIndexedProperty(3)));
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
        const Raised server = raised(core, [&] {
            make(toplevel, Abc::NetGroup::kClassId,
                 {connection(toplevel, "rtmp")->toValue(), textValue(core, "G:00")});
        });
        EXPECT_EQ(server.id, 2129);
        EXPECT_NE(server.message.find("G:00"), std::string::npos) << server.message;
        EXPECT_EQ(raised(core,
                         [&] {
                             make(toplevel, Abc::NetGroup::kClassId,
                                  {Nerith::kNullObjectValue, textValue(core, "G:00")});
                         })
                      .id,
                  2007);
    });
}

}  // namespace
}  // namespace net_script_testing

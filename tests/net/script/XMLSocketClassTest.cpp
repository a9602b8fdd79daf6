// XMLSocket as script sees it: over a loopback peer, received bytes become
// "data" events, one per zero-terminated message, and a sent text goes out
// with its zero byte; the private Socket's rules hold. And DataEvent, whose
// data is its text.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/socket/SocketConnection.h"
#include "player/CorePlayer.h"
#include "tests/net/script/LoopbackPeer.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class XMLSocketClassTest : public NetScriptTest {};

TEST_F(XMLSocketClassTest, MessagesEndAtZeroBytesBothWays) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        CorePlayer* player = core.player();
        LoopbackListener listener;
        Nerith::ScriptInstance* socket = make(toplevel, Abc::XMLSocket::kClassId,
                                              {textValue(core, "127.0.0.1"), core.intToValue(listener.port)});
        // The listener is a document's bound parseXML: it keeps the text of
        // the last event it heard.
        Nerith::ScriptInstance* heard =
            make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        call(toplevel, socket->toValue(), "addEventListener",
             {textValue(core, "data"), get(toplevel, heard->toValue(), "parseXML")});
        auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
        ASSERT_TRUE(pollUntil(
            player, [&] { return get(toplevel, socket->toValue(), "connected") == Nerith::kTrueValue; }));
        const int peer = ::accept(listener.descriptor, nullptr, nullptr);
        ASSERT_GE(peer, 0);

        const uint8_t first[] = {0x61, 0x00, 0x62, 0x63, 0x00, 0x64};
        ASSERT_EQ(::send(peer, first, sizeof first, MSG_NOSIGNAL), ssize_t(sizeof first));
        ASSERT_TRUE(pollUntil(player, [&] {
            return lastHeard().find("data=&quot;bc&quot;]") != std::string::npos;
        })) << lastHeard();
        EXPECT_NE(lastHeard().find("type=&quot;data&quot; bubbles=false"), std::string::npos) << lastHeard();
        const uint8_t last[] = {0x00};
        ASSERT_EQ(::send(peer, last, sizeof last, MSG_NOSIGNAL), 1);
        EXPECT_TRUE(pollUntil(player, [&] {
            return lastHeard().find("data=&quot;d&quot;]") != std::string::npos;
        })) << "d waited for its zero byte";

        call(toplevel, socket->toValue(), "send", {textValue(core, "x")});
        uint8_t sent[2] = {};
        ASSERT_EQ(::recv(peer, sent, sizeof sent, MSG_WAITALL), 2);
        EXPECT_EQ(sent[0], 0x78);
        EXPECT_EQ(sent[1], 0x00);
        ::close(peer);
    });
}

TEST_F(XMLSocketClassTest, TheSocketsRulesHold) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* socket = make(toplevel, Abc::XMLSocket::kClassId);
        set(toplevel, socket->toValue(), "timeout", core.intToValue(100));
        EXPECT_EQ(core.valueToNumber(get(toplevel, socket->toValue(), "timeout")), 250);
        EXPECT_EQ(get(toplevel, socket->toValue(), "connected"), Nerith::kFalseValue);
        EXPECT_EQ(raised(core,
                         [&] {
                             call(toplevel, socket->toValue(), "connect",
                                  {textValue(core, "h"), core.intToValue(70000)});
                         })
                      .id,
                  2003);
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, socket->toValue(), "send", {Nerith::kNullObjectValue}); }).id,
            1009);
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, socket->toValue(), "send", {Nerith::kUndefinedValue}); }).id,
            1010);
        EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "send", {textValue(core, "x")}); }).id,
                  2002);
    });
}

TEST_F(XMLSocketClassTest, DataIsTheTextOfTheEvent) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* event =
            make(toplevel, Abc::DataEvent::kClassId,
                 {textValue(core, "data"), Nerith::kFalseValue, Nerith::kFalseValue, textValue(core, "x")});
        EXPECT_EQ(textOf(core, get(toplevel, event->toValue(), "text")), "x");
        set(toplevel, event->toValue(), "data", textValue(core, "y"));
        EXPECT_EQ(textOf(core, get(toplevel, event->toValue(), "text")), "y");
        set(toplevel, event->toValue(), "text", textValue(core, "z"));
        EXPECT_EQ(textOf(core, get(toplevel, event->toValue(), "data")), "z");
        const Nerith::TaggedValue copy = call(toplevel, event->toValue(), "clone");
        EXPECT_EQ(textOf(core, get(toplevel, copy, "data")), "z");
        const std::string printed = textOf(core, call(toplevel, event->toValue(), "toString"));
        EXPECT_EQ(printed.rfind("[DataEvent", 0), 0u) << printed;
        EXPECT_NE(printed.find("data=\"z\""), std::string::npos) << printed;
        Nerith::ClassClosure* dataClass = toplevel->playerClass(Abc::DataEvent::kClassId);
        EXPECT_EQ(textOf(core, get(toplevel, dataClass->toValue(), "UPLOAD_COMPLETE_DATA")),
                  "uploadCompleteData");
    });
}

}  // namespace
}  // namespace net_script_testing

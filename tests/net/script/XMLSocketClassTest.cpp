// XMLSocket as script sees it: bytes its transport announces become "data"
// events, one per zero-terminated message; without a transport Error 2002;
// connecting, sending and closing are not built yet. And DataEvent, whose
// data is its text.
#include <memory>
#include <string>

#include "net/script/XMLSocketObject.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class XMLSocketClassTest : public NetScriptTest {};

TEST_F(XMLSocketClassTest, AnnouncedBytesBecomeDataEventsPerMessage) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* socket = static_cast<PlayerScript::XMLSocketObject*>(make(toplevel, Abc::XMLSocket::kClassId));
        // The listener is a document's bound parseXML: it keeps the text of
        // the last event it heard, and counts the calls in its children.
        Nerith::ScriptInstance* heard = make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        call(toplevel, socket->toValue(), "addEventListener",
             {textValue(core, "data"), get(toplevel, heard->toValue(), "parseXML")});
        auto lastHeard = [&] { return textOf(core, call(toplevel, heard->toValue(), "toString")); };
        EXPECT_EQ(raised(core, [&] { socket->onBytesAvailable(1); }).id, 2002);

        socket->setTransport(std::make_unique<SocketTransport>());
        const uint8_t first[] = {0x61, 0x00, 0x62, 0x63, 0x00, 0x64};
        socket->transport()->receive(first, sizeof first);
        socket->onBytesAvailable(2);
        EXPECT_NE(lastHeard().find("type=&quot;data&quot; bubbles=false"), std::string::npos) << lastHeard();
        EXPECT_NE(lastHeard().find("data=&quot;a&quot;]"), std::string::npos) << lastHeard();
        socket->onBytesAvailable(4);
        EXPECT_NE(lastHeard().find("data=&quot;bc&quot;]"), std::string::npos) << lastHeard();
        const uint8_t last[] = {0x00};
        socket->transport()->receive(last, sizeof last);
        socket->onBytesAvailable(sizeof last);
        EXPECT_NE(lastHeard().find("data=&quot;d&quot;]"), std::string::npos) << "d waited for its zero byte";
        EXPECT_EQ(socket->transport()->available(), 0u);
    });
}

TEST_F(XMLSocketClassTest, ConnectSendAndCloseAreNotBuilt) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* socket = make(toplevel, Abc::XMLSocket::kClassId);
        EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "connect", {textValue(core, "h"), core.intToValue(1)}); }).id, 1001);
        EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "send", {textValue(core, "x")}); }).id, 1001);
        EXPECT_EQ(raised(core, [&] { call(toplevel, socket->toValue(), "close"); }).id, 1001);
        EXPECT_EQ(raised(core, [&] { make(toplevel, Abc::XMLSocket::kClassId, {textValue(core, "h"), core.intToValue(1)}); }).id, 1001);
    });
}

TEST_F(XMLSocketClassTest, DataIsTheTextOfTheEvent) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* event = make(toplevel, Abc::DataEvent::kClassId,
                                             {textValue(core, "data"), Nerith::kFalseValue, Nerith::kFalseValue,
                                              textValue(core, "x")});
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
        EXPECT_EQ(textOf(core, get(toplevel, dataClass->toValue(), "UPLOAD_COMPLETE_DATA")), "uploadCompleteData");
    });
}

}  // namespace
}  // namespace net_script_testing

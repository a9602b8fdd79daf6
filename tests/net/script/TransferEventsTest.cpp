// The transfer events that loaders raise, as script code sees them: their
// values, text forms and clones; the engine's progress events; and the
// "httpResponseStatus" event parsed from a response's header text.
#include <string>

#include "CoreLibraryConstants.h"
#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Toplevel.h"

namespace net_script_testing {
namespace {

namespace TransferLogBlock = NetTests::Loads;
const Nerith::AotAbcDescriptor* const kTransferLogBlocks[] = {&TransferLogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kTransferLogBlockTable{kTransferLogBlocks, 1};

class TransferEventsTest : public NetScriptTest {
protected:
    template <class Body>
    void withLog(Body&& body) {
        withLoadedContent(kApplication, kTransferLogBlockTable, TransferLogBlock::aotAbcDescriptor,
                          [&](CTPlayer&, PlayerAvmCore& core, ContentBlock& loaded) { body(core, loaded); });
    }
    // An EventDispatcher and a log of what it dispatches of `type`.
    struct Heard {
        PlayerScript::EventDispatcherObject* dispatcher;
        Nerith::ScriptInstance* log;
    };
    static Heard listening(PlayerAvmCore& core, ContentBlock& loaded, const char* type) {
        auto* dispatcher = static_cast<PlayerScript::EventDispatcherObject*>(
            make(loaded.toplevel, Abc::EventDispatcher::kClassId));
        Nerith::ScriptInstance* log =
            Nerith::scriptObjectOf(loaded.call(TransferLogBlock::Script_NetLoadTest::Global::Name::newLog));
        call(loaded.toplevel, log->toValue(), "listenFor", {dispatcher->toValue(), textValue(core, type)});
        return {dispatcher, log};
    }
    static uint32_t lengthOf(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue array) {
        return uint32_t(core.valueToNumber(get(toplevel, array, "length")));
    }
    static Nerith::TaggedValue at(PlayerToplevel* toplevel, Nerith::TaggedValue array, uint32_t index) {
        return get(toplevel, array, std::to_string(index).c_str());
    }
    // The headers of an HTTPStatusEvent as "name=value|name=value".
    static std::string headersOf(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue event) {
        const Nerith::TaggedValue headers = get(toplevel, event, "responseHeaders");
        std::string pairs;
        for (uint32_t i = 0; i < lengthOf(core, toplevel, headers); i++) {
            const Nerith::TaggedValue header = at(toplevel, headers, i);
            pairs += (i == 0 ? "" : "|") + textOf(core, get(toplevel, header, "name")) + "=" +
                     textOf(core, get(toplevel, header, "value"));
        }
        return pairs;
    }
    // The private dispatchHttpStatusEvent, as the engine's loaders call it.
    static void dispatchHttpStatus(PlayerAvmCore& core, PlayerScript::EventDispatcherObject* dispatcher,
                                   Nerith::TaggedValue headers) {
        Nerith::PoolObject* pool = core.playerLibraryPool();
        Nerith::PoolNameTable* names =
            pool->nameTable() != nullptr ? pool->nameTable() : pool->buildNameTable();
        Nerith::TaggedValue argv[] = {dispatcher->toValue(), core.intToValue(200), Nerith::kFalseValue,
                                      textValue(core, "http://h/r"), headers};
        dispatcher->toplevel()->callPropertyWithBinding(
            dispatcher->toValue(), &names->at(Abc::EventDispatcher::Instance::Name::dispatchHttpStatusEvent),
            4, argv, dispatcher->dispatchTable());
    }
};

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
        Nerith::ScriptInstance* other =
            make(toplevel, Abc::HTTPStatusEvent::kClassId, {textValue(core, "x")});
        EXPECT_NE(get(toplevel, plain->toValue(), "responseHeaders"),
                  get(toplevel, other->toValue(), "responseHeaders"))
            << "each event gets an Array of its own";
    });
}

// Made with the type alone, each class prints its defaults in its own
// order, and its clone prints the same.
TEST_F(TransferEventsTest, TheNetworkEventsPrintTheirDefaultsAndCloneThem) {
    const struct {
        uint32_t classId;
        const char* printed;
    } cases[] = {
        {Abc::OutputProgressEvent::kClassId,
         "[OutputProgressEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 bytesPending=0 "
         "bytesTotal=0]"},
        {Abc::NetDataEvent::kClassId,
         "[NetDataEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 timestamp=0]"},
        {Abc::NetMonitorEvent::kClassId,
         "[NetMonitorEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 netStream=null]"},
        {Abc::NetFilterEvent::kClassId,
         "[NetTransformEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 header=null data=null]"},
        {Abc::DatagramSocketDataEvent::kClassId,
         "[DatagramSocketDataEvent type=\"t\" bubbles=false cancelable=false srcAddress=\"\" srcPort=0 "
         "dstAddress=\"\" dstPort=0 data=null]"},
        {Abc::ServerSocketConnectEvent::kClassId,
         "[ServerSocketConnectEvent type=\"t\" bubbles=false cancelable=false socket=null]"},
        {Abc::DNSResolverEvent::kClassId,
         "[DNSResolverEvent type=\"t\" bubbles=false cancelable=false host=\"\" resourceRecords=null]"},
        {Abc::LocationChangeEvent::kClassId,
         "[LocationChangeEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 location=null]"},
    };
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const auto& c : cases) {
            Nerith::ScriptInstance* event = make(toplevel, c.classId, {textValue(core, "t")});
            EXPECT_EQ(textOf(core, event->toValue()), c.printed);
            const Nerith::TaggedValue copy = call(toplevel, event->toValue(), "clone");
            EXPECT_EQ(textOf(core, copy), c.printed);
            EXPECT_NE(copy, event->toValue());
        }
    });
}

TEST_F(TransferEventsTest, ValuesAreStoredUncheckedAndObjectsShared) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* bytes =
            toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments();
        Nerith::ScriptInstance* datagram = make(
            toplevel, Abc::DatagramSocketDataEvent::kClassId,
            {textValue(core, "data"), Nerith::kFalseValue, Nerith::kFalseValue, textValue(core, "10.0.0.1"),
             core.intToValue(70000), textValue(core, "10.0.0.2"), core.intToValue(-1)});
        set(toplevel, datagram->toValue(), "data", bytes->toValue());
        const Nerith::TaggedValue copy = call(toplevel, datagram->toValue(), "clone");
        EXPECT_EQ(textOf(core, get(toplevel, copy, "srcPort")), "70000");
        EXPECT_EQ(textOf(core, get(toplevel, copy, "dstAddress")), "10.0.0.2");
        EXPECT_EQ(get(toplevel, copy, "data"), bytes->toValue());

        Nerith::ScriptInstance* filter = make(toplevel, Abc::NetFilterEvent::kClassId,
                                              {textValue(core, "f"), Nerith::kFalseValue, Nerith::kFalseValue,
                                               Nerith::kNullObjectValue, bytes->toValue()});
        EXPECT_EQ(get(toplevel, call(toplevel, filter->toValue(), "clone"), "data"), bytes->toValue());

        Nerith::ScriptInstance* records =
            make(toplevel, Abc::HTTPStatusEvent::kClassId, {textValue(core, "x")});
        const Nerith::TaggedValue list = get(toplevel, records->toValue(), "responseHeaders");
        Nerith::ScriptInstance* lookup = make(toplevel, Abc::DNSResolverEvent::kClassId,
                                              {textValue(core, "lookup"), Nerith::kFalseValue,
                                               Nerith::kFalseValue, textValue(core, "h"), list});
        EXPECT_EQ(get(toplevel, call(toplevel, lookup->toValue(), "clone"), "resourceRecords"), list);

        // A stream the events name is made only on a connection.
        EXPECT_EQ(raised(core, [&] { make(toplevel, Abc::NetStream::kClassId); }).id, 1063);
    });
}

TEST_F(TransferEventsTest, EngineProgressIsOutputProgressOnlyForItsOwnType) {
    withLog([&](PlayerAvmCore& core, ContentBlock& loaded) {
        for (const char* type : {"progress", "outputProgress"}) {
            Heard heard = listening(core, loaded, type);
            PlayerScript::dispatchProgressEvent(heard.dispatcher, core.internStringUTF8(type), false, false,
                                                uint64_t(1) << 40, 7);
            const std::string texts = textOf(core, get(loaded.toplevel, heard.log->toValue(), "texts"));
            EXPECT_EQ(texts,
                      std::string(type) == "progress"
                          ? "[ProgressEvent type=\"progress\" bubbles=false cancelable=false eventPhase=2 "
                            "bytesLoaded=1099511627776 bytesTotal=7]"
                          : "[OutputProgressEvent type=\"outputProgress\" bubbles=false cancelable=false "
                            "eventPhase=2 bytesPending=1099511627776 bytesTotal=7]");
        }
    });
}

TEST_F(TransferEventsTest, ResponseHeaderLinesBecomeHeadersInTheirOrder) {
    const struct {
        const char* text;
        const char* headers;
    } cases[] = {
        {"A:  x \r\nB: y\tz\t\r\nno colon\r\n", "A=x|B=y\tz"},
        {":v\r\nSet-Cookie: a\r\nSet-Cookie: b", "=v|Set-Cookie=a|Set-Cookie=b"},
        {"Blank: \t \t\r\nX:\r\n", "Blank=|X="},
        {"K: a:b \r\n", "K=a:b"},
        {"Line: one\ntwo\r \r\n", "Line=one\ntwo\r"},  // only spaces and tabs are trimmed
        {"", ""},
    };
    withLog([&](PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        for (const auto& c : cases) {
            Heard heard = listening(core, loaded, "httpResponseStatus");
            PlayerScript::dispatchHttpResponseStatus(heard.dispatcher, 302, true,
                                                     core.internStringUTF8("http://h/x"),
                                                     core.internStringUTF8(c.text));
            const Nerith::TaggedValue events = get(toplevel, heard.log->toValue(), "events");
            ASSERT_EQ(lengthOf(core, toplevel, events), 1u) << c.text;
            const Nerith::TaggedValue event = at(toplevel, events, 0);
            EXPECT_EQ(headersOf(core, toplevel, event), c.headers) << c.text;
            EXPECT_EQ(
                textOf(core, event),
                "[HTTPStatusEvent type=\"httpResponseStatus\" bubbles=false cancelable=false eventPhase=2 "
                "status=302 redirected=true responseURL=\"http://h/x\"]");
        }
    });
}

TEST_F(TransferEventsTest, NullHeadersRaise1009BeforeAnyDispatch) {
    withLog([&](PlayerAvmCore& core, ContentBlock& loaded) {
        Heard heard = listening(core, loaded, "httpResponseStatus");
        EXPECT_EQ(
            raised(core, [&] { dispatchHttpStatus(core, heard.dispatcher, Nerith::kNullObjectValue); }).id,
            1009);
        const Nerith::TaggedValue events = get(loaded.toplevel, heard.log->toValue(), "events");
        EXPECT_EQ(lengthOf(core, loaded.toplevel, events), 0u);
    });
}

}  // namespace
}  // namespace net_script_testing

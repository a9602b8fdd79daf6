// NetStream's instance fields and its bound stream engine: a new stream's
// client and peer list, the decoded data messages and when they are dropped,
// and the engine's end with or before the instance.
#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/connection/NetStreamEngineBinding.h"
#include "player/CorePlayer.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetStreamObject;
using Bytes = std::vector<uint8_t>;

// An AMF0 data message: the handler name, then {key: number}.
Bytes dataMessage(const std::string& handler, const std::string& key, uint8_t numberHighByte) {
    Bytes out = {2, 0, uint8_t(handler.size())};
    out.insert(out.end(), handler.begin(), handler.end());
    out.insert(out.end(), {3, 0, uint8_t(key.size())});
    out.insert(out.end(), key.begin(), key.end());
    out.insert(out.end(), {0, numberHighByte, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9});
    return out;
}

class NetStreamObjectTest : public NetScriptTest {
protected:
    // An instance as the engine makes it (the script constructor waits for
    // connections).
    static NetStreamObject* newStream(PlayerToplevel* toplevel) {
        Nerith::ClassClosure* cls = toplevel->playerClass(Abc::NetStream::kClassId);
        return static_cast<NetStreamObject*>(cls->instanceCreator()(cls));
    }
    static NetStreamEngine* bind(PlayerAvmCore& core, NetStreamObject* stream) {
        auto* engine = new NetStreamEngine();
        stream->bindEngine(core.player()->newScriptObject(0), engine);
        return engine;
    }
    static double numberIn(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue object,
                           const char* key) {
        return core.valueToNumber(get(toplevel, object, key));
    }
};

TEST_F(NetStreamObjectTest, ANewStreamHasNoPeersAndIsItsOwnClient) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetStreamObject* stream = newStream(toplevel);
        EXPECT_EQ(numberIn(core, toplevel, get(toplevel, stream->toValue(), "peerStreams"), "length"), 0);
        EXPECT_EQ(get(toplevel, stream->toValue(), "client"), stream->toValue());
        Nerith::ScriptInstance* client = make(toplevel, Abc::URLVariables::kClassId);
        set(toplevel, stream->toValue(), "client", client->toValue());
        EXPECT_EQ(stream->get_client(), client->toValue());
        set(toplevel, stream->toValue(), "client", stream->toValue());
        EXPECT_EQ(stream->get_client(), stream->toValue());
        EXPECT_EQ(raised(core, [&] { stream->set_client(Nerith::kNullObjectValue); }).id, 2004);
        EXPECT_EQ(
            raised(core, [&] { make(toplevel, Abc::NetStream::kClassId, {Nerith::kNullObjectValue}); }).id,
            2007);
    });
}

TEST_F(NetStreamObjectTest, AnXmpMessageAloneResetsBothCaches) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetStreamObject* stream = newStream(toplevel);
        NetStreamEngine* engine = bind(core, stream);
        const Bytes meta = dataMessage("onMetaData", "duration", 0x40);  // 2.0
        const Bytes xmp = dataMessage("onXMPData", "count", 0x41);       // 131072
        engine->storeDataMessage(NetStreamEngine::kMetaData, meta.data(), meta.size());
        engine->storeDataMessage(NetStreamEngine::kXmpData, xmp.data(), xmp.size());
        const Nerith::TaggedValue firstMeta = stream->metaData();
        EXPECT_EQ(numberIn(core, toplevel, firstMeta, "duration"), 2.0);
        EXPECT_EQ(stream->metaData(), firstMeta) << "decoded once while the cache holds it";
        EXPECT_EQ(numberIn(core, toplevel, stream->xmpData(), "count"), 131072);

        const Bytes newXmp = dataMessage("onXMPData", "count", 0x40);
        engine->storeDataMessage(NetStreamEngine::kXmpData, newXmp.data(), newXmp.size());
        const Nerith::TaggedValue secondMeta = stream->metaData();
        EXPECT_NE(secondMeta, firstMeta) << "the metadata cache was dropped too";
        EXPECT_EQ(numberIn(core, toplevel, secondMeta, "duration"), 2.0);
        EXPECT_EQ(numberIn(core, toplevel, stream->xmpData(), "count"), 2.0);
        Nerith::TaggedValue info = Nerith::kUndefinedValue;
        ASSERT_EQ(raised(core, [&] { info = get(toplevel, stream->toValue(), "info"); }).name, "");
        EXPECT_EQ(numberIn(core, toplevel, get(toplevel, info, "metaData"), "duration"), 2.0);
        // Two objects after the name make no metadata object.
        Bytes twoObjects = dataMessage("onMetaData", "duration", 0x40);
        const Bytes second = dataMessage("x", "y", 0x40);
        twoObjects.insert(twoObjects.end(), second.begin() + 4, second.end());
        engine->storeDataMessage(NetStreamEngine::kMetaData, twoObjects.data(), twoObjects.size());
        EXPECT_TRUE(stream->metaData() == Nerith::kUndefinedValue);
        ASSERT_EQ(raised(core, [&] { info = get(toplevel, stream->toValue(), "info"); }).name, "");
        // The record's Object field holds it as null.
        EXPECT_TRUE(Nerith::isNull(get(toplevel, info, "metaData")));
    });
}

TEST_F(NetStreamObjectTest, TheEnginesEndLeavesThePeerEmptyAndTheCachesReset) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        NetStreamObject* stream = newStream(toplevel);
        NetStreamEngine* engine = bind(core, stream);
        const Bytes meta = dataMessage("onMetaData", "duration", 0x40);
        engine->storeDataMessage(NetStreamEngine::kMetaData, meta.data(), meta.size());
        EXPECT_NE(stream->metaData(), Nerith::kNullObjectValue);

        ScriptObject* legacy = stream->legacyPeer();
        destroyNetStreamEngine(legacy, nullptr);
        EXPECT_EQ(stream->engine(), engine) << "null native data: nothing happens";
        AuxiliaryData* record = legacy->auxiliaryData();
        record->nativeDataDestructor()(legacy, record->nativeData());
        EXPECT_EQ(stream->engine(), nullptr);
        EXPECT_EQ(legacy->kind(), 0);
        EXPECT_EQ(legacy->auxiliaryData()->nativeData(), nullptr);
        EXPECT_EQ(legacy->auxiliaryData()->nativeDataDestructor(), nullptr);
        EXPECT_EQ(stream->metaData(), Nerith::kNullObjectValue) << "the engine's end reset the cache";
        EXPECT_EQ(raised(core, [&] { get(toplevel, stream->toValue(), "info"); }).id, 2154);
    });
}

}  // namespace
}  // namespace net_script_testing

// Remote shared objects kept in step with a test connection: what goes out
// (use, change and remove requests, release) and when, and what the
// server's events do to the data and the "sync" event's change list.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "player/CorePlayer.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Bytes = std::vector<uint8_t>;
using Nerith::TaggedValue;
using PlayerScript::SharedObjectClass;
using PlayerScript::SharedObjectObject;

// A connection whose clock the test moves.
class ClockedConnection : public NetConnectionCore {
public:
    using NetConnectionCore::NetConnectionCore;
    double currentTimeMs() const override { return now; }
    double now = 0;
};

// A shared-object message body of type 16: lead byte, "room", version 0,
// flags 0, reserved 0, then the events.
Bytes roomMessage(const Bytes& events, uint8_t lead = 0) {
    Bytes out = {lead, 0, 4, 'r', 'o', 'o', 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

Bytes event(uint8_t type, const Bytes& payload) {
    Bytes out = {type, 0, 0, 0, uint8_t(payload.size())};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A u16 name, then (when given) an AMF3 integer behind marker 17.
Bytes named(const std::string& name, int value = -1) {
    Bytes out = {0, uint8_t(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    if (value >= 0)
        out.insert(out.end(), {17, 4, uint8_t(value)});
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

class RemoteSharedObjectSyncTest : public EventTest {
protected:
    struct Remote {
        EventScene& scene;
        CorePlayer* player;
        SharedObjectObject* so;
        Nerith::ScriptInstance* recorder;
        std::unique_ptr<ClockedConnection> connection;
        ScriptObject* legacyConnection = nullptr;

        // A new test connection to `uri` (the old one closed).
        void newConnection(const char* uri = "rtmp://host/app") {
            connection.reset(new ClockedConnection(player, uri));
            legacyConnection = player->newScriptObject(0);
            legacyConnection->setKind(kObjectKindNetConnection);
            legacyConnection->setNativeData(connection.get());
        }
        TaggedValue operation(int32_t method, std::initializer_list<ScriptAtom> args) {
            std::vector<ScriptAtom> argv(args);
            ScriptAtom result;
            sharedObjectNative(player, method, ScriptAtom::ofObject(so->boundLegacyObject()),
                               int32_t(argv.size()), argv.data(), &result);
            return result.isBoolean() && result.booleanValue() ? Nerith::kTrueValue : Nerith::kFalseValue;
        }
        TaggedValue connect() {
            return operation(kSharedObjectConnect,
                             {ScriptAtom::ofObject(legacyConnection), ScriptAtom::undefined()});
        }
        void setFps(double fps) {
            ScriptAtom value;
            value.setDouble(player, fps);
            operation(kSharedObjectSetFrameRate, {value});
        }
        void setProperty(const char* name, TaggedValue value) {
            const TaggedValue args[2] = {scene.string(name), value};
            Nerith::callPublicMethod(scene.toplevel, so->toValue(), "setProperty", 2, args);
        }
        TaggedValue data(const char* name) {
            return scene.property(Nerith::scriptObjectOf(so->get_data()), name);
        }
        bool receive(const Bytes& body, uint8_t type = kStreamingSharedObjectAmf3) {
            return connection->receiveMessage(type, body.data(), int32_t(body.size()));
        }
        // Every message sent since the last call: its bytes after the
        // header (the events), or "header?" when the header is not room's.
        std::vector<Bytes> sent() {
            std::vector<Bytes> out;
            NetConnectionCore::Message message;
            while (connection->takeSentMessage(message)) {
                const Bytes header = roomMessage({});
                EXPECT_EQ(message.type, kStreamingSharedObjectAmf3);
                EXPECT_TRUE(message.bytes.size() >= header.size() &&
                            std::equal(header.begin(), header.end(), message.bytes.begin()));
                out.emplace_back(message.bytes.begin() + std::min(header.size(), message.bytes.size()),
                                 message.bytes.end());
            }
            return out;
        }
        // The change list of the last "sync" event as "name:code[:old]"
        // entries; empty when none came since the last call.
        std::vector<std::string> syncList() {
            std::vector<std::string> out;
            Nerith::ScriptInstance* last = Nerith::scriptObjectOf(scene.property(recorder, "last"));
            if (last == nullptr)
                return {"(no sync)"};
            Nerith::ScriptInstance* list = Nerith::scriptObjectOf(scene.property(last, "changeList"));
            const uint32_t length = uint32_t(scene.core.valueToNumber(scene.property(list, "length")));
            for (uint32_t i = 0; i < length; i++) {
                Nerith::ScriptInstance* info =
                    Nerith::scriptObjectOf(scene.property(list, std::to_string(i).c_str()));
                std::string entry;
                const TaggedValue name = scene.property(info, "name");
                if (name != Nerith::kUndefinedValue)
                    entry = text(scene.core.valueToString(name)) + ":";
                entry += text(scene.core.valueToString(scene.property(info, "code")));
                const TaggedValue old = scene.property(info, "oldValue");
                if (old != Nerith::kUndefinedValue)
                    entry += ":" + text(scene.core.valueToString(old));
                out.push_back(entry);
            }
            scene.toplevel->setPublicProperty(recorder->toValue(), scene.core.internCString("last"),
                                              Nerith::kNullObjectValue);
            return out;
        }
        // Connected, the use acknowledged.
        void connectAndUse() {
            EXPECT_EQ(connect(), Nerith::kTrueValue);
            EXPECT_EQ(sent(), std::vector<Bytes>{event(1, {})});
            receive(roomMessage(event(11, {})));
            EXPECT_EQ(syncList(), std::vector<std::string>{});
        }
    };

    // body(remote) with "room" of rtmp://host/app made and a test
    // connection ready (not connected).
    template <class Body>
    void withRemote(Body&& body) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PlayerToplevel* toplevel = scene.toplevel;
            auto* cls = static_cast<SharedObjectClass*>(toplevel->playerClass(Abc::SharedObject::kClassId));
            auto* so = static_cast<SharedObjectObject*>(
                cls->getRemote(scene.core.internCString("room"), scene.core.internCString("rtmp://host/app"),
                               Nerith::kFalseValue, false));
            scene.keep(so);
            Nerith::ScriptInstance* recorder = scene.newRecorder("so", scene.newLog());
            scene.listen(so, "sync", scene.method(recorder, "recordAndKeep"));
            Remote remote{scene, scene.core.player(), so, recorder, nullptr};
            remote.newConnection();
            body(remote);
            scene.core.player()->sharedObjects()->destroyAllSharedObjects();
        });
    }
};

TEST_F(RemoteSharedObjectSyncTest, FrameRateZeroSendsOnlyOnReleaseFrameRateOrConnect) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        EXPECT_TRUE(r.sent().empty());
        r.setProperty("a", Nerith::integerValue(1));
        r.connection->now += 1e9;
        r.player->sharedObjects()->processSharedObjects(SharedObjectList::kFrameAdvance);
        EXPECT_TRUE(r.sent().empty()) << "frames never send at frame rate 0";
        // Setting the frame rate sends: a change request of "a" = 1.
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("a", 1))});
        r.receive(roomMessage(event(5, named("a"))));
        EXPECT_EQ(r.syncList(), std::vector<std::string>{"a:success"});

        // A connect releases first: the pending change and the release go
        // out before the new use request.
        r.setProperty("b", Nerith::integerValue(2));
        r.connect();
        EXPECT_EQ(r.sent(), (std::vector<Bytes>{event(3, named("b", 2)), event(2, {}), event(1, {})}));
        r.receive(roomMessage(event(11, {})));
        r.syncList();
        // "b" was never acknowledged: it is pending again.
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("b", 2))});
        r.receive(roomMessage(event(5, named("b"))));
        EXPECT_EQ(r.syncList(), std::vector<std::string>{"b:success"});

        // Release (close) sends what is pending, then the release.
        r.setProperty("c", Nerith::integerValue(3));
        r.operation(kSharedObjectClose, {});
        EXPECT_EQ(r.sent(), (std::vector<Bytes>{event(3, named("c", 3)), event(2, {})}));
    });
}

TEST_F(RemoteSharedObjectSyncTest, PacedChangesWaitForTheIntervalAndTheAcknowledgement) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(10);
        r.setProperty("a", Nerith::integerValue(1));
        r.connection->now = 50;
        r.player->sharedObjects()->processSharedObjects(SharedObjectList::kFrameAdvance);
        EXPECT_TRUE(r.sent().empty()) << "100 ms have not passed";
        r.connection->now = 100;
        r.player->sharedObjects()->processSharedObjects(SharedObjectList::kFrameAdvance);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("a", 1))});
        // Changed again while in flight: nothing more until acknowledged.
        r.setProperty("a", Nerith::integerValue(4));
        r.connection->now = 300;
        r.player->sharedObjects()->processSharedObjects(SharedObjectList::kFrameAdvance);
        EXPECT_TRUE(r.sent().empty());
        // The success leaves "a" changed (no entry, so no "sync"), and it
        // goes out next.
        r.receive(roomMessage(event(5, named("a"))));
        EXPECT_EQ(r.syncList(), std::vector<std::string>{"(no sync)"});
        r.connection->now = 400;
        r.player->sharedObjects()->processSharedObjects(SharedObjectList::kFrameAdvance);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("a", 4))});
    });
}

TEST_F(RemoteSharedObjectSyncTest, AChangeOverAnUnsentLocalChangeIsRejected) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        r.receive(roomMessage(event(4, named("other", 7))));
        EXPECT_EQ(r.syncList(), std::vector<std::string>{"other:change"});
        r.setProperty("score", Nerith::integerValue(5));
        r.receive(roomMessage(concat({event(4, named("score", 9)), event(4, named("other", 8))})));
        EXPECT_EQ(r.syncList(), (std::vector<std::string>{"score:reject:5", "other:change:7"}));
        EXPECT_EQ(r.scene.core.valueToNumber(r.data("score")), 9);
        // The server's value replaced the local change: nothing is pending.
        r.setFps(0);
        EXPECT_TRUE(r.sent().empty());
    });
}

TEST_F(RemoteSharedObjectSyncTest, ASuccessOverALocallyRemovedPropertyDeletesIt) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        r.receive(roomMessage(event(4, named("gone", 1))));
        r.syncList();
        r.setProperty("gone", Nerith::kNullObjectValue);
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(10, named("gone"))});
        r.receive(roomMessage(event(5, named("gone"))));
        EXPECT_EQ(r.syncList(), std::vector<std::string>{"gone:success"});
        Nerith::ScriptInstance* data = Nerith::scriptObjectOf(r.so->get_data());
        EXPECT_FALSE(data->hasNamedProperty(r.scene.string("gone")));
    });
}

TEST_F(RemoteSharedObjectSyncTest, ALostConnectionReturnsUnacknowledgedChanges) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        r.setProperty("x", Nerith::integerValue(6));
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("x", 6))});
        r.connection->close();
        r.newConnection();
        r.connectAndUse();
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("x", 6))});
    });
}

TEST_F(RemoteSharedObjectSyncTest, MessagesThatAreNotForTheObjectAreIgnored) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        const Bytes change = event(4, named("n", 1));
        const struct {
            const char* what;
            Bytes body;
            uint8_t type;
        } ignored[] = {
            {"an AMF3 lead byte other than 0", roomMessage(change, 1), kStreamingSharedObjectAmf3},
            {"the same on type 15", roomMessage(change, 1), kStreamingSharedObjectAmf3Legacy},
            {"another object's name",
             concat({Bytes{0, 0, 4, 'h', 'a', 'l', 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, change}),
             kStreamingSharedObjectAmf3},
            {"server persistence the object lacks",
             concat({Bytes{0, 0, 4, 'r', 'o', 'o', 'm', 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}, change}),
             kStreamingSharedObjectAmf3},
            {"a cut header", Bytes{0, 0, 4, 'r', 'o'}, kStreamingSharedObjectAmf3},
            // A call, a stream's data, a control: refused unread.
            {"a type the connection does not take", roomMessage(change), 20},
            {"type 0", roomMessage(change), 0},
        };
        for (const auto& c : ignored) {
            const bool sharedObjectType = c.type == kStreamingSharedObjectAmf3 ||
                                          c.type == kStreamingSharedObjectAmf3Legacy ||
                                          c.type == kStreamingSharedObjectAmf0;
            EXPECT_EQ(r.receive(c.body, c.type), sharedObjectType) << c.what;
            EXPECT_EQ(r.syncList(), std::vector<std::string>{"(no sync)"}) << c.what;
            EXPECT_EQ(r.data("n"), Nerith::kUndefinedValue) << c.what;
        }
        r.receive(roomMessage(change, 0));
        EXPECT_EQ(r.syncList(), std::vector<std::string>{"n:change"});
    });
}

TEST_F(RemoteSharedObjectSyncTest, SendMessagesCallTheClientButNotTheObjectsOwnNames) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        // Without a client the object itself is called, but never by its
        // own names: "close" leaves it open.
        r.receive(roomMessage(event(6, {2, 0, 5, 'c', 'l', 'o', 's', 'e'})));
        ASSERT_NE(r.so->engineObject(), nullptr);
        EXPECT_EQ(r.so->engineObject()->closeRequested, 0);
        Nerith::ScriptInstance* log = r.scene.newLog();
        r.so->set_client(log->toValue());
        r.receive(roomMessage(event(6, {2, 0, 4, 'p', 'u', 's', 'h', 17, 4, 5, 17, 4, 6})));
        EXPECT_EQ(r.scene.core.valueToNumber(r.scene.property(log, "length")), 2);
        EXPECT_EQ(r.scene.core.valueToNumber(r.scene.property(log, "1")), 6);
        // More values than a call usually carries all arrive.
        r.receive(roomMessage(event(6, {2, 0, 4, 'p', 'u', 's', 'h', 17, 4, 7, 17, 4, 8, 17, 4, 9})));
        EXPECT_EQ(r.scene.core.valueToNumber(r.scene.property(log, "length")), 5);
        EXPECT_EQ(r.scene.core.valueToNumber(r.scene.property(log, "4")), 9);

        // send(): the handler name in AMF0, the arguments in AMF3, at once.
        const TaggedValue args[2] = {r.scene.string("hello"), Nerith::integerValue(1)};
        Nerith::callPublicMethod(r.scene.toplevel, r.so->toValue(), "send", 2, args);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(6, {2, 0, 5, 'h', 'e', 'l', 'l', 'o', 17, 4, 1})});
    });
}

TEST_F(RemoteSharedObjectSyncTest, AnAmf0ConnectionCarriesType19AndFixesTheEncoding) {
    withRemote([](Remote& r) {
        EXPECT_EQ(r.so->get_objectEncoding(), 3u);
        r.connection->setObjectEncoding(0);
        r.connect();
        NetConnectionCore::Message use;
        ASSERT_TRUE(r.connection->takeSentMessage(use));
        EXPECT_EQ(use.type, kStreamingSharedObjectAmf0);
        const Bytes header = roomMessage({});
        EXPECT_EQ(use.bytes, concat({Bytes(header.begin() + 1, header.end()), event(1, {})}));
        EXPECT_EQ(r.so->get_objectEncoding(), 0u);
        EXPECT_EQ(raised(r.scene.core, [&] { r.so->set_objectEncoding(3); }).id, 1074);
        // AMF3 messages are dropped on an AMF0 connection.
        r.receive(roomMessage(event(11, {})));
        EXPECT_EQ(r.syncList(), std::vector<std::string>{"(no sync)"});
        r.receive(concat({Bytes(header.begin() + 1, header.end()), event(11, {})}),
                  kStreamingSharedObjectAmf0);
        EXPECT_EQ(r.syncList(), std::vector<std::string>{});
    });
}

TEST_F(RemoteSharedObjectSyncTest, AnotherUriIsAMismatchThatGoesToTheConnection) {
    withRemote([](Remote& r) {
        r.newConnection("rtmp://host/elsewhere");
        EXPECT_EQ(r.connect(), Nerith::kFalseValue);
        EXPECT_TRUE(r.sent().empty());
        ASSERT_EQ(r.connection->forwardedStatuses().size(), 1u);
        EXPECT_EQ(r.connection->forwardedStatuses()[0].first, "SharedObject.UriMismatch");
        EXPECT_EQ(r.connection->forwardedStatuses()[0].second, "error");
    });
}

}  // namespace
}  // namespace player_script_testing

// Legacy script's remote shared objects, through the legacy SharedObject
// class's table functions: what goes out on a test connection (use, change
// and remove requests, send, release) and what the server's events do to
// the legacy data tree and the "onSync" list.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "tests/storage/sharedobject/SharedObjectTestSupport.h"

using legacy_testing::memberValue;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using natives_testing::callNative;

namespace legacy_remote_testing {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kSharedObjectClass = 2106;

// A connection whose clock the test moves.
class ClockedConnection : public NetConnectionCore {
public:
    using NetConnectionCore::NetConnectionCore;
    double currentTimeMs() const override { return now; }
    double now = 0;
};

// The header of a type-19 message for "room" (no lead byte), then the
// events.
Bytes roomMessage(const Bytes& events, const std::string& name = "room") {
    Bytes out = {0, uint8_t(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), 12, 0);
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

Bytes event(uint8_t type, const Bytes& payload) {
    Bytes out = {type, 0, 0, 0, uint8_t(payload.size())};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes text(const std::string& value) {
    Bytes out = {0, uint8_t(value.size())};
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

// AMF0: a number (marker 0) and a string (marker 2).
Bytes amfNumber(double value) {
    uint64_t bits;
    static_assert(sizeof bits == sizeof value);
    memcpy(&bits, &value, sizeof bits);
    Bytes out = {0};
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(uint8_t(bits >> shift));
    return out;
}

Bytes amfString(const std::string& value) {
    Bytes out = {2};
    const Bytes body = text(value);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A u16 name, then (when given) its AMF0 number.
Bytes named(const std::string& name, const Bytes& value = {}) {
    Bytes out = text(name);
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::string textOfAtom(CorePlayer* player, ScriptAtom value) {
    return legacy_testing::takeText(player->atomToCString(value));
}

// What the legacy handlers heard: "onSync" lists as "name:code[:old]"
// entries, calls of "greet" with their arguments.
std::vector<std::vector<std::string>> g_heard;

void recordSync(NativeCallInfo* call) {
    ScriptObject* list = call->argument(0).objectValue();
    std::vector<std::string> entries;
    for (int32_t i = 0; list != nullptr && i < list->getArrayLength(); i++) {
        ScriptAtom element;
        list->getElement(i, &element);
        ScriptObject* info = element.objectValue();
        std::string entry;
        const ScriptAtom name = memberValue(info, *call->player, "name");
        if (!name.isUndefined())
            entry = textOfAtom(call->player, name) + ":";
        entry += textOfAtom(call->player, memberValue(info, *call->player, "code"));
        ScriptMember* old = info->findMemberByName("oldValue");
        if (old != nullptr)
            entry += ":" + textOfAtom(call->player, old->value.atom());
        entries.push_back(entry);
    }
    g_heard.push_back(entries);
}

void recordCall(NativeCallInfo* call) {
    std::vector<std::string> arguments = {"greet"};
    for (int32_t i = 0; i < call->argc; i++)
        arguments.push_back(textOfAtom(call->player, call->argv[i]));
    g_heard.push_back(arguments);
}

class LegacyRemoteSharedObjectTest : public shared_object_testing::SharedObjectTest {
protected:
    struct Remote {
        CorePlayer& player;
        ScriptObject* legacy;
        PlayerSharedObject* object;
        std::unique_ptr<ClockedConnection> connection;
        ScriptObject* legacyConnection = nullptr;

        void newConnection() {
            connection.reset(new ClockedConnection(&player, "rtmp://host/app"));
            legacyConnection = legacy_testing::newKeptObject(player);
            legacyConnection->setKind(kObjectKindNetConnection);
            legacyConnection->setNativeData(connection.get());
        }
        ScriptAtom call(int32_t method, std::initializer_list<ScriptAtom> arguments) {
            return callNative(player, kSharedObjectClass, method, legacy, arguments);
        }
        void connect(ScriptAtom parameters = ScriptAtom::undefined()) {
            EXPECT_TRUE(call(kSharedObjectConnect, {ScriptAtom::ofObject(legacyConnection), parameters})
                            .booleanValue());
        }
        void connectAndUse() {
            connect();
            EXPECT_EQ(sent(), std::vector<Bytes>{event(1, {})});
            receive(roomMessage(event(11, {})));
            EXPECT_EQ(heard(), std::vector<std::vector<std::string>>{{}});
        }
        void setFps(double fps) { call(kSharedObjectSetFrameRate, {numberOf(player, fps)}); }
        void set(const char* name, ScriptAtom value) { setData(player, object, name, value); }
        ScriptAtom data(const char* name) { return memberValue(object->dataObject(), player, name); }
        void receive(const Bytes& body) {
            EXPECT_TRUE(
                connection->receiveMessage(kStreamingSharedObjectAmf0, body.data(), int32_t(body.size())));
        }
        // The events of every message sent since the last call (each
        // message's header checked: type 19 for "room").
        std::vector<Bytes> sent() {
            std::vector<Bytes> out;
            NetConnectionCore::Message message;
            const Bytes header = roomMessage({});
            while (connection->takeSentMessage(message)) {
                EXPECT_EQ(message.type, kStreamingSharedObjectAmf0);
                EXPECT_TRUE(message.bytes.size() >= header.size() &&
                            std::equal(header.begin(), header.end(), message.bytes.begin()));
                out.emplace_back(message.bytes.begin() + std::min(header.size(), message.bytes.size()),
                                 message.bytes.end());
            }
            return out;
        }
        std::vector<std::vector<std::string>> heard() {
            std::vector<std::vector<std::string>> out;
            out.swap(g_heard);
            return out;
        }
    };

    // body(remote) with legacy "room" of rtmp://host/app made through the
    // table (with "onSync" and "greet" handlers) and a test connection
    // ready (not connected).
    template <class Body>
    void withRemote(Body&& body) {
        g_heard.clear();
        withStore("app:/Game.swf", [&](CorePlayer& player) {
            ScriptObject* legacy = legacy_testing::newKeptObject(player);
            const ScriptAtom made =
                callNative(player, kSharedObjectClass, kSharedObjectCreateRemoteLegacy, nullptr,
                           {ScriptAtom::ofObject(legacy), stringOf(player, "room"),
                            stringOf(player, "rtmp://host/app"), ScriptAtom::boolean(false)});
            ASSERT_TRUE(made.isBoolean() && made.booleanValue());
            for (const auto& [name, function] : {std::pair{"onSync", &recordSync}, {"greet", &recordCall}}) {
                ScriptObject* handler = player.newScriptObject(0);
                handler->setNativeFunction(function);
                legacy->setMemberByName(name, ScriptAtom::ofObject(handler), 0);
            }
            auto* object = static_cast<PlayerSharedObject*>(legacy->auxiliaryData()->nativeData());
            Remote remote{player, legacy, object, nullptr};
            remote.newConnection();
            body(remote);
            player.sharedObjects()->destroyAllSharedObjects();
        });
    }
};

TEST_F(LegacyRemoteSharedObjectTest, TheTableFindsTheObjectAndTheUseCarriesTheParameters) {
    withRemote([](Remote& r) {
        const ScriptAtom found = callNative(
            r.player, kSharedObjectClass, kSharedObjectFindRemote, nullptr,
            {stringOf(r.player, "room"), stringOf(r.player, "rtmp://host/app"), ScriptAtom::boolean(false)});
        EXPECT_EQ(found.objectValue(), r.legacy);
        r.connect(stringOf(r.player, "seat=2"));
        NetConnectionCore::Message use;
        ASSERT_TRUE(r.connection->takeSentMessage(use));
        EXPECT_EQ(use.bytes, roomMessage(event(1, {}), "room?seat=2"));
    });
}

TEST_F(LegacyRemoteSharedObjectTest, FrameRateZeroSendsOnlyOnReleaseFrameRateOrConnect) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        r.set("a", numberOf(r.player, 1));
        r.connection->now += 1e9;
        r.player.sharedObjects()->processSharedObjects(SharedObjectList::kFrameAdvance);
        EXPECT_TRUE(r.sent().empty()) << "frames never send at frame rate 0";
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("a", amfNumber(1)))});
        r.receive(roomMessage(event(5, named("a"))));
        EXPECT_EQ(r.heard(), (std::vector<std::vector<std::string>>{{"a:success"}}));

        // A connect releases first; "b" was never acknowledged, so it is
        // pending again after the new use.
        r.set("b", stringOf(r.player, "x"));
        r.connect();
        EXPECT_EQ(r.sent(),
                  (std::vector<Bytes>{event(3, named("b", amfString("x"))), event(2, {}), event(1, {})}));
        r.receive(roomMessage(event(11, {})));
        r.heard();
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("b", amfString("x")))});

        // Release (close) sends what is pending, then the release.
        r.receive(roomMessage(event(5, named("b"))));
        r.set("c", numberOf(r.player, 3));
        r.call(kSharedObjectClose, {});
        EXPECT_EQ(r.sent(), (std::vector<Bytes>{event(3, named("c", amfNumber(3))), event(2, {})}));
    });
}

TEST_F(LegacyRemoteSharedObjectTest, AChangeOverAnUnsentLocalChangeIsRejectedAndOverwrites) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        r.receive(roomMessage(event(4, named("other", amfNumber(7)))));
        EXPECT_EQ(r.heard(), (std::vector<std::vector<std::string>>{{"other:change"}}));
        r.set("score", numberOf(r.player, 5));
        r.receive(roomMessage(
            concat({event(4, named("score", amfNumber(9))), event(4, named("other", amfNumber(8)))})));
        EXPECT_EQ(r.heard(), (std::vector<std::vector<std::string>>{{"score:reject:5", "other:change:7"}}));
        EXPECT_EQ(r.data("score").getNumber(), 9);
        r.setFps(0);
        EXPECT_TRUE(r.sent().empty()) << "the server's value replaced the local change";
    });
}

TEST_F(LegacyRemoteSharedObjectTest, SuccessDeletesALocalRemovalAndKeepsAChangeMadeInFlight) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        r.receive(roomMessage(event(4, named("gone", amfNumber(1)))));
        r.heard();
        r.set("gone", ScriptAtom::null());
        r.set("kept", numberOf(r.player, 1));
        r.setFps(0);
        EXPECT_EQ(
            r.sent(),
            (std::vector<Bytes>{concat({event(10, named("gone")), event(3, named("kept", amfNumber(1)))})}));
        r.set("kept", numberOf(r.player, 2));
        r.receive(roomMessage(event(5, concat({named("gone"), named("kept")}))));
        EXPECT_EQ(r.heard(), (std::vector<std::vector<std::string>>{{"gone:success"}}));
        EXPECT_EQ(r.object->dataObject()->findMemberByName("gone"), nullptr);
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("kept", amfNumber(2)))});
    });
}

TEST_F(LegacyRemoteSharedObjectTest, APlainDeleteStaysHiddenUntilTheServerTakesTheRemoval) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        r.receive(roomMessage(event(4, named("gone", amfNumber(1)))));
        r.heard();
        ScriptObject* data = r.object->dataObject();
        EXPECT_EQ(data->deleteMember(legacy_testing::nameOf(r.player, "gone")), 1);
        ScriptMember* hidden = data->findMemberByName("gone");
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(hidden->value.atom().isUndefined());
        EXPECT_NE(hidden->getFlags() & kMemberDontEnum, 0u);
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(10, named("gone"))});
        r.receive(roomMessage(event(5, named("gone"))));
        EXPECT_EQ(r.heard(), (std::vector<std::vector<std::string>>{{"gone:success"}}));
        EXPECT_EQ(data->findMemberByName("gone"), nullptr);
    });
}

TEST_F(LegacyRemoteSharedObjectTest, SendGoesOutAtOnceAndIncomingCallsSpareTheObjectsOwnNames) {
    withRemote([](Remote& r) {
        r.call(kSharedObjectSend, {stringOf(r.player, "greet"), numberOf(r.player, 1)});
        EXPECT_TRUE(r.sent().empty()) << "nothing without a connection";
        r.connectAndUse();
        r.call(kSharedObjectSend, {stringOf(r.player, "greet"), numberOf(r.player, 1)});
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(6, concat({amfString("greet"), amfNumber(1)}))});

        r.receive(roomMessage(concat({event(6, concat({amfString("greet"), amfString("hi"), amfNumber(2)})),
                                      event(6, amfString("close"))})));
        EXPECT_EQ(r.heard(), (std::vector<std::vector<std::string>>{{"greet", "hi", "2"}}));
        EXPECT_NE(r.object->connection, nullptr) << "a server may not close the object";
    });
}

TEST_F(LegacyRemoteSharedObjectTest, ClearAndALostConnectionReturnTheDataToTheServersWord) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        r.setFps(0);
        r.set("x", numberOf(r.player, 6));
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("x", amfNumber(6)))});
        r.connection->close();
        r.newConnection();
        r.connectAndUse();
        r.setFps(0);
        EXPECT_EQ(r.sent(), std::vector<Bytes>{event(3, named("x", amfNumber(6)))});

        r.receive(roomMessage(event(8, {})));
        EXPECT_EQ(r.heard(), (std::vector<std::vector<std::string>>{{"clear"}}));
        EXPECT_TRUE(r.data("x").isUndefined());
    });
}

TEST_F(LegacyRemoteSharedObjectTest, AHandlerClosingTheObjectWaitsForTheNextFrame) {
    withRemote([](Remote& r) {
        r.connectAndUse();
        // onSync closes the object: it stays usable to the end of the
        // message and goes at the next frame.
        ScriptObject* closer = r.player.newScriptObject(0);
        closer->setNativeFunction([](NativeCallInfo* call) {
            sharedObjectNative(call->player, kSharedObjectClose, call->thisAtom, 0, nullptr, &call->result);
        });
        r.legacy->setMemberByName("onSync", ScriptAtom::ofObject(closer), 0);
        r.receive(roomMessage(concat({event(4, named("a", amfNumber(1))), event(5, {})})));
        EXPECT_EQ(r.object->closeRequested, 1);
        r.player.sharedObjects()->processSharedObjects(SharedObjectList::kFrameAdvance);
        EXPECT_EQ(r.legacy->auxiliaryData()->nativeData(), nullptr);
    });
}

}  // namespace legacy_remote_testing

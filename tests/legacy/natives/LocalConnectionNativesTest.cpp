// The legacy LocalConnection through its dispatcher (class 2200): the names
// a connect registers, the sends it refuses or queues, the status a send to
// nobody reports, and the sender checks of the receiving side.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/natives/LocalConnectionNatives.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContextTable.h"
#include "net/local/LocalConnectionManager.h"
#include "net/url/UrlResolution.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using LocalConnectionNativesTest = NativeTest;

std::vector<std::string> g_heard;

void recordHit(NativeCallInfo* call) {
    std::string heard = "hit";
    for (int32_t index = 0; index < call->argc; index++)
        heard += " " + legacy_testing::textOf(call->argv[index]);
    g_heard.push_back(heard);
}
void recordStatus(NativeCallInfo* call) {
    ScriptObject* info = call->argc >= 1 ? call->player->atomToObject(call->argv[0]) : nullptr;
    g_heard.push_back("status " + (info != nullptr ? legacy_testing::textOf(legacy_testing::memberValue(
                                                         info, *call->player, "level"))
                                                   : std::string("<none>")));
}
void allowEverything(NativeCallInfo* call) {
    call->result = ScriptAtom::boolean(true);
}

void give(CorePlayer& player, ScriptObject* object, const char* name, NativeFunction native) {
    ScriptAtom function, prototype;
    player.makeNativeClass(native, 0, &function, &prototype);
    object->setMemberByName(name, function, 0);
}

// A LocalConnection of content from `url` that hears "hit" and "onStatus".
ScriptObject* newConnection(CorePlayer& player, const char* url, int32_t swfVersion = 10) {
    ScriptObject* object = legacy_testing::newKeptObject(player);
    legacy_testing::callNative(player, &LocalConnectionNatives::dispatch, 6, ScriptAtom::ofObject(object), {},
                               true);
    UrlResolution movie;
    EXPECT_TRUE(movie.set(url));
    object->setSecurityContext(player.securityContexts().getContext(
        player.gc(), movie, swfVersion, true, SecurityContextTable::kDefaultHint, nullptr));
    give(player, object, "hit", &recordHit);
    give(player, object, "onStatus", &recordStatus);
    return object;
}

ScriptAtom call(CorePlayer& player, ScriptObject* object, intptr_t method,
                std::initializer_list<ScriptAtom> args) {
    return legacy_testing::callNative(player, &LocalConnectionNatives::dispatch, method,
                                      ScriptAtom::ofObject(object), args)
        .result;
}

std::vector<std::string> listenerNames(CorePlayer& player) {
    std::vector<std::string> names;
    if (LocalConnectionManager* manager = localConnectionManagerOf(&player, false)) {
        for (const char* name : manager->memory().listListeners(nullptr, nullptr))
            names.emplace_back(name);
    }
    return names;
}

// AMF0 values of a message as another player would write it.
std::string amfString(const std::string& text) {
    return std::string(1, '\x02') + char(text.size() >> 8) + char(text.size() & 0xFF) + text;
}
std::string amfBoolean(bool value) {
    return std::string(1, '\x01') + char(value ? 1 : 0);
}
std::string amfNumber(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out(1, '\x00');
    for (int shift = 56; shift >= 0; shift -= 8)
        out += char((bits >> shift) & 0xFF);
    return out;
}
// A version 8 header from remote content of `domain`, calling "hit".
std::string version8Message(const std::string& target, const std::string& domain) {
    return amfString(target) + amfString(domain) + amfBoolean(true) + amfBoolean(false) + amfNumber(0) +
           amfNumber(10) + amfString("hit") + amfString("v8 " + domain);
}
std::string version6Message(const std::string& target, const std::string& domain) {
    return amfString(target) + amfString(domain) + amfString("hit") + amfString("v6 " + domain);
}

// Posts the message into the mailbox and polls once.
void deliver(CorePlayer& player, const std::string& message) {
    LocalConnectionManager* manager = localConnectionManagerOf(&player, false);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->memory().postMessage(reinterpret_cast<const uint8_t*>(message.data()),
                                            int32_t(message.size()), 8, 3, 0),
              LocalConnectionMemory::kPosted);
    pollLocalConnections(&player);
}

TEST_F(LocalConnectionNativesTest, ConnectRegistersTheFullNameOnce) {
    withNatives(10, [](CorePlayer& player) {
        ScriptObject* first = newConnection(player, "http://a.b.c/movie.swf");
        EXPECT_EQ(call(player, first, 0, {stringOf(player, "x:y")}), ScriptAtom::boolean(false));
        EXPECT_EQ(call(player, first, 0, {stringOf(player, "name")}), ScriptAtom::boolean(true));
        EXPECT_EQ(call(player, first, 0, {stringOf(player, "other")}), ScriptAtom::boolean(false))
            << "one name per connection";
        ScriptObject* second = newConnection(player, "http://a.b.c/movie.swf");
        EXPECT_EQ(call(player, second, 0, {stringOf(player, "_x")}), ScriptAtom::boolean(true));
        ScriptObject* third = newConnection(player, "http://a.b.c/movie.swf");
        EXPECT_EQ(call(player, third, 0, {stringOf(player, "_X")}), ScriptAtom::boolean(false)) << "taken";
        EXPECT_EQ(listenerNames(player), (std::vector<std::string>{"b.c:name", "_x"}));
        EXPECT_EQ(call(player, second, 2, {}), ScriptAtom::boolean(true));
        EXPECT_EQ(listenerNames(player), (std::vector<std::string>{"b.c:name"}));
    });
}

// The listener holds its connection only weakly: the movie's reference is
// what keeps it registered, even through a reap that sees nothing on the
// stack.
TEST_F(LocalConnectionNativesTest, AConnectionTheMovieKeepsStaysRegisteredThroughACollection) {
    withNatives(10, [](CorePlayer& player) {
        ASSERT_EQ(call(player, newConnection(player, "http://a.b.c/movie.swf"), 0, {stringOf(player, "kept")}),
                  ScriptAtom::boolean(true));
        player.gc()->collect(false);
        EXPECT_EQ(listenerNames(player), std::vector<std::string>{"b.c:kept"});
    });
}

TEST_F(LocalConnectionNativesTest, TheDomainAndAPerUserChoiceMadeBeforeTheFirstUse) {
    withNatives(10, [](CorePlayer& player) {
        ScriptObject* connection = newConnection(player, "http://a.b.c/movie.swf");
        EXPECT_EQ(legacy_testing::textOf(call(player, connection, 3, {})), "a.b.c") << "exact for version 10";
        ScriptObject* old = newConnection(player, "http://a.b.c/old.swf", 6);
        EXPECT_EQ(legacy_testing::textOf(call(player, old, 3, {})), "b.c");
        call(player, connection, 5, {ScriptAtom::boolean(true)});
        EXPECT_EQ(call(player, connection, 4, {}), ScriptAtom::boolean(true));
        ASSERT_EQ(call(player, connection, 0, {stringOf(player, "_mine")}), ScriptAtom::boolean(true));
        EXPECT_NE(localConnectionManagerOf(&player, true), nullptr);
        call(player, connection, 5, {ScriptAtom::boolean(false)});
        EXPECT_EQ(call(player, connection, 4, {}), ScriptAtom::boolean(true)) << "used: the choice stays";
    });
}

TEST_F(LocalConnectionNativesTest, SendsAreRefusedQueuedAndReportedAtTheNextPoll) {
    withNatives(10, [](CorePlayer& player) {
        ScriptObject* sender = newConnection(player, "http://a.b.c/movie.swf");
        g_heard.clear();
        EXPECT_EQ(call(player, sender, 1, {stringOf(player, "_t"), stringOf(player, "ONSTATUS")}),
                  ScriptAtom::boolean(false));
        // Target (3 + 2), domain "b.c" (3 + 3), method (3 + 1), argument
        // (3 + n): 18 + n bytes.
        const std::string fits(40960 - 18, 'a');
        const std::string over(40961 - 18, 'a');
        EXPECT_EQ(call(player, sender, 1,
                       {stringOf(player, "_t"), stringOf(player, "m"), stringOf(player, over.c_str())}),
                  ScriptAtom::boolean(false));
        LocalConnectionManager* manager = localConnectionManagerOf(&player, false);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->queuedSends(), 0u);
        EXPECT_EQ(call(player, sender, 1,
                       {stringOf(player, "_t"), stringOf(player, "m"), stringOf(player, fits.c_str())}),
                  ScriptAtom::boolean(true));
        EXPECT_EQ(manager->queuedSends(), 1u);
        EXPECT_TRUE(g_heard.empty());
        pollLocalConnections(&player);
        EXPECT_EQ(g_heard, std::vector<std::string>{"status error"}) << "nobody listens to _t";
    });
}

TEST_F(LocalConnectionNativesTest, WithoutAllowDomainOnlyTheSameDomainOrAnOldLocalhostSenderIsHeard) {
    withNatives(10, [](CorePlayer& player) {
        ScriptObject* receiver = newConnection(player, "http://a.b.c/movie.swf");
        ASSERT_EQ(call(player, receiver, 0, {stringOf(player, "_in")}), ScriptAtom::boolean(true));
        g_heard.clear();
        deliver(player, version8Message("_in", "a.b.c"));
        deliver(player, version8Message("_in", "x.y.z"));
        deliver(player, version6Message("_in", "localhost"));
        EXPECT_EQ(g_heard, (std::vector<std::string>{"hit v8 a.b.c", "hit v6 localhost"}));

        give(player, receiver, "allowDomain", &allowEverything);
        g_heard.clear();
        deliver(player, version8Message("_in", "x.y.z"));
        deliver(player, version6Message("_in", "localhost"));
        EXPECT_EQ(g_heard, (std::vector<std::string>{"hit v8 x.y.z", "hit v6 localhost"}));
    });
}

TEST_F(LocalConnectionNativesTest, ACallReachesAListenerOfTheSamePlayerWithItsArgumentsInOrder) {
    withNatives(10, [](CorePlayer& player) {
        ScriptObject* receiver = newConnection(player, "http://a.b.c/movie.swf");
        ScriptObject* sender = newConnection(player, "http://a.b.c/other.swf");
        ASSERT_EQ(call(player, receiver, 0, {stringOf(player, "_in")}), ScriptAtom::boolean(true));
        g_heard.clear();
        ASSERT_EQ(call(player, sender, 1,
                       {stringOf(player, "_in"), stringOf(player, "hit"), stringOf(player, "first"),
                        stringOf(player, "second")}),
                  ScriptAtom::boolean(true));
        pollLocalConnections(&player);
        EXPECT_EQ(g_heard, std::vector<std::string>{"status status"});
        pollLocalConnections(&player);
        EXPECT_EQ(g_heard, (std::vector<std::string>{"status status", "hit first second"}));
    });
}

}  // namespace
}  // namespace natives_testing

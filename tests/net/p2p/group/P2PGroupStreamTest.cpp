// Multicast streams through group handles: publishing and playing by
// name between two members, the notices a handle hears, the six settings,
// and a stream a far end pushes over a data flow with our control flow
// back to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroupServerKit.h"
#include "net/p2p/group/Group.h"
#include "net/p2p/group/MulticastStreamEnds.h"
#include "net/p2p/support/Vlu.h"

namespace streamtest {

using grouptest::hexOf;
using grouptest::specifierOption;

class StreamListener : public P2PGroupListener {
public:
    void onStreamPublished(P2PGroupHandle*, void*, const char* name) override {
        events.push_back(std::string("published ") + name);
    }
    void onStreamUnpublished(P2PGroupHandle*, void*, const char* name) override {
        events.push_back(std::string("unpublished ") + name);
    }
    void onStreamStart(P2PGroupHandle*, void*) override { events.push_back("start"); }
    void onStreamData(P2PGroupHandle*, void*, const uint8_t* data, uint32_t length, uint64_t,
                      uint32_t) override {
        const std::string message(reinterpret_cast<const char*>(data), length);
        messages.push_back(message);
        events.push_back("data " + message);
    }
    void onNeighborConnect(P2PGroupHandle*, void*, const char*, const char*) override { neighbours++; }
    std::vector<std::string> events;
    std::vector<std::string> messages;
    int neighbours = 0;
};

// Multicast, routing and posting on.
std::string multicastSpecifier() {
    return "G:" + hexOf(specifierOption(0) + specifierOption(1) + specifierOption(3));
}

bool has(const std::vector<std::string>& events, const std::string& event) {
    for (const std::string& e : events)
        if (e == event)
            return true;
    return false;
}

struct StreamPair {
    explicit StreamPair(uint32_t seed) : net(seed, true) {
        a = net.network.add();
        b = net.network.add();
        managerA = new P2PGroupManager(a->instance, nullptr, nullptr);
        managerB = new P2PGroupManager(b->instance, nullptr, nullptr);
        handleA = managerA->joinGroup(multicastSpecifier(), nullptr, &listenerA);
        handleB = managerB->joinGroup(multicastSpecifier(), nullptr, &listenerB);
    }
    ~StreamPair() {
        for (P2PGroupHandle* handle : {handleA, handleB}) {
            if (handle)
                handle->close();
            release(handle);
        }
        release(managerA);
        release(managerB);
    }
    bool connect() {
        return handleA && handleB && handleA->group()->core()->addPeer(b->discriminator(), {b->address()}, 0) &&
               net.network.runUntil([&] { return listenerA.neighbours && listenerB.neighbours; }, 20000);
    }
    bool publish(const std::string& message) {
        return handleA->appendToStream(reinterpret_cast<const uint8_t*>(message.data()), uint32_t(message.size()));
    }
    grouptest::GroupNetwork net;
    rtmfptest::Endpoint* a;
    rtmfptest::Endpoint* b;
    P2PGroupManager* managerA;
    P2PGroupManager* managerB;
    StreamListener listenerA;
    StreamListener listenerB;
    P2PGroupHandle* handleA;
    P2PGroupHandle* handleB;
};

TEST(P2PGroupStreamTest, AStreamPublishedUnderANamePlaysAtTheHandleThatWaitsForIt) {
    StreamPair pair(81);
    ASSERT_TRUE(pair.connect());
    // Waiting for a name no one publishes hears nothing.
    ASSERT_TRUE(pair.handleB->playStream("live"));
    EXPECT_TRUE(pair.handleB->group()->isWaiting(pair.handleB));
    pair.net.network.runFor(2000);
    EXPECT_TRUE(pair.listenerB.events.empty());

    ASSERT_TRUE(pair.handleA->publishStream("live"));
    // The description spreads with the first fragments.
    ASSERT_TRUE(pair.net.network.runUntil(
        [&] {
            pair.publish("warm-up");
            pair.net.network.runFor(200);
            return !pair.listenerB.messages.empty();
        },
        30000));
    std::vector<std::string> sent;
    for (int i = 0; i < 20; ++i) {
        sent.push_back("frame " + std::to_string(i) + std::string(size_t(i) * 150, '#'));
        ASSERT_TRUE(pair.publish(sent.back()));
        pair.net.network.runFor(50);
    }
    ASSERT_TRUE(pair.net.network.runUntil(
        [&] { return pair.listenerB.messages.size() >= sent.size() && pair.listenerB.messages.back() == sent.back(); },
        20000));
    // The notice of the name first, then the start, then the messages.
    const std::vector<std::string>& events = pair.listenerB.events;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "published live");
    EXPECT_EQ(events[1], "start");
    EXPECT_EQ(events[2].rfind("data ", 0), 0u);
    // The player took the stream's settings; a new one reaches the stream.
    MulticastStream* played = pair.handleB->playedStream();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(pair.handleB->streamSettings().windowDuration, played->windowDuration());
    MulticastStreamSettings settings = pair.handleB->streamSettings();
    settings.windowDuration = 2500;
    pair.handleB->setStreamSettings(settings);
    EXPECT_EQ(played->windowDuration(), 2500u);
    std::vector<std::string> frames;
    for (const std::string& message : pair.listenerB.messages)
        if (message != "warm-up")
            frames.push_back(message);
    EXPECT_EQ(frames, sent);

    // Quiet for the window (8 s when the last message came) and 5 s more,
    // the player waits again, still holding its stream; the next message
    // plays on.
    EXPECT_FALSE(pair.handleB->group()->isWaiting(pair.handleB));
    pair.net.network.runFor(8000 + P2PGroupHandle::kPlayTimeoutSlack - 1000);
    EXPECT_FALSE(pair.handleB->group()->isWaiting(pair.handleB));
    pair.net.network.runFor(2000);
    EXPECT_TRUE(pair.handleB->group()->isWaiting(pair.handleB));
    EXPECT_EQ(pair.handleB->playedStream(), played);
    ASSERT_TRUE(pair.publish("after the pause"));
    ASSERT_TRUE(pair.net.network.runUntil([&] { return pair.listenerB.messages.back() == "after the pause"; }, 10000));
    EXPECT_FALSE(pair.handleB->group()->isWaiting(pair.handleB));

    // A later handle hears the known name once, in its catch-up.
    StreamListener late;
    P2PGroupHandle* lateHandle = pair.managerB->joinGroup(multicastSpecifier(), nullptr, &late);
    ASSERT_NE(lateHandle, nullptr);
    pair.net.network.runFor(100);
    EXPECT_EQ(late.events, std::vector<std::string>{"published live"});

    // The publisher stops: the end mark ends the stream and its name.
    pair.handleA->stopPublishing();
    EXPECT_EQ(pair.handleA->publishedStream(), nullptr);
    ASSERT_TRUE(pair.net.network.runUntil([&] { return has(pair.listenerB.events, "unpublished live"); }, 20000));
    EXPECT_TRUE(has(late.events, "unpublished live"));
    EXPECT_EQ(pair.handleB->playedStream(), nullptr);
    EXPECT_EQ(pair.handleB->wantedStreamName(), "live");
    lateHandle->close();
    release(lateHandle);
}

TEST(P2PGroupStreamTest, SettingsReachTheCurrentStreamOrWaitForTheNext) {
    StreamPair pair(82);
    P2PGroupHandle* handle = pair.handleA;
    ASSERT_NE(handle, nullptr);
    P2PGroupHandle::MulticastInfo info;
    EXPECT_FALSE(handle->multicastInfo(&info));
    const MulticastStreamSettings defaults = handle->streamSettings();
    EXPECT_EQ(defaults.pushNeighborLimit, 4u);
    EXPECT_EQ(defaults.windowDuration, 8000u);
    EXPECT_EQ(defaults.relayMargin, 2000u);
    EXPECT_EQ(defaults.availabilityUpdatePeriod, 100u);
    EXPECT_EQ(defaults.fetchPeriod, 2500u);
    EXPECT_FALSE(defaults.availabilityToAll);

    MulticastStreamSettings settings = defaults;
    settings.windowDuration = 3000;
    handle->setStreamSettings(settings);
    EXPECT_FALSE(handle->publishStream(nullptr));
    ASSERT_TRUE(handle->publishStream("tuned"));
    MulticastStream* stream = handle->publishedStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->windowDuration(), 3000u);
    EXPECT_EQ(stream->idleTimeout(), P2PGroupHandle::kPublishedIdleTimeout);
    EXPECT_EQ(stream->name(), "tuned");
    settings.windowDuration = 10;
    settings.availabilityToAll = true;
    handle->setStreamSettings(settings);
    EXPECT_EQ(stream->windowDuration(), 40u);
    EXPECT_TRUE(stream->availabilityToAll());
    EXPECT_TRUE(handle->multicastInfo(&info));
    ASSERT_TRUE(pair.publish(std::string(2500, 'x')));
    EXPECT_TRUE(handle->multicastInfo(&info));
    EXPECT_EQ(info.bytesPushedToPeers, 0u);

    // Playing stops publishing; a handle that may not publish cannot.
    EXPECT_TRUE(handle->playStream("other"));
    EXPECT_EQ(handle->publishedStream(), nullptr);
    EXPECT_FALSE(handle->multicastInfo(&info));
    const std::string noPublishing = "G:" + hexOf(specifierOption(0) + specifierOption(3));
    StreamListener listener;
    P2PGroupHandle* plain = pair.managerA->joinGroup(noPublishing, nullptr, &listener);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->publishStream("x"));
    EXPECT_FALSE(plain->playStream("x"));
    plain->close();
    release(plain);
    // A closed handle neither publishes nor plays.
    handle->close();
    EXPECT_FALSE(handle->publishStream("again"));
    EXPECT_FALSE(handle->playStream("again"));
}

// A stream description with the name and a key, as a far end sends it
// first on a data flow.
std::string description(const std::string& name, char keyByte) {
    std::string bytes(1, '\x21');
    bytes += std::string(1, char(1 + name.size())) + '\x00' + name;
    bytes += std::string("\x21\x01", 2) + std::string(32, keyByte);
    return bytes;
}

std::string vlu(uint64_t value) {
    uint8_t bytes[10];
    return std::string(reinterpret_cast<const char*>(bytes), size_t(vluWrite(value, bytes)));
}

// A pushed fragment: message 32, then the data message (flags, number,
// bytes).
std::string pushedFragment(uint64_t seq, const std::string& bytes) {
    return vlu(32) + '\x20' + vlu(seq) + bytes;
}

TEST(P2PGroupStreamTest, AFarEndPushingAStreamFeedsItsPlayersAndHearsWhatIsMissing) {
    grouptest::ServerNetwork net(83, 1);
    grouptest::ServerMember& member = *net.members[0];
    StreamListener listener;
    const std::string text =
        "G:" + hexOf(specifierOption(0) + specifierOption(1) + specifierOption(3) + specifierOption(12));
    P2PGroupHandle* handle = member.manager->joinGroup(text, nullptr, &listener);
    ASSERT_NE(handle, nullptr);
    member.handle = handle;
    ASSERT_TRUE(net.net.network.runUntil([&] { return net.groupServer->channel(0) != nullptr; }, 10000));
    ASSERT_TRUE(handle->playStream("pushed"));

    rtmfptest::Endpoint* server = net.server;
    RecvFlow* channel = net.groupServer->channel(0);
    auto pushFlow = [&]() {
        P2PFlowMetadata kind;
        kind.setMetadataKind(P2PFlowMetadata::kGroupData);
        SendFlow* flow = server->instance->openFlowOnSession(channel, &kind);
        if (flow) {
            flow->setReturnAssociation(channel);
            flow->setListener(&server->delegate);
        }
        return flow;
    };
    auto write = [](SendFlow* flow, const std::string& bytes) {
        return flow->write(bytes.data(), uint32_t(bytes.size()));
    };
    SendFlow* data = pushFlow();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(write(data, description("pushed", 'k')));
    ASSERT_TRUE(write(data, pushedFragment(1, "one")));
    ASSERT_TRUE(write(data, pushedFragment(2, "two")));
    ASSERT_TRUE(net.net.network.runUntil([&] { return listener.messages.size() >= 2; }, 10000));
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(listener.events[0], "published pushed");
    EXPECT_EQ(listener.events[1], "start");
    P2PGroup* group = handle->group();
    ASSERT_EQ(group->trackedStreamCount(), 1u);
    const P2PGroup::PushedStream* pushed = group->pushedStream(handle->playedStream());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->fragmentsReceived, 2u);
    EXPECT_EQ(pushed->fragmentsPushed, 2u);
    EXPECT_EQ(pushed->highestPushed, 2u);
    P2PGroupHandle::MulticastInfo info;
    ASSERT_TRUE(handle->multicastInfo(&info));
    EXPECT_EQ(info.fragmentsReceivedFromServer, 2u);
    EXPECT_EQ(info.bytesReceivedFromServer, pushedFragment(1, "one").size() - 1 + pushedFragment(2, "two").size() - 1);

    // A report request is answered on the control flow: what IP multicast
    // brought the stream (nothing), then thirteen numbered values, the
    // handler's five first.
    ASSERT_TRUE(write(data, vlu(37)));
    auto firstOf = [&](uint8_t type) -> const rtmfptest::Message* {
        for (const rtmfptest::Message& message : server->delegate.messages)
            if (!message.bytes.empty() && uint8_t(message.bytes[0]) == type)
                return &message;
        return nullptr;
    };
    ASSERT_TRUE(net.net.network.runUntil([&] { return firstOf(37) != nullptr; }, 10000));
    std::string expected = vlu(37) + vlu(13) + vlu(0) + vlu(14) + vlu(0);
    const uint64_t handlerValues[] = {2, 2, 6, 2, pushed->bytesReceived};
    for (uint64_t i = 0; i < 5; ++i)
        expected += vlu(i) + vlu(handlerValues[i]);
    EXPECT_EQ(hexOf(firstOf(37)->bytes.substr(0, expected.size())), hexOf(expected));

    // A number the far end holds that the partners never bring goes back
    // as lost, before its window ends.
    ASSERT_TRUE(write(data, vlu(34) + vlu(5)));
    ASSERT_TRUE(net.net.network.runUntil([&] { return firstOf(43) != nullptr; }, 10000));
    EXPECT_EQ(hexOf(firstOf(43)->bytes), hexOf(vlu(43) + vlu(5)));

    // A second data flow for the same stream, and one whose first message
    // is no description, are closed.
    const size_t closedBefore = server->delegate.sendClosed.size();
    SendFlow* second = pushFlow();
    SendFlow* garbled = pushFlow();
    ASSERT_TRUE(second && garbled);
    ASSERT_TRUE(write(second, description("pushed", 'k')));
    ASSERT_TRUE(write(garbled, "\x22not a description"));
    EXPECT_TRUE(net.net.network.runUntil([&] { return server->delegate.sendClosed.size() >= closedBefore + 2; },
                                         10000));
    EXPECT_EQ(group->trackedStreamCount(), 1u);

    // Closing the data flow ends the far end's part: a last report, then
    // the control flow closes; the stream plays on from the partners.
    data->close();
    EXPECT_TRUE(net.net.network.runUntil([&] { return group->pushedStream(handle->playedStream()) == nullptr; },
                                         10000));
    // A pushed end mark ends the stream and with it the far end's part.
    SendFlow* ending = pushFlow();
    ASSERT_NE(ending, nullptr);
    ASSERT_TRUE(handle->playStream("ending"));
    ASSERT_TRUE(write(ending, description("ending", 'e')));
    ASSERT_TRUE(write(ending, pushedFragment(1, "last words")));
    ASSERT_TRUE(write(ending, vlu(32) + '\x21' + vlu(2)));
    ASSERT_TRUE(net.net.network.runUntil([&] { return has(listener.events, "unpublished ending"); }, 10000));
    EXPECT_EQ(listener.messages.back(), "last words");
    EXPECT_EQ(handle->playedStream(), nullptr);
    for (SendFlow* flow : {data, second, garbled, ending}) {
        flow->setListener(&server->delegate);
        release(flow);
    }
}

// The specifier's stream keys, each a stream's description: the new group
// obtains their streams on its first timer turn and keeps them past the
// idle expiry of an announced stream; a key that is no description gives
// no stream.
TEST(P2PGroupStreamTest, TheSpecifiersStreamKeysBecomeStreamsThatDoNotExpire) {
    grouptest::GroupNetwork net(83, true);
    rtmfptest::Endpoint* member = net.network.add();
    P2PGroupManager* manager = new P2PGroupManager(member->instance, nullptr, nullptr);
    const std::string key(32, '\x5a');
    const std::string description = "\x21" + specifierOption(0, "live") + specifierOption(1, key);
    const auto keyedSpecifier = [](const std::string& streamKey) {
        return "G:" + hexOf(specifierOption(0) + specifierOption(1) + specifierOption(3) +
                            specifierOption(33, streamKey));
    };
    StreamListener listener;
    P2PGroupHandle* handle = manager->joinGroup(keyedSpecifier(description), nullptr, &listener);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->group()->pendingStreamKeyCount(), 1u);
    EXPECT_EQ(handle->group()->core()->findStream(key), nullptr);
    net.network.runFor(100);
    EXPECT_EQ(handle->group()->pendingStreamKeyCount(), 0u);
    EXPECT_EQ(listener.events, std::vector<std::string>{"published live"});
    auto* stream = static_cast<RemoteMulticastStream*>(handle->group()->core()->findStream(key));
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->expires());
    net.network.runFor(130000);
    EXPECT_EQ(handle->group()->streamNames(), std::vector<std::string>{"live"});
    EXPECT_EQ(listener.events, std::vector<std::string>{"published live"});

    StreamListener other;
    P2PGroupHandle* unreadable = manager->joinGroup(keyedSpecifier("key"), nullptr, &other);
    ASSERT_NE(unreadable, nullptr);
    net.network.runFor(100);
    EXPECT_TRUE(unreadable->group()->streamNames().empty());
    EXPECT_TRUE(other.events.empty());
    for (P2PGroupHandle* joined : {handle, unreadable}) {
        joined->close();
        release(joined);
    }
    release(manager);
}

}  // namespace streamtest

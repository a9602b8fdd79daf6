// The TURN client against a stand-in server in memory, on a virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpPlatform.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/rtmfp/P2PTurnClient.h"

namespace {

using Bytes = std::vector<uint8_t>;

class VirtualClock : public RtmfpPlatform {
public:
    uint32_t currentTimeMs() override { return now; }
    uint32_t now = 0;
};

struct Sent {
    uint32_t time;
    Bytes bytes;
    Bytes to;
};

class RecordingListener : public P2PTurnSocketListener {
public:
    explicit RecordingListener(VirtualClock* clock) : m_clock(clock) {}
    void onAllocated(P2PTurnClient*, void*) override { allocated++; }
    void onAllocationFailed(P2PTurnClient*, void*) override {
        failed++;
        failedAt = m_clock->now;
    }
    void onDatagram(P2PTurnClient*, void*, const uint8_t* bytes, uint32_t length, const uint8_t* from,
                    uint32_t fromLength, int) override {
        datagrams.push_back({m_clock->now, Bytes(bytes, bytes + length), Bytes(from, from + fromLength)});
    }
    void sendDatagram(P2PTurnClient*, void*, const uint8_t* bytes, uint32_t length, const uint8_t* to,
                      uint32_t toLength) override {
        sent.push_back({m_clock->now, Bytes(bytes, bytes + length), Bytes(to, to + toLength)});
    }

    int allocated = 0;
    int failed = 0;
    uint32_t failedAt = 0;
    std::vector<Sent> sent;
    std::vector<Sent> datagrams;

private:
    VirtualClock* m_clock;
};

Bytes ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
    Bytes raw(16);
    raw[0] = 16, raw[1] = 2, raw[2] = uint8_t(port >> 8), raw[3] = uint8_t(port);
    raw[4] = a, raw[5] = b, raw[6] = c, raw[7] = d;
    return raw;
}

Bytes ipv6(uint8_t last, uint16_t port) {
    Bytes raw(28);
    raw[0] = 28, raw[1] = 30, raw[2] = uint8_t(port >> 8), raw[3] = uint8_t(port);
    raw[8] = 0x20, raw[9] = 0x01, raw[10] = 0x0d, raw[11] = 0xb8, raw[23] = last;
    return raw;
}

uint16_t at16(const Bytes& b, size_t i) {
    return uint16_t(b[i] << 8 | b[i + 1]);
}

// The attributes of a message the client wrote, by type.
struct Stun {
    uint16_t type = 0;
    Bytes transaction;
    std::vector<std::pair<uint16_t, Bytes>> attributes;

    explicit Stun(const Bytes& message) {
        type = at16(message, 0);
        transaction.assign(message.begin() + 8, message.begin() + 20);
        EXPECT_EQ(size_t(at16(message, 2)) + 20, message.size());
        for (size_t i = 20; i + 4 <= message.size();) {
            const uint16_t length = at16(message, i + 2);
            attributes.push_back({at16(message, i), Bytes(message.begin() + long(i) + 4, message.begin() + long(i) + 4 + length)});
            i += 4 + (length + 3u) / 4 * 4;
        }
    }
    const Bytes* find(uint16_t attribute) const {
        for (const auto& entry : attributes)
            if (entry.first == attribute)
                return &entry.second;
        return nullptr;
    }
};

// What the stand-in server writes.
struct Reply {
    Bytes bytes;
    Reply(uint16_t type, const Bytes& transaction) {
        bytes = {uint8_t(type >> 8), uint8_t(type), 0, 0, 0x21, 0x12, 0xA4, 0x42};
        bytes.insert(bytes.end(), transaction.begin(), transaction.end());
    }
    Reply& attribute(uint16_t type, const Bytes& value) {
        bytes.push_back(uint8_t(type >> 8));
        bytes.push_back(uint8_t(type));
        bytes.push_back(uint8_t(value.size() >> 8));
        bytes.push_back(uint8_t(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        while (bytes.size() % 4)
            bytes.push_back(0);
        bytes[2] = uint8_t((bytes.size() - 20) >> 8);
        bytes[3] = uint8_t(bytes.size() - 20);
        return *this;
    }
    Reply& lifetime(uint32_t seconds) {
        return attribute(0x000D, {uint8_t(seconds >> 24), uint8_t(seconds >> 16), uint8_t(seconds >> 8), uint8_t(seconds)});
    }
    // An address in the engine's layout, XORed as the server sends it.
    Reply& xorAddress(uint16_t type, const Bytes& raw) {
        const bool v6 = raw[1] == 30;
        Bytes value = {0, uint8_t(v6 ? 2 : 1), uint8_t(raw[2] ^ 0x21), uint8_t(raw[3] ^ 0x12)};
        const size_t offset = v6 ? 8 : 4, count = v6 ? 16 : 4;
        for (size_t i = 0; i < count; i++)
            value.push_back(uint8_t(raw[offset + i] ^ bytes[4 + i]));
        return attribute(type, value);
    }
};

// The peer an XOR address attribute names, in the engine's layout.
Bytes unxor(const Bytes& value, const Bytes& message) {
    const bool v6 = value[1] == 2;
    Bytes raw = v6 ? ipv6(0, 0) : ipv4(0, 0, 0, 0, 0);
    raw[2] = uint8_t(value[2] ^ 0x21), raw[3] = uint8_t(value[3] ^ 0x12);
    const size_t offset = v6 ? 8 : 4, count = v6 ? 16 : 4;
    for (size_t i = 0; i < count; i++)
        raw[offset + i] = uint8_t(value[4 + i] ^ message[4 + i]);
    return raw;
}

class P2PTurnClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        instance = new RtmfpInstance(&clock, &delegate, &crypto, &codec);
        client = new P2PTurnClient(instance, &listener, nullptr);
    }
    void TearDown() override {
        release(client);
        release(instance);
    }

    // Runs the timers up to `target` as the engine's loop would.
    void advanceTo(uint32_t target) {
        for (;;) {
            instance->runTimers();
            const uint32_t wait = instance->nextTimeout();
            if (clock.now + wait > target) {
                clock.now = target;
                instance->runTimers();
                return;
            }
            clock.now += wait;
        }
    }
    void fromServer(const Reply& reply, const Bytes& from) {
        client->receive(reply.bytes.data(), uint32_t(reply.bytes.size()), from.data(), uint32_t(from.size()), 0);
    }
    // Starts and answers the first Allocate.
    void allocate(const Bytes& relayed, int64_t lifetime) {
        ASSERT_TRUE(client->setServer(server.data(), server[1]));
        advanceTo(0);
        ASSERT_EQ(listener.sent.size(), 1u);
        Stun request(listener.sent[0].bytes);
        Reply reply(0x0103, request.transaction);
        reply.xorAddress(0x0016, relayed);
        if (lifetime >= 0)
            reply.lifetime(uint32_t(lifetime));
        fromServer(reply, server);
    }

    VirtualClock clock;
    RecordingListener listener{&clock};
    P2PCryptoAdapter crypto{P2PCryptoAdapter::kStaticKey, nullptr, nullptr};
    FlowListener delegate;
    P2PFlowMetadataCodec codec{true};
    RtmfpInstance* instance = nullptr;
    P2PTurnClient* client = nullptr;
    Bytes server = ipv4(127, 0, 0, 1, 3478);
};

TEST_F(P2PTurnClientTest, NonStunDatagramsPassUnchanged) {
    ASSERT_TRUE(client->setServer(server.data(), 2));
    Bytes shortOne(19, 0);
    Bytes noCookie(24, 0);
    noCookie[4] = 0x21;
    for (const Bytes& datagram : {shortOne, noCookie}) {
        client->receive(datagram.data(), uint32_t(datagram.size()), server.data(), 16, 0);
        ASSERT_FALSE(listener.datagrams.empty());
        EXPECT_EQ(listener.datagrams.back().bytes, datagram);
        EXPECT_EQ(listener.datagrams.back().to, server);
    }
    EXPECT_EQ(listener.datagrams.size(), 2u);
}

TEST_F(P2PTurnClientTest, AllocationSchedulesTheFirstRefreshByLifetime) {
    struct Case {
        int64_t lifetime;
        uint32_t refreshAt;
    };
    for (Case c : {Case{600, 526000}, Case{7200, 3151000}, Case{-1, 1000}}) {
        SCOPED_TRACE(c.lifetime);
        TearDown();
        clock.now = 0;
        listener = RecordingListener(&clock);
        SetUp();
        const Bytes relayed = ipv4(198, 51, 100, 7, 50000);
        allocate(relayed, c.lifetime);
        EXPECT_EQ(listener.allocated, 1);
        uint8_t raw[28];
        size_t length = sizeof raw;
        ASSERT_TRUE(client->relayedAddress(raw, &length));
        EXPECT_EQ(Bytes(raw, raw + length), relayed);
        advanceTo(c.refreshAt - 1);
        EXPECT_EQ(listener.sent.size(), 1u);
        advanceTo(c.refreshAt);
        ASSERT_EQ(listener.sent.size(), 2u);
        Stun refresh(listener.sent[1].bytes);
        EXPECT_EQ(refresh.type, 0x0004);
        EXPECT_TRUE(refresh.attributes.empty());
        EXPECT_EQ(listener.sent[1].to, server);
        EXPECT_EQ(listener.failed, 0);
    }
}

TEST_F(P2PTurnClientTest, ErrorsChangeNothingUntilTheAllocationTimesOut) {
    ASSERT_TRUE(client->setServer(server.data(), 2));
    for (uint32_t t = 0; t <= 100000; t += 1000) {
        advanceTo(t);
        if (!listener.sent.empty() && listener.sent.back().time == t) {
            Reply error(0x0113, Stun(listener.sent.back().bytes).transaction);
            error.attribute(0x0009, {0, 0, 4, 37});
            error.xorAddress(0x0016, ipv4(1, 2, 3, 4, 5));
            fromServer(error, server);
        }
    }
    EXPECT_EQ(listener.allocated, 0);
    ASSERT_EQ(listener.sent.size(), 8u);
    for (size_t i = 0; i < listener.sent.size(); i++) {
        EXPECT_EQ(listener.sent[i].time, i * 5000);
        EXPECT_EQ(Stun(listener.sent[i].bytes).type, 0x0003);
    }
    EXPECT_EQ(listener.failed, 1);
    EXPECT_EQ(listener.failedAt, 39000u);
    uint8_t raw[28];
    size_t length = sizeof raw;
    EXPECT_FALSE(client->relayedAddress(raw, &length));
}

TEST_F(P2PTurnClientTest, ASecondSuccessOnlyReschedules) {
    allocate(ipv4(198, 51, 100, 7, 50000), 600);
    advanceTo(526000);
    ASSERT_EQ(listener.sent.size(), 2u);
    Reply again(0x0103, Stun(listener.sent[1].bytes).transaction);
    again.xorAddress(0x0016, ipv4(203, 0, 113, 9, 1)).lifetime(7200);
    fromServer(again, server);
    EXPECT_EQ(listener.allocated, 1);
    uint8_t raw[28];
    size_t length = sizeof raw;
    ASSERT_TRUE(client->relayedAddress(raw, &length));
    EXPECT_EQ(raw[4], 198);
    advanceTo(526000 + 3151000 - 1);
    EXPECT_EQ(listener.sent.size(), 2u);
    advanceTo(526000 + 3151000);
    EXPECT_EQ(listener.sent.size(), 3u);
    EXPECT_EQ(listener.failed, 0);
}

TEST_F(P2PTurnClientTest, TransactionIDsRepeatTheHighWord) {
    ASSERT_TRUE(client->setServer(server.data(), 2));
    advanceTo(5000);
    ASSERT_EQ(listener.sent.size(), 2u);
    const Bytes a = Stun(listener.sent[0].bytes).transaction, b = Stun(listener.sent[1].bytes).transaction;
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 4, a.begin() + 4));
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 8, b.begin()));
    EXPECT_NE(Bytes(a.begin() + 8, a.end()), Bytes(b.begin() + 8, b.end()));
}

TEST_F(P2PTurnClientTest, StopReleasesTheAllocationOnce) {
    allocate(ipv4(198, 51, 100, 7, 50000), 600);
    client->stop();
    ASSERT_EQ(listener.sent.size(), 2u);
    Stun release(listener.sent[1].bytes);
    EXPECT_EQ(release.type, 0x0004);
    ASSERT_NE(release.find(0x000D), nullptr);
    EXPECT_EQ(*release.find(0x000D), Bytes(4, 0));
    client->stop();
    advanceTo(4000000);
    EXPECT_EQ(listener.sent.size(), 2u);
    EXPECT_FALSE(client->isAllocated());
}

TEST_F(P2PTurnClientTest, WrapsAndUnwrapsDatagramsForIPv4AndIPv6) {
    const uint8_t payload[] = {1, 2, 3, 4, 5};
    const Bytes peer4 = ipv4(192, 0, 2, 33, 1935);
    EXPECT_FALSE(client->sendTo(payload, 5, peer4.data()));
    server = ipv6(1, 3478);
    allocate(ipv6(0x77, 40000), 600);
    ASSERT_EQ(listener.allocated, 1);
    EXPECT_NE(Stun(listener.sent[0].bytes).find(0x0017), nullptr) << "an IPv6 server is asked for IPv6";
    uint8_t raw[28];
    size_t length = sizeof raw;
    ASSERT_TRUE(client->relayedAddress(raw, &length));
    EXPECT_EQ(Bytes(raw, raw + length), ipv6(0x77, 40000));

    for (const Bytes& peer : {peer4, ipv6(0x99, 1936)}) {
        ASSERT_TRUE(client->sendTo(payload, 5, peer.data()));
        const Sent& sent = listener.sent.back();
        Stun indication(sent.bytes);
        EXPECT_EQ(indication.type, 0x0016);
        ASSERT_NE(indication.find(0x0012), nullptr);
        EXPECT_EQ(unxor(*indication.find(0x0012), sent.bytes), peer);
        EXPECT_EQ(*indication.find(0x0013), Bytes(payload, payload + 5));
        EXPECT_EQ(sent.bytes.size() % 4, 0u);

        Reply data(0x0017, Bytes(12, 0x5A));
        data.xorAddress(0x0012, peer).attribute(0x0013, {9, 8, 7});
        fromServer(data, server);
        ASSERT_FALSE(listener.datagrams.empty());
        EXPECT_EQ(listener.datagrams.back().bytes, (Bytes{9, 8, 7}));
        EXPECT_EQ(listener.datagrams.back().to, peer);
    }
}

TEST_F(P2PTurnClientTest, StunFromStrangersOrOldTransactionsIsDropped) {
    ASSERT_TRUE(client->setServer(server.data(), 2));
    advanceTo(5000);
    ASSERT_EQ(listener.sent.size(), 2u);
    const Bytes stranger = ipv4(127, 0, 0, 2, 3478);
    Reply planted(0x0103, Stun(listener.sent[1].bytes).transaction);
    planted.xorAddress(0x0016, ipv4(6, 6, 6, 6, 6));
    fromServer(planted, stranger);
    Reply stale(0x0103, Stun(listener.sent[0].bytes).transaction);
    stale.xorAddress(0x0016, ipv4(6, 6, 6, 6, 6));
    fromServer(stale, server);
    Reply data(0x0017, Bytes(12, 1));
    data.xorAddress(0x0012, ipv4(6, 6, 6, 6, 6)).attribute(0x0013, {1});
    fromServer(data, stranger);
    EXPECT_EQ(listener.allocated, 0);
    EXPECT_TRUE(listener.datagrams.empty());
    // A cut attribute drops the whole message.
    Reply cut(0x0103, Stun(listener.sent[1].bytes).transaction);
    cut.xorAddress(0x0016, ipv4(6, 6, 6, 6, 6));
    cut.bytes[23] = 200;
    fromServer(cut, server);
    EXPECT_EQ(listener.allocated, 0);
    fromServer(planted, server);
    EXPECT_EQ(listener.allocated, 1);
}

}  // namespace

// The two ends of a multicast stream: LocalMulticastStream, the stream
// this member publishes (messages cut into fragments, keepalives, the end
// mark), and RemoteMulticastStream, another member's stream as seen here
// (made from its description, played, fragments put back together into
// messages, ended by its end mark or when idle).
#pragma once

#include "net/p2p/group/MulticastStream.h"

class LocalMulticastStream : public MulticastStream {
public:
    static constexpr uint32_t kFragmentSize = 1024;

    LocalMulticastStream(Group* group, const std::string& key, const std::string& name = std::string());
    ~LocalMulticastStream() override;

    // The finished description: 0x21, the name (option 0) when there is
    // one, and the stream options.
    void finishDescription();
    bool publish(const uint8_t* bytes, uint32_t length);
    void setKeepalive(uint32_t interval, bool flag);
    // Ends publishing: the end mark goes out and the stream is closed for
    // good 900 s later (MulticastStream::close closes it at once).
    void close();
    uint64_t nextFragmentSeq() const { return m_nextSeq; }
    void onAvailability(MulticastPartner* partner, P2PRangeSet* set) override;
    void deliver(MulticastFragment* fragment) override;

private:
    static void onKeepaliveTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    bool addFragment(uint8_t flags, uint32_t toCome, const uint8_t* bytes, uint32_t length);

    uint64_t m_nextSeq = 1;
    uint32_t m_keepaliveInterval = 0;
    bool m_keepaliveFlag = true;
    bool m_published = false;
    bool m_open = true;
    uint32_t m_lastFragmentAt = 0;
    OneShotTimer m_keepaliveTimer;
};

class RemoteMulticastStream : public MulticastStream {
public:
    static constexpr uint32_t kLongestIdle = 450000;

    RemoteMulticastStream(Group* group, const std::string& key);
    ~RemoteMulticastStream() override;

    // A stream from a description: null when it is refused.
    static RemoteMulticastStream* fromDescription(Group* group, const uint8_t* bytes, uint32_t length);
    // Play parameter 0 delivers messages in order, 1 each as soon as it is
    // whole. Once only.
    bool play(void* listener, int parameter);
    int64_t readFragment(const uint8_t* bytes, uint32_t length);
    void offerRange(uint64_t first, uint64_t last);
    void unpublish();
    void startIdleTimer();
    // How long the stream lives without a fragment; 0 keeps it until it
    // ends otherwise (a stream the group's specifier names). The idle
    // check runs again at once.
    void setLifetime(uint32_t ms);
    bool expires() const { return m_expires; }
    bool isPlaying() const { return m_playing; }
    bool hasEnded() const { return m_ended; }
    uint64_t deliveredCount() const { return m_deliveredCount; }
    void onAvailability(MulticastPartner* partner, P2PRangeSet* set) override;
    void deliver(MulticastFragment* fragment) override;

private:
    enum Flag : uint8_t { kNotYetPlayed = 0x02, kDeliveredValid = 0x04, kWindowFixed = 0x10 };
    static void onIdleTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    // The first and last numbers of the whole message holding seq.
    bool completeMessage(uint64_t seq, uint64_t* first, uint64_t* last) const;
    void deliverMessage(uint64_t first, uint64_t last);
    void end();

    uint8_t m_flags = kNotYetPlayed;
    uint64_t m_deliveredFirst = 0;
    uint64_t m_deliveredLast = 0;
    uint64_t m_deliveredCount = 0;
    void* m_listener = nullptr;
    int m_playParameter = 0;
    bool m_playing = false;
    bool m_ended = false;
    bool m_expires = true;
    uint32_t m_lastRefresh;
    OneShotTimer m_idleTimer;
};

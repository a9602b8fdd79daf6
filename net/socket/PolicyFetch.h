// PolicyFetch: one socket policy fetch as the policy file manager sees it,
// whichever connection carries it (PolicySocketConnection in the clear,
// SecurePolicySocketConnection over TLS). Once connected the connection
// sends "<policy-file-request/>" and a zero byte; the reply runs to a zero
// byte or to the server's close, at most kMaxReplyBytes, and must start
// like a policy document. The outcome goes to the manager once; a fetch
// that goes while its file still loads reports a failure.
#pragma once

#include <cstdint>
#include <string>

class PolicyFile;
class PolicyFileManager;
class SocketAddress;

class PolicyFetch {
public:
    static constexpr int32_t kMaxReplyBytes = 20480;
    static constexpr const char kRequest[] = "<policy-file-request/>";

    PolicyFetch(const PolicyFetch&) = delete;
    PolicyFetch& operator=(const PolicyFetch&) = delete;

    // The file goes first: nothing more reaches it, and the connection
    // closes.
    virtual void abandon() = 0;
    // The fetch is given up (its time-out expired).
    void fail();
    // The address the connection reached; an invalid one when it tells
    // none.
    virtual const SocketAddress& reachedAddress() const = 0;

protected:
    PolicyFetch(PolicyFileManager* manager, PolicyFile* file) : m_manager(manager), m_file(file) {}
    ~PolicyFetch();

    // The connection's events, on the main thread. `connected` answers
    // whether the request goes out now (the connect succeeded).
    bool connected(bool failed);
    void received(bool error, const uint8_t* data, int32_t length);
    void closed();
    // Ends the connection where it stands; no event follows.
    virtual void closeConnection() = 0;

    void detachFile() { m_file = nullptr; }
    bool isDone() const { return m_done; }

private:
    // Reports the outcome once, then lets the file go and closes.
    void finish(bool success);

    PolicyFileManager* m_manager;
    PolicyFile* m_file;
    std::string m_reply;
    bool m_done = false;
    bool m_sniffed = false;
};

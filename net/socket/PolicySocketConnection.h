// PolicySocketConnection: asks a socket policy server for its document.
// Once connected it sends "<policy-file-request/>" and a zero byte; the
// reply runs to a zero byte or to the server's close, at most 20480 bytes,
// and must start like a policy document. The outcome goes to the policy
// file manager once.
#pragma once

#include <cstdint>
#include <string>

#include "net/socket/SocketConnection.h"

class PolicyFile;
class PolicyFileManager;

class PolicySocketConnection final : public SocketConnection {
public:
    static constexpr int32_t kMaxReplyBytes = 20480;
    static constexpr const char kRequest[] = "<policy-file-request/>";

    PolicySocketConnection(CorePlayer& player, PolicyFileManager* manager, PolicyFile* file);

    // The file goes first: nothing more reaches it.
    void detach() { m_file = nullptr; }
    // The fetch is abandoned (its time-out expired).
    void fail();

protected:
    ~PolicySocketConnection() override;

    void onConnect(bool failed) override;
    void onClosed() override;
    void onData(bool error, const uint8_t* data, int32_t length) override;

private:
    // Reports the outcome once, then lets the file go and closes.
    void finish(bool success);

    PolicyFileManager* m_manager;
    PolicyFile* m_file;
    std::string m_reply;
    bool m_done = false;
    bool m_sniffed = false;
    bool m_terminated = false;
};

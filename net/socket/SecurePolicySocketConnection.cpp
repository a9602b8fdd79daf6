#include "net/socket/SecurePolicySocketConnection.h"

#include <atomic>
#include <thread>

#include "platform/ioskit/SocketStreamPair.h"

namespace {

// What one poll reads at most (a reply is at most 20480 bytes).
constexpr int32_t kReadChunk = 4096;
constexpr int32_t kReadsPerPoll = 8;

}  // namespace

// Shared with the opening thread, which holds its own reference: the
// streams belong to the thread until `state` leaves kOpening, to the main
// thread after.
struct SecurePolicySocketConnection::Link {
    enum State : int { kOpening, kOpened, kFailed };

    Link(std::string host, int32_t port) : streams(std::move(host), port) {}

    ioskit::SocketStreamPair streams;
    std::atomic<int> state{kOpening};
};

SecurePolicySocketConnection::SecurePolicySocketConnection(PolicyFileManager* manager, PolicyFile* file)
    : PolicyFetch(manager, file) {}

SecurePolicySocketConnection::~SecurePolicySocketConnection() { closeConnection(); }

void SecurePolicySocketConnection::connect(const std::string& host, int32_t port) {
    if (m_link != nullptr)
        return;
    m_link = std::make_shared<Link>(host, port);
    std::thread(
        [](std::shared_ptr<Link> link) {
            link->streams.setNegotiatedTls(true);
            const bool opened = link->streams.open();
            link->state.store(opened ? Link::kOpened : Link::kFailed, std::memory_order_release);
        },
        m_link)
        .detach();
}

void SecurePolicySocketConnection::poll() {
    if (m_link == nullptr || isDone())
        return;
    const int state = m_link->state.load(std::memory_order_acquire);
    if (state == Link::kOpening)
        return;
    if (!m_connectReported) {
        m_connectReported = true;
        if (!connected(state == Link::kFailed))
            return;
        // The request and its terminating zero byte.
        m_unsent.assign(kRequest, sizeof kRequest);
    }
    if (sendRequest())
        readReply();
}

bool SecurePolicySocketConnection::sendRequest() {
    while (!m_unsent.empty() && m_link != nullptr) {
        const int32_t written = m_link->streams.write(reinterpret_cast<const uint8_t*>(m_unsent.data()),
                                                      int32_t(m_unsent.size()));
        if (written < 0) {
            received(true, nullptr, 0);
            return false;
        }
        if (written == 0)
            break;
        m_unsent.erase(0, size_t(written));
    }
    return m_link != nullptr && !isDone();
}

void SecurePolicySocketConnection::readReply() {
    uint8_t chunk[kReadChunk];
    for (int32_t read = 0; read < kReadsPerPoll && m_link != nullptr && !isDone(); read++) {
        const int32_t count = m_link->streams.read(chunk, kReadChunk);
        if (count == 0)
            return;
        if (count > 0) {
            received(false, chunk, count);
            continue;
        }
        if (m_link->streams.status() == ioskit::SocketStreamPair::Status::kAtEnd)
            closed();
        else
            received(true, nullptr, 0);
        return;
    }
}

void SecurePolicySocketConnection::abandon() {
    detachFile();
    closeConnection();
}

void SecurePolicySocketConnection::closeConnection() {
    if (m_link == nullptr)
        return;
    // Streams still opening are the thread's: they go with its reference.
    if (m_link->state.load(std::memory_order_acquire) != Link::kOpening)
        m_link->streams.close();
    m_link.reset();
}

#include "player/debugger/DebuggerConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

#include <cstring>

#include "net/socket/ListeningSocket.h"
#include "net/socket/PlatformTcpSocket.h"
#include "net/socket/SocketAddress.h"
#include "net/socket/SocketFunctions.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ios/system/TSafeThread.h"
#include "player/debugger/DebuggerSocketEventQueue.h"
#include "player/util/SafeBlocking.h"

namespace {

// Holds a pthread mutex for a scope, blocking by the collector-safe rule.
class DebuggerLock {
public:
    explicit DebuggerLock(pthread_mutex_t* mutex) : m_mutex(mutex) { safeMutexLock(mutex); }
    ~DebuggerLock() { pthread_mutex_unlock(m_mutex); }
    DebuggerLock(const DebuggerLock&) = delete;
    DebuggerLock& operator=(const DebuggerLock&) = delete;

private:
    pthread_mutex_t* m_mutex;
};

// The debugger is reached on the loopback interface only: any other host
// is refused before a socket is made, and the listening port is bound to
// this address alone.
constexpr const char* kDebuggerHost = "127.0.0.1";

// A connected descriptor to the debugger at 127.0.0.1:port, or -1.
int connectToDebugger(const char* host, int32_t port) {
    if (host == nullptr || std::strcmp(host, kDebuggerHost) != 0 || port <= 0 || port > 65535)
        return -1;
    sockaddr_in raw{};
    raw.sin_family = AF_INET;
    raw.sin_port = htons(uint16_t(port));
    raw.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SocketAddress address;
    address.set(&raw, int32_t(sizeof raw));
    PlatformTcpSocket socket;
    if (!socket.connectToAddress(address))
        return -1;
    return socket.release();
}

void putWord(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; i++)
        at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

DebuggerConnection::DebuggerConnection(MessageQueue& player, DebuggerSocketEventQueue* queue)
    : m_player(player), m_queue(queue) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    pthread_mutex_init(&m_stateMutex, nullptr);
    pthread_cond_init(&m_stateCondition, nullptr);
}

DebuggerConnection::~DebuggerConnection() {
    {
        DebuggerLock hold(&m_mutex);
        if (m_socket != nullptr)
            m_socket->close();
    }
    // A worker that outlives the stop's time-out is waited for by the
    // thread's own destructor, never left running on this object.
    if (m_thread != nullptr)
        m_thread->stop(kStopMilliseconds);
    m_thread.reset();
    pthread_cond_destroy(&m_stateCondition);
    pthread_mutex_destroy(&m_stateMutex);
    pthread_mutex_destroy(&m_mutex);
}

int DebuggerConnection::connect(const char* host, int32_t port) {
    if (isConnected())
        return 1;
    startWorker(host, port);
    return isConnected() ? 1 : 0;
}

int DebuggerConnection::listen(int32_t port) {
    if (isConnected())
        return 0;
    startWorker(nullptr, port);
    return listeningPort() >= 0 ? 1 : 0;
}

int32_t DebuggerConnection::listeningPort() {
    DebuggerLock hold(&m_stateMutex);
    return m_listeningPort;
}

void DebuggerConnection::startWorker(const char* host, int32_t port) {
    if (m_thread == nullptr)
        m_thread = std::make_unique<TSafeThread>(kThreadKind);
    else
        m_thread->stop(kStopMilliseconds);  // the last connection's worker has ended
    DebuggerLock hold(&m_stateMutex);
    m_host = host;
    m_port = port;
    m_published = false;
    if (startSafeThread(m_thread.get(), &DebuggerConnection::run, this, kThreadKind, "DebuggerConnection")) {
        while (!m_published)
            safeCondWait(&m_stateCondition, &m_stateMutex);
    }
}

void DebuggerConnection::run(void* connection) {
    static_cast<DebuggerConnection*>(connection)->serviceUntilClosed();
}

void DebuggerConnection::publish() {
    DebuggerLock hold(&m_stateMutex);
    m_published = true;
    pthread_cond_broadcast(&m_stateCondition);
}

int DebuggerConnection::openDescriptor(const char* host, int32_t port) {
    return host != nullptr ? connectToDebugger(host, port) : acceptOne(port);
}

int DebuggerConnection::acceptOne(int32_t port) {
    PassiveAddresses addresses;
    ListeningSocket listener;
    const bool listening =
        port >= 0 && port <= 65535 &&
        listener.bind(addresses.resolve(kDebuggerHost, port, AI_NUMERICHOST, AF_INET, SOCK_STREAM, IPPROTO_TCP),
                      true) &&
        listener.listen(1);
    {
        std::string text;
        int32_t boundPort = -1;
        int family = 0;
        DebuggerLock hold(&m_stateMutex);
        m_listeningPort = listening && listener.localAddress(text, boundPort, family) ? boundPort : -1;
    }
    // The caller waits only for the port to open, not for a debugger.
    publish();
    int descriptor = -1;
    // Waits in short slices, so that a stop request is seen.
    while (listening && descriptor < 0 && !m_thread->isStopRequested()) {
        pollfd watched{listener.descriptor(), POLLIN, 0};
        if (::poll(&watched, 1, kAcceptSliceMs) > 0)
            descriptor = listener.accept();
    }
    listener.close();
    DebuggerLock hold(&m_stateMutex);
    m_listeningPort = -1;
    return descriptor;
}

void DebuggerConnection::serviceUntilClosed() {
    const char* host;
    int32_t port;
    {
        DebuggerLock hold(&m_stateMutex);
        host = m_host;
        port = m_port;
    }
    DebuggerSocket* socket = nullptr;
    const int descriptor = openDescriptor(host, port);
    if (descriptor >= 0) {
        socket = new DebuggerSocket(m_player, this, descriptor);
        // Kept from reaping while this thread uses it.
        socket->setIdle(false);
        socket->setQueue(m_queue);
        {
            DebuggerLock hold(&m_mutex);
            m_socket = socket;
            m_lastPlayer = 0;
        }
        socket->onConnect(0);
    }
    // A connecting caller waits for the outcome (a listening one was told
    // when the port opened).
    if (host != nullptr)
        publish();
    if (socket == nullptr)
        return;
    while (!m_thread->isStopRequested()) {
        {
            DebuggerLock hold(&m_mutex);
            if (m_socket == nullptr)
                break;
            m_socket->flushOutput();
            m_socket->pollInput();
        }
        sleepMilliseconds(1);
    }
    socket->setIdle(true);
}

void DebuggerConnection::send(uint32_t playerId, const uint8_t* bytes, int32_t count) {
    DebuggerLock hold(&m_mutex);
    if (m_socket == nullptr)
        return;
    if (playerId != 0 && playerId != m_lastPlayer) {
        uint8_t select[12];
        putWord(select, 4);
        putWord(select + 4, DebuggerSocket::kPlayerSelectedType);
        putWord(select + 8, playerId);
        m_socket->sendBytes(select, int32_t(sizeof select));
        m_lastPlayer = playerId;
    }
    m_socket->sendBytes(bytes, count);
}

int DebuggerConnection::flush() {
    DebuggerLock hold(&m_mutex);
    return m_socket != nullptr ? m_socket->flushOutput() : 0;
}

void DebuggerConnection::setSocketState(int32_t state, bool quietly) {
    DebuggerLock hold(&m_mutex);
    if (m_socket != nullptr)
        m_socket->setState(state, quietly);
}

void DebuggerConnection::closeSocket() {
    DebuggerLock hold(&m_mutex);
    if (m_socket != nullptr)
        m_socket->setState(PlatformSocket::kClosed, false);
}

void DebuggerConnection::setSocketQueue(DebuggerSocketEventQueue* queue) {
    DebuggerLock hold(&m_mutex);
    if (m_socket != nullptr)
        m_socket->setQueue(queue);
}

int32_t DebuggerConnection::socketBytesPending() {
    DebuggerLock hold(&m_mutex);
    return m_socket != nullptr ? m_socket->pendingOutput().available() : 0;
}

bool DebuggerConnection::isConnected() {
    DebuggerLock hold(&m_mutex);
    return m_socket != nullptr;
}

void DebuggerConnection::addPlayer(uint32_t playerId, DebuggerSocketEventQueue* queue) {
    DebuggerLock hold(&m_mutex);
    for (auto& entry : m_players) {
        if (entry.id == 0 || entry.id == playerId) {
            entry = {playerId, queue};
            return;
        }
    }
}

void DebuggerConnection::socketGone(DebuggerSocket* socket) {
    DebuggerLock hold(&m_mutex);
    if (m_socket == socket)
        m_socket = nullptr;
}

void DebuggerConnection::selectPlayer(uint32_t playerId) {
    DebuggerLock hold(&m_mutex);
    for (const auto& entry : m_players) {
        if (entry.id != 0 && entry.id == playerId) {
            if (m_socket != nullptr)
                m_socket->setQueue(entry.queue);
            return;
        }
    }
}

// DebuggerConnection: the player's connection to a remote debugger. A worker
// thread connects (to 127.0.0.1 only), or listens on 127.0.0.1 and takes the
// first debugger that connects there, then keeps the socket serviced, its
// output flushed and its input framed into the event queue, until it is
// stopped or the socket closes. Outbound messages name the player they come
// from: a player-select frame goes ahead of the first message of a player
// other than the last one addressed.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>

#include "diagnostics/DebuggerTransport.h"
#include "player/debugger/DebuggerSocket.h"

class DebuggerSocketEventQueue;
class MessageQueue;
class TSafeThread;

class DebuggerConnection final : public DebuggerSocketOwner, public DebuggerTransport {
public:
    static constexpr int32_t kThreadKind = 110;
    static constexpr uint32_t kStopMilliseconds = 2000;
    static constexpr int kAcceptSliceMs = 10;
    // Players the select messages may name.
    static constexpr int32_t kMaxPlayers = 8;

    // Events go to `queue` until a select message names another player.
    DebuggerConnection(MessageQueue& player, DebuggerSocketEventQueue* queue);
    // Closes the socket and stops the worker.
    ~DebuggerConnection();
    DebuggerConnection(const DebuggerConnection&) = delete;
    DebuggerConnection& operator=(const DebuggerConnection&) = delete;

    // Connects to host:port on the worker thread and waits for the outcome;
    // 1 when a socket exists afterwards.
    int connect(const char* host, int32_t port);
    // Listens on 127.0.0.1:port (0: a port the system picks) on the worker
    // thread and waits until it does; 1 when listening. The first debugger
    // to connect gets the connection and the port closes.
    int listen(int32_t port);
    // The port listened on while waiting for the debugger, else -1.
    int32_t listeningPort();
    // Queues a message from player `playerId` (0: no player).
    void send(uint32_t playerId, const uint8_t* bytes, int32_t count) override;
    int flush() override;
    void setSocketState(int32_t state, bool quietly);
    void closeSocket();
    void setSocketQueue(DebuggerSocketEventQueue* queue);
    int32_t socketBytesPending();
    bool isConnected() override;
    // The players a select message may name, with their event queues (the
    // debugger agent's table, until the agent keeps its own).
    void addPlayer(uint32_t playerId, DebuggerSocketEventQueue* queue);

    // DebuggerSocketOwner
    void socketGone(DebuggerSocket* socket) override;
    void selectPlayer(uint32_t playerId) override;

private:
    // Starts the worker for `host` (null: listen) and `port`, and waits
    // until it published its first step.
    void startWorker(const char* host, int32_t port);
    static void run(void* connection);
    void serviceUntilClosed();
    // The worker's connection: connected, or accepted on a listening port
    // (-1 when there is none, or the worker was stopped first).
    int openDescriptor(const char* host, int32_t port);
    int acceptOne(int32_t port);
    void publish();

    MessageQueue& m_player;
    DebuggerSocketEventQueue* m_queue;
    std::unique_ptr<TSafeThread> m_thread;
    // The socket and the last player addressed (recursive: a socket's
    // close reaches socketGone from inside the connection's own calls).
    pthread_mutex_t m_mutex;
    DebuggerSocket* m_socket = nullptr;
    uint32_t m_lastPlayer = 0;
    struct {
        uint32_t id;
        DebuggerSocketEventQueue* queue;
    } m_players[kMaxPlayers] = {};
    // The connecting thread waits for the worker's first step.
    pthread_mutex_t m_stateMutex;
    pthread_cond_t m_stateCondition;
    bool m_published = false;
    const char* m_host = nullptr;
    int32_t m_port = 0;
    int32_t m_listeningPort = -1;
};

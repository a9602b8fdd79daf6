// SocketSelector: waits until one of its sources has something to read, for
// the threads that serve datagram sockets and discovery. A wake-up pipe lets
// another thread end a wait; a socket source watches a UDP socket. Sources
// are numbered from 1 in the order they were added, a source that has no
// descriptor now taking the number of the next one that has.
#pragma once

#include <cstdint>
#include <vector>

class PlatformUdpSocket;

class SocketSelectSourceBase {
public:
    virtual ~SocketSelectSourceBase() = default;
    // The descriptor to watch, or -1 to skip the source this time.
    virtual int watchedDescriptor() const = 0;
    // Consumes what made it ready; false when that failed.
    virtual bool drain() = 0;
};

class SocketWakePipe final : public SocketSelectSourceBase {
public:
    SocketWakePipe();
    ~SocketWakePipe() override;
    SocketWakePipe(const SocketWakePipe&) = delete;
    SocketWakePipe& operator=(const SocketWakePipe&) = delete;

    int watchedDescriptor() const override { return m_read; }
    // Reads one wake byte.
    bool drain() override;
    // From any thread: makes a waiting selector return this source.
    bool wake();

private:
    int m_read = -1;
    int m_write = -1;
};

class SocketSelectSource final : public SocketSelectSourceBase {
public:
    explicit SocketSelectSource(PlatformUdpSocket* socket = nullptr) : m_socket(socket) {}
    void setSocket(PlatformUdpSocket* socket) { m_socket = socket; }
    int watchedDescriptor() const override;
    bool drain() override { return true; }

private:
    PlatformUdpSocket* m_socket;
};

class SocketSelector {
public:
    // Not owned: the sources outlive the selector's waits.
    void add(SocketSelectSourceBase* source) { m_sources.push_back(source); }
    // The number of the first ready source; 0 on a time-out (error false)
    // or a failure (error true).
    int32_t waitReadable(int32_t milliseconds, bool& error);

private:
    std::vector<SocketSelectSourceBase*> m_sources;
};

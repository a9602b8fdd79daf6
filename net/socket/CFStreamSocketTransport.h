// CFStreamSocketTransport: the TCP transport of the streaming connections
// over the platform's paired socket streams, plain or with TLS. It has no
// thread of its own: the owner's reader and writer threads call read and
// write, which a lock serialises.
//
// openSecure completes the handshake before it answers: 10 when the peer
// was verified, else why not (2 expired, 3 invalid, 4 another name, 5
// revoked, 6 untrusted signer, 7 handshake failed), or 0 when no connection
// was made. A refused connection moves no byte.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ios/system/PlatformCriticalSection.h"

struct iovec;

namespace ioskit {
class SocketStreamPair;
}

class CFStreamSocketTransport {
public:
    static constexpr int kSecureOpened = 10;
    enum TrustCode : int {
        kNoConnection = 0,
        kCertificateExpired = 2,
        kCertificateInvalid = 3,
        kOtherName = 4,
        kCertificateRevoked = 5,
        kUntrustedSigner = 6,
        kHandshakeFailed = 7,
    };

    CFStreamSocketTransport();
    virtual ~CFStreamSocketTransport();
    CFStreamSocketTransport(const CFStreamSocketTransport&) = delete;
    CFStreamSocketTransport& operator=(const CFStreamSocketTransport&) = delete;

    bool open(const char* host, int32_t port, bool flag);
    int openSecure(const char* host, int32_t port);
    // Upgrading an open connection (after a proxy tunnel) is not provided:
    // always 0.
    int startSecure() { return 0; }
    // Bytes read; 0 when none are ready (after a 20 ms pause); -1 at the end,
    // on an error or when closed.
    int read(uint8_t* buffer, int32_t size);
    // -1 when closed; 0 when no byte fits now; else the count.
    int write(const uint8_t* data, int32_t length);
    // Whether writeGathered serves: an open connection without TLS.
    bool canWriteGathered();
    // The pieces' bytes in order in one write (at most IOV_MAX pieces), as
    // write answers; a count may end inside a piece.
    int writeGathered(const iovec* pieces, int32_t count);
    int close();
    // Not provided by this transport.
    const char* localAddress() const { return nullptr; }
    const char* localInterface() const { return nullptr; }

private:
    int openStreams(const char* host, int32_t port, bool secure);

    std::unique_ptr<ioskit::SocketStreamPair> m_streams;
    PlatformCriticalSection m_lock;
};

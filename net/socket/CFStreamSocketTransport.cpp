#include "net/socket/CFStreamSocketTransport.h"

#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/SocketStreamPair.h"

namespace {

constexpr uint32_t kNothingReadyPauseMs = 20;

int trustCodeOf(ioskit::SocketStreamPair::TrustFailure failure) {
    using Failure = ioskit::SocketStreamPair::TrustFailure;
    switch (failure) {
        case Failure::kExpired:
            return CFStreamSocketTransport::kCertificateExpired;
        case Failure::kInvalid:
            return CFStreamSocketTransport::kCertificateInvalid;
        case Failure::kOtherName:
            return CFStreamSocketTransport::kOtherName;
        case Failure::kRevoked:
            return CFStreamSocketTransport::kCertificateRevoked;
        case Failure::kUntrustedSigner:
            return CFStreamSocketTransport::kUntrustedSigner;
        case Failure::kHandshakeFailed:
            return CFStreamSocketTransport::kHandshakeFailed;
        case Failure::kNone:
            break;
    }
    return CFStreamSocketTransport::kNoConnection;
}

}  // namespace

CFStreamSocketTransport::CFStreamSocketTransport() = default;

CFStreamSocketTransport::~CFStreamSocketTransport() { close(); }

int CFStreamSocketTransport::openStreams(const char* host, int32_t port, bool secure) {
    auto streams = std::make_unique<ioskit::SocketStreamPair>(host != nullptr ? host : "", port);
    streams->setNegotiatedTls(secure);
    if (!streams->open())
        return trustCodeOf(streams->trustFailure());
    CriticalSectionHolder hold(&m_lock);
    m_streams = std::move(streams);
    return kSecureOpened;
}

bool CFStreamSocketTransport::open(const char* host, int32_t port, bool) {
    return openStreams(host, port, false) == kSecureOpened;
}

int CFStreamSocketTransport::openSecure(const char* host, int32_t port) { return openStreams(host, port, true); }

int CFStreamSocketTransport::read(uint8_t* buffer, int32_t size) {
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_streams == nullptr)
            return -1;
        using Status = ioskit::SocketStreamPair::Status;
        if (m_streams->status() == Status::kAtEnd || m_streams->status() == Status::kError)
            return -1;
        if (m_streams->hasBytesAvailable())
            return m_streams->read(buffer, size);
    }
    // The pause is taken without the lock, so that the writer thread is not
    // held up while the reader waits for bytes.
    sleepMilliseconds(kNothingReadyPauseMs);
    return 0;
}

int CFStreamSocketTransport::write(const uint8_t* data, int32_t length) {
    CriticalSectionHolder hold(&m_lock);
    if (m_streams == nullptr)
        return -1;
    if (!m_streams->canAcceptBytes())
        return 0;
    return m_streams->write(data, length);
}

bool CFStreamSocketTransport::canWriteGathered() {
    CriticalSectionHolder hold(&m_lock);
    return m_streams != nullptr && m_streams->canWriteGathered();
}

int CFStreamSocketTransport::writeGathered(const iovec* pieces, int32_t count) {
    CriticalSectionHolder hold(&m_lock);
    if (m_streams == nullptr)
        return -1;
    return m_streams->writeGathered(pieces, count);
}

int CFStreamSocketTransport::close() {
    CriticalSectionHolder hold(&m_lock);
    if (m_streams != nullptr) {
        m_streams->close();
        m_streams.reset();
    }
    return 1;
}

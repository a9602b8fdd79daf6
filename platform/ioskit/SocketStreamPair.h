// SocketStreamPair: the stand-in for the platform's paired socket streams to
// a host and port (read and write over one TCP connection), optionally with
// negotiated TLS. TLS always verifies the peer: its chain must lead to one
// of the system's certificate authorities (or one a test added) and its
// name must be the host's. A failed verification leaves the pair closed and
// says why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct iovec;
struct x509_st;

namespace ioskit {

class SocketStreamPair {
public:
    enum class Status { kNotOpen, kOpen, kAtEnd, kError, kClosed };
    // Why a TLS connection was refused.
    enum class TrustFailure { kNone, kExpired, kInvalid, kOtherName, kRevoked, kUntrustedSigner, kHandshakeFailed };

    SocketStreamPair(std::string host, int32_t port);
    ~SocketStreamPair();
    SocketStreamPair(const SocketStreamPair&) = delete;
    SocketStreamPair& operator=(const SocketStreamPair&) = delete;

    // Asks for TLS on the next open.
    void setNegotiatedTls(bool on) { m_tls = on; }
    // Connects (and with TLS completes the verified handshake); false with
    // the status kError.
    bool open();
    Status status() const { return m_status; }
    TrustFailure trustFailure() const { return m_trustFailure; }
    // With TLS, the pin of the public key the server presented, verified
    // or not (publicKeyPinOf); empty when none came.
    const std::string& peerPublicKeyPin() const { return m_peerPublicKeyPin; }
    // Waits for nothing.
    bool hasBytesAvailable();
    // The bytes read; 0 when none are ready; -1 at the end or on an error
    // (the status says which).
    int32_t read(uint8_t* buffer, int32_t size);
    bool canAcceptBytes();
    // The bytes written (0 when none fit now), -1 on an error.
    int32_t write(const uint8_t* data, int32_t length);
    // A plain (not TLS) pair also writes scattered pieces in one call, so
    // that a caller's headers and payloads go out without being copied
    // together first: the bytes written from the pieces in order (0 when
    // none fit now; a count may end inside a piece), -1 on an error. At
    // most IOV_MAX pieces, of at most INT32_MAX bytes together, go per
    // call. TLS writes one buffer at a time: there a gathered write is
    // refused (-1, the pair stays as it was).
    bool canWriteGathered() const { return m_status == Status::kOpen && m_secure == nullptr; }
    int32_t writeGathered(const iovec* pieces, int32_t count);
    void close();

private:
    struct Tls;

    bool handshake();

    std::string m_host;
    int32_t m_port;
    bool m_tls = false;
    int m_descriptor = -1;
    Status m_status = Status::kNotOpen;
    TrustFailure m_trustFailure = TrustFailure::kNone;
    std::string m_peerPublicKeyPin;
    std::unique_ptr<Tls> m_secure;
};

// "sha256//" and the base64 of the SHA-256 of the certificate's public key
// (its DER SubjectPublicKeyInfo), the form libcurl pins keys in; empty for
// none.
std::string publicKeyPinOf(x509_st* certificate);

// Certificate authorities (PEM) trusted besides the system's: a test's own.
void addTrustedCertificates(const std::string& pem);
void clearTrustedCertificates();
// Those added so far (the web view's loads hand them to libcurl).
std::vector<std::string> trustedCertificates();

}  // namespace ioskit

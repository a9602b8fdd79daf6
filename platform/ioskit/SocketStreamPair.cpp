#include "platform/ioskit/SocketStreamPair.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ioskit/ScopedSigPipeHold.h"

namespace ioskit {

namespace {

// A handshake that hears nothing for this long fails.
constexpr int kHandshakeTimeoutSeconds = 10;

std::mutex& trustLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& extraAuthorities() {
    static std::vector<std::string> pems;
    return pems;
}

SocketStreamPair::TrustFailure failureOf(long result) {
    using Failure = SocketStreamPair::TrustFailure;
    switch (result) {
        case X509_V_OK:
            return Failure::kHandshakeFailed;
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return Failure::kExpired;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return Failure::kOtherName;
        case X509_V_ERR_CERT_REVOKED:
            return Failure::kRevoked;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_UNTRUSTED:
            return Failure::kUntrustedSigner;
        default:
            return Failure::kInvalid;
    }
}

bool isNumericHost(const std::string& host) {
    in6_addr v6;
    in_addr v4;
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// The public-key pin of the certificate the peer presented (depth 0),
// kept whether or not its chain verifies; the verdict stays OpenSSL's.
int notePeerKey(int verified, X509_STORE_CTX* store) {
    if (X509_STORE_CTX_get_error_depth(store) != 0)
        return verified;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* pin = ssl != nullptr ? static_cast<std::string*>(SSL_get_app_data(ssl)) : nullptr;
    if (pin != nullptr)
        *pin = publicKeyPinOf(X509_STORE_CTX_get_current_cert(store));
    return verified;
}

}  // namespace

std::string publicKeyPinOf(X509* certificate) {
    EVP_PKEY* key = certificate != nullptr ? X509_get0_pubkey(certificate) : nullptr;
    unsigned char* der = nullptr;
    const int length = key != nullptr ? i2d_PUBKEY(key, &der) : -1;
    if (length <= 0)
        return "";
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(der, size_t(length), digest);
    OPENSSL_free(der);
    unsigned char text[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    const int written = EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
    return "sha256//" + std::string(reinterpret_cast<const char*>(text), size_t(written));
}

struct SocketStreamPair::Tls {
    SSL_CTX* context = nullptr;
    SSL* connection = nullptr;
    ~Tls() {
        if (connection != nullptr)
            SSL_free(connection);
        if (context != nullptr)
            SSL_CTX_free(context);
    }
};

void addTrustedCertificates(const std::string& pem) {
    std::lock_guard<std::mutex> hold(trustLock());
    extraAuthorities().push_back(pem);
}

void clearTrustedCertificates() {
    std::lock_guard<std::mutex> hold(trustLock());
    extraAuthorities().clear();
}

std::vector<std::string> trustedCertificates() {
    std::lock_guard<std::mutex> hold(trustLock());
    return extraAuthorities();
}

SocketStreamPair::SocketStreamPair(std::string host, int32_t port) : m_host(std::move(host)), m_port(port) {}

SocketStreamPair::~SocketStreamPair() { close(); }

bool SocketStreamPair::open() {
    close();
    m_status = Status::kError;
    m_trustFailure = TrustFailure::kNone;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* results = nullptr;
    const std::string service = std::to_string(m_port);
    if (getaddrinfo(m_host.c_str(), service.c_str(), &hints, &results) != 0)
        return false;
    for (addrinfo* result = results; result != nullptr && m_descriptor == -1; result = result->ai_next) {
        const int descriptor = ::socket(result->ai_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (descriptor < 0)
            continue;
        if (::connect(descriptor, result->ai_addr, result->ai_addrlen) == 0)
            m_descriptor = descriptor;
        else
            ::close(descriptor);
    }
    freeaddrinfo(results);
    if (m_descriptor == -1)
        return false;
    if (m_tls && !handshake()) {
        ::close(m_descriptor);
        m_descriptor = -1;
        m_secure.reset();
        m_status = Status::kError;
        return false;
    }
    fcntl(m_descriptor, F_SETFL, fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
    m_status = Status::kOpen;
    return true;
}

bool SocketStreamPair::handshake() {
    m_secure = std::make_unique<Tls>();
    m_secure->context = SSL_CTX_new(TLS_client_method());
    if (m_secure->context == nullptr) {
        m_trustFailure = TrustFailure::kHandshakeFailed;
        return false;
    }
    SSL_CTX_set_min_proto_version(m_secure->context, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(m_secure->context);
    SSL_CTX_set_verify(m_secure->context, SSL_VERIFY_PEER, notePeerKey);
    {
        std::lock_guard<std::mutex> hold(trustLock());
        X509_STORE* store = SSL_CTX_get_cert_store(m_secure->context);
        for (const std::string& pem : extraAuthorities()) {
            BIO* input = BIO_new_mem_buf(pem.data(), int(pem.size()));
            while (X509* authority = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
                X509_STORE_add_cert(store, authority);
                X509_free(authority);
            }
            ERR_clear_error();
            BIO_free(input);
        }
    }
    m_secure->connection = SSL_new(m_secure->context);
    SSL* ssl = m_secure->connection;
    m_peerPublicKeyPin.clear();
    SSL_set_app_data(ssl, &m_peerPublicKeyPin);
    if (isNumericHost(m_host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), m_host.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl, m_host.c_str());
        SSL_set1_host(ssl, m_host.c_str());
    }
    timeval limit{kHandshakeTimeoutSeconds, 0};
    setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(m_descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL_set_fd(ssl, m_descriptor);
    ScopedSigPipeHold hold;
    const int done = SSL_connect(ssl);
    const long verdict = SSL_get_verify_result(ssl);
    if (done != 1 || verdict != X509_V_OK) {
        m_trustFailure = failureOf(verdict);
        ERR_clear_error();
        return false;
    }
    return true;
}

bool SocketStreamPair::hasBytesAvailable() {
    if (m_status != Status::kOpen)
        return false;
    if (m_secure != nullptr && SSL_pending(m_secure->connection) > 0)
        return true;
    pollfd watched{m_descriptor, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1;
}

int32_t SocketStreamPair::read(uint8_t* buffer, int32_t size) {
    if (m_status != Status::kOpen)
        return -1;
    if (m_secure != nullptr) {
        const int count = SSL_read(m_secure->connection, buffer, size);
        if (count > 0)
            return count;
        const int error = SSL_get_error(m_secure->connection, count);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return 0;
        m_status = error == SSL_ERROR_ZERO_RETURN ? Status::kAtEnd : Status::kError;
        ERR_clear_error();
        return -1;
    }
    const ssize_t count = ::recv(m_descriptor, buffer, size_t(size), 0);
    if (count > 0)
        return int32_t(count);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    m_status = count == 0 ? Status::kAtEnd : Status::kError;
    return -1;
}

bool SocketStreamPair::canAcceptBytes() {
    if (m_status != Status::kOpen)
        return false;
    pollfd watched{m_descriptor, POLLOUT, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLOUT) != 0;
}

int32_t SocketStreamPair::write(const uint8_t* data, int32_t length) {
    if (m_status != Status::kOpen)
        return -1;
    if (m_secure != nullptr) {
        ScopedSigPipeHold hold;
        const int count = SSL_write(m_secure->connection, data, length);
        if (count > 0)
            return count;
        const int error = SSL_get_error(m_secure->connection, count);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return 0;
        m_status = Status::kError;
        ERR_clear_error();
        return -1;
    }
    const ssize_t count = ::send(m_descriptor, data, size_t(length), MSG_NOSIGNAL);
    if (count >= 0)
        return int32_t(count);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    m_status = Status::kError;
    return -1;
}

int32_t SocketStreamPair::writeGathered(const iovec* pieces, int32_t count) {
    if (m_status != Status::kOpen)
        return -1;
    if (m_secure != nullptr) {
        std::fprintf(stderr, "ioskit: a TLS stream pair writes one buffer at a time; a gathered write is refused\n");
        return -1;
    }
    msghdr message{};
    message.msg_iov = const_cast<iovec*>(pieces);
    message.msg_iovlen = size_t(std::clamp<int32_t>(count, 0, IOV_MAX));
    const ssize_t written = ::sendmsg(m_descriptor, &message, MSG_NOSIGNAL);
    if (written >= 0)
        return int32_t(written);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    m_status = Status::kError;
    return -1;
}

void SocketStreamPair::close() {
    if (m_secure != nullptr && m_secure->connection != nullptr && m_status == Status::kOpen) {
        ScopedSigPipeHold hold;
        SSL_shutdown(m_secure->connection);
    }
    m_secure.reset();
    if (m_descriptor != -1) {
        ::shutdown(m_descriptor, SHUT_RDWR);
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (m_status != Status::kNotOpen)
        m_status = Status::kClosed;
}

}  // namespace ioskit

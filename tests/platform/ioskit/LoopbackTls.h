// Test-made certificates and a one-connection TLS server on 127.0.0.1, for
// the tests of TLS over loopback (the platform's stream pairs and the
// transport over them).
#pragma once

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace loopback_tls {

struct KeyAndCertificate {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    ~KeyAndCertificate() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

// A certificate for `name` (an authority when `issuer` is null: it signs
// itself), valid from `fromDays` to `toDays` days from now.
inline void makeCertificate(KeyAndCertificate& out, const char* name, const KeyAndCertificate* issuer, long fromDays,
                     long toDays, long serial) {
    out.key = EVP_EC_gen("P-256");
    out.certificate = X509_new();
    X509_set_version(out.certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(out.certificate), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(out.certificate), toDays * 86400);
    X509_set_pubkey(out.certificate, out.key);
    X509_NAME* subject = X509_get_subject_name(out.certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1,
                               0);
    X509_set_issuer_name(out.certificate,
                         issuer != nullptr ? X509_get_subject_name(issuer->certificate) : subject);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? issuer->certificate : out.certificate, out.certificate, nullptr,
                   nullptr, 0);
    const std::string names = std::string("DNS:") + name;
    for (auto [id, value] : {std::pair{NID_basic_constraints, issuer == nullptr ? "critical,CA:TRUE" : "CA:FALSE"},
                             std::pair{NID_subject_alt_name, names.c_str()}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
        X509_add_ext(out.certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(out.certificate, issuer != nullptr ? issuer->key : out.key, EVP_sha256());
}

inline std::string pemOf(X509* certificate) {
    BIO* output = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(output, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(output, &data);
    std::string pem(data, size_t(length));
    BIO_free(output);
    return pem;
}

// For a server thread: a client that hangs up after the handshake (a
// refused certificate, a trust evaluation) makes the server's next write
// meet a closed socket. With SIGPIPE blocked that write fails with EPIPE
// instead of ending the test process (the pending signal stays with the
// thread and goes with it).
inline void blockSigPipeOnThisThread() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// A server context presenting `identity`.
inline SSL_CTX* makeServerContext(const KeyAndCertificate& identity) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, identity.certificate);
    SSL_CTX_use_PrivateKey(context, identity.key);
    return context;
}

// A listening TCP socket on 127.0.0.1 at a port the system picks (stored in `port`).
inline int listenOnLoopback(int backlog, int32_t& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, backlog);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// A TLS server on 127.0.0.1 for one connection: it says "hi" once the
// handshake is done, then waits (bounded) for the client to go.
class LoopbackTlsServer {
public:
    LoopbackTlsServer(const KeyAndCertificate& identity)
        : m_context(makeServerContext(identity)), m_listener(listenOnLoopback(1, port)) {
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackTlsServer() {
        m_thread.join();
        ::close(m_listener);
        SSL_CTX_free(m_context);
    }
    int32_t port = 0;

private:
    void serve() {
        blockSigPipeOnThisThread();
        pollfd watched{m_listener, POLLIN, 0};
        if (::poll(&watched, 1, 5000) != 1)
            return;
        const int peer = ::accept(m_listener, nullptr, nullptr);
        timeval limit{5, 0};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(m_context);
        SSL_set_fd(ssl, peer);
        if (SSL_accept(ssl) == 1) {
            SSL_write(ssl, "hi", 2);
            char byte;
            SSL_read(ssl, &byte, 1);
        }
        SSL_free(ssl);
        ::close(peer);
    }

    SSL_CTX* m_context;
    int m_listener;
    std::thread m_thread;
};

}  // namespace loopback_tls

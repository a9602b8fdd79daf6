// ServerTrust: the stand-in for the platform's evaluation of a server's
// trust (SecTrustEvaluate over the server-trust challenge of a connection
// to the server): a TLS handshake with the host and port, verification on
// (the chain must lead to one of the system's certificate authorities or
// one a test added, and the certificate must name the host), after which
// nothing is sent. The evaluation also gives the pin of the public key the
// server presented, so that a caller the user lets continue can trust that
// key, and only that key, for the host.
#pragma once

#include <cstdint>
#include <string>

namespace ioskit {

struct ServerTrustEvaluation {
    // SecTrustResultType's values: this evaluation gives proceed or a
    // recoverable failure; unspecified (a chain the user set no trust
    // setting for) passes as proceed does.
    enum Result : int32_t { kProceed = 1, kUnspecified = 4, kRecoverableTrustFailure = 5 };
    int32_t result = kRecoverableTrustFailure;
    // "sha256//" and base64 (publicKeyPinOf).
    std::string publicKeyPin;
};

// False when the server presented no certificate (no connection, no
// handshake); else the evaluation.
bool evaluateServerTrust(const std::string& host, int32_t port, ServerTrustEvaluation& out);

}  // namespace ioskit

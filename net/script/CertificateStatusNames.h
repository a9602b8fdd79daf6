// The certificate verdict of a secure connection's result code (the
// SecureSocket SSL_ codes): the CertificateStatus text script reads.
#pragma once

#include <cstdint>

inline constexpr const char* kCertificateStatusUnknown = "unknown";

inline const char* certificateStatusForResult(uint32_t result) {
    switch (result) {
        case 0:
            return "trusted";
        case 5:
            return "expired";
        case 11:
            return "notYetValid";
        case 6:
            return "principalMismatch";
        case 7:
            return "untrustedSigners";
        case 8:
            return "revoked";
        case 10:
            return "invalidChain";
        default:
            // SSL_CERT_INVALID, SSL_NOT_AVAILABLE and every other code.
            return "invalid";
    }
}

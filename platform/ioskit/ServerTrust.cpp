#include "platform/ioskit/ServerTrust.h"

#include "platform/ioskit/SocketStreamPair.h"

namespace ioskit {

bool evaluateServerTrust(const std::string& host, int32_t port, ServerTrustEvaluation& out) {
    SocketStreamPair pair(host, port);
    pair.setNegotiatedTls(true);
    const bool verified = pair.open();
    out.publicKeyPin = pair.peerPublicKeyPin();
    pair.close();
    if (out.publicKeyPin.empty())
        return false;
    out.result = verified ? ServerTrustEvaluation::kProceed : ServerTrustEvaluation::kRecoverableTrustFailure;
    return true;
}

}  // namespace ioskit

#include "net/p2p/rtmfp/KeyingJob.h"

#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/session/P2PCryptoAdapter.h"

KeyingJob::KeyingJob(P2PCryptoAdapter* crypto, RtmfpSession* session) : crypto(crypto), session(session) {
    if (session)
        retain(session);
}

KeyingJob::~KeyingJob() {
    if (certificate)
        crypto->releaseCertificate(certificate);
    if (sessionCrypto)
        crypto->releaseSession(sessionCrypto);
    release(session);
}

P2PCertificate* KeyingJob::takeCertificate() {
    P2PCertificate* out = certificate;
    certificate = nullptr;
    return out;
}

P2PSessionCrypto* KeyingJob::takeCrypto() {
    P2PSessionCrypto* out = sessionCrypto;
    sessionCrypto = nullptr;
    return out;
}

// KeyingJob: one step of a handshake passed through the instance's event
// queue, so that the key agreement never runs inside packet reception.
// Each job kind reads the fields it needs; the job owns the certificate
// and session crypto it carries until a session takes them.
#pragma once

#include <cstdint>
#include <string>

#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/support/P2PObject.h"

class P2PCertificate;
class P2PCryptoAdapter;
class P2PSessionCrypto;
class RtmfpSession;

class KeyingJob : public P2PObject {
public:
    KeyingJob(P2PCryptoAdapter* crypto, RtmfpSession* session);
    ~KeyingJob() override;
    // Gives the certificate (or session crypto) away: the job forgets it.
    P2PCertificate* takeCertificate();
    P2PSessionCrypto* takeCrypto();

    P2PCryptoAdapter* crypto;
    RtmfpSession* session;  // retained
    RtmfpAddress address;
    int interfaceIndex = -1;
    uint32_t farSessionId = 0;
    std::string cookie;
    std::string component;  // the far end's key component
    std::string message;    // a keying message or the bytes its signature covers
    std::string signature;
    P2PCertificate* certificate = nullptr;
    P2PSessionCrypto* sessionCrypto = nullptr;  // retained
    std::string ownComponent;
};

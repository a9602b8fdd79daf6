// P2PSessionPeer: what the session layer asks of an established session of
// the protocol instance: a copy of the far end's certificate, given back
// once read. It keeps this layer free of the instance's classes.
#pragma once

class P2PCertificate;

class P2PSessionPeer {
public:
    virtual ~P2PSessionPeer() = default;
    // A new certificate, or null while the session is not established.
    virtual P2PCertificate* copyFarCertificate() const = 0;
    virtual void giveBackCertificate(P2PCertificate* certificate) const = 0;
};

// P2PAddress: one UDP endpoint (IPv4 or IPv6) of an RTMFP session, kept in
// the phone's BSD socket-address layout (28 bytes: length, family 2 or 30,
// port, address), with the compact wire form that also carries where the
// address was learnt (its origin), the text form, and a hash and equality
// for sets and maps. The sockets convert to the host's own layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class P2PList;

class P2PAddress : public P2PObject {
public:
    static constexpr uint8_t kFamilyIPv4 = 2;
    static constexpr uint8_t kFamilyIPv6 = 30;
    static constexpr size_t kIPv4Length = 16;
    static constexpr size_t kIPv6Length = 28;
    // Room toText needs: a bracketed IPv6 text with an IPv4 tail, a colon,
    // a five-digit port and the terminating zero.
    static constexpr size_t kTextSize = 54;

    P2PAddress() = default;

    // From socket-address bytes in the layout above; 0 for null or another
    // family.
    int setSockaddr(const uint8_t* raw);
    // The other's address and port (not its origin).
    int assign(const P2PAddress* other);
    // Copies the socket address when `destination` is given; 0 without an
    // address or for a length below the address's size.
    int copySockaddr(uint8_t* destination, size_t* length) const;
    size_t sockaddrLength() const;
    size_t addressLength() const;
    const uint8_t* addressBytes() const;
    uint8_t family() const { return m_storage[1]; }
    uint16_t port() const;
    int setPort(uint16_t port);
    uint8_t origin() const { return m_origin; }
    void setOrigin(uint8_t origin) { m_origin = origin & 3; }

    // IPv4 → IPv6 gives the IPv4-mapped address, IPv6 → IPv4 its last four
    // bytes (only from a mapped address). Without conversion the address
    // bytes are left zero; the port is kept.
    int setFamily(uint8_t family, int convert);
    int canConvertTo(uint8_t family) const;

    // 7 or 19 bytes: flags (origin, 0x80 for IPv6), address, port. Without
    // an address 7 zero bytes.
    int toWire(uint8_t* out) const;
    // The bytes read, or 0 when the whole field is not there before the
    // limit. A null limit (bytes + 19) serves only bytes this engine wrote:
    // readers of outside bytes pass the real end.
    int fromWire(const uint8_t* bytes, const uint8_t* limit);
    // Characters written (a zero byte follows), 0 without an address; `out`
    // holds kTextSize bytes.
    int toText(char* out, bool withoutPort) const;

    // Family, port and address only: flow information, scope and origin
    // enter neither.
    uint32_t hash() const;
    bool equal(const P2PAddress* other) const;

    // A retaining list with an address for each IPv4 or IPv6 entry; null
    // for a null array with a count.
    static P2PList* makeAddressList(const uint8_t* const* raw, size_t count);

private:
    bool hasAddress() const { return family() == kFamilyIPv4 || family() == kFamilyIPv6; }

    uint8_t m_storage[kIPv6Length] = {};
    uint8_t m_origin = 0;
};

// Comparators of address sets: by hash (unsigned), told apart by equal.
int addressHashLess(const void* a, const void* b);
int addressEqual(const void* a, const void* b);

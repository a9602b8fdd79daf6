// IPAddress: a numeric host in its one canonical spelling. Security decisions
// compare hosts as text, so IPv4 and IPv6 texts parse into 16 bytes and print
// back in a single form; the URL helpers below rewrite numeric hosts inside
// URLs into that form.
#pragma once

#include <cstdint>

class ZarvoString;

class IPAddress {
public:
    enum Kind : int32_t {
        kIPv4 = 1,
        kIPv6 = 2,
        kNone = 3,
    };

    IPAddress() = default;

    // 1 with the address and its kind; 0 (kind none) for text that is
    // neither form. With bracketMode 1 an IPv6 address must be written in
    // brackets, with 0 it must not be.
    int parse(const char* text, int bracketMode);
    void clear();

    Kind kind() const { return m_kind; }
    const uint8_t* bytes() const { return m_bytes; }

    // The canonical text: dotted IPv4; IPv6 in brackets as "::", "::1",
    // "::ffff:" or "::" before a dotted IPv4, else all eight groups in
    // lower-case hex without compression. Empty for kind none.
    void toText(ZarvoString& out) const;

    bool isLoopback() const;
    bool isUnspecified() const;
    bool isV4Compatible() const;
    bool isLinkLocal() const;
    // Link-local, fec0::/10, 10/8, 172.16/12 or 192.168/16.
    bool isPrivate() const;

private:
    bool parseV4(const char* text, const char* end, uint8_t* out) const;
    bool parseV6(const char* text, const char* end);
    bool bytesAre(const uint8_t* prefix, int count) const;

    uint8_t m_bytes[16] = {};
    Kind m_kind = kNone;
};

// Appends the four bytes as decimal numbers joined by ".".
void formatIPv4(const uint8_t* bytes, ZarvoString& out);
// Splits a "host[:port]" text: a host starting with "[" runs to its "]" (none
// at all: nothing is split and the host stays empty); otherwise to the first
// ":" or "/" or the end. The port is the digits after ":" (none gives 0), -1
// without ":". Returns the text after host and port.
const char* splitHostPort(const char* text, ZarvoString& host, int32_t* port);
// The text holds a ":" with no "[" before the first one.
bool hasScheme(const char* text);
// Rewrites the numeric host of an "http://", "https://", "ftp://" or
// "xmlsocket://" URL into its canonical text; 1 when rewritten.
int canonicalizeUrlHost(ZarvoString& url);
// A text without a scheme becomes "http://" and the canonical address (or the
// text itself when it is no address).
void canonicalizeHostUrl(ZarvoString& text);

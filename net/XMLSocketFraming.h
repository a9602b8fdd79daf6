// XMLSocketFraming: how an XML socket's received bytes become messages.
// Every zero byte ends the message held so far; bytes after the last zero
// byte wait for the next delivery. A message is handed over as UTF-8: one
// that starts with FE FF or FF FE is UTF-16 (big- or little-endian) after
// those two bytes, an odd last byte dropped; one that starts with EF BB BF
// is UTF-8 without them; anything else is the system code page under the
// player's use-code-page setting, else UTF-8 as it is. A UTF-16 message has
// zero bytes of its own and is cut at the first of them like any other.
//
// One framing serves every XML socket (the script class and the legacy
// one). It holds plain bytes only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class XMLSocketFraming {
public:
    // Takes the bytes in order and calls deliver(message) for each message
    // they complete, before the next byte is looked at.
    template <class Deliver>
    void receive(const uint8_t* bytes, size_t count, bool useCodePage, Deliver&& deliver) {
        for (size_t i = 0; i < count; i++) {
            if (bytes[i] != 0) {
                m_pending.push_back(char(bytes[i]));
                continue;
            }
            const std::string message = decodeMessage(m_pending, useCodePage);
            m_pending.clear();
            deliver(message);
        }
    }

    // The bytes of the message not complete yet.
    size_t pendingBytes() const { return m_pending.size(); }

    // The UTF-8 text of a complete message's bytes (no zero byte among
    // them), by the rules above.
    static std::string decodeMessage(const std::string& bytes, bool useCodePage);

private:
    std::string m_pending;
};

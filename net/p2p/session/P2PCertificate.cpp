#include "net/p2p/session/P2PCertificate.h"

#include <initializer_list>

#include "net/p2p/session/P2POptionList.h"
#include "net/p2p/support/Vlu.h"

int P2PCertificate::slotOf(int32_t group) {
    switch (group) {
    case 2: return 0;
    case 5: return 1;
    case 14: return 2;
    default: return -1;
    }
}

void P2PCertificate::reset() {
    m_canonicalLength = 0;
    m_hasHostname = false;
    m_hostname.setLength(0);
    m_flags = 0;
    for (KeySlot& slot : m_keys)
        slot = {0, 0};
    m_bytes.setLength(0);
}

int P2PCertificate::parseBuffer(const P2PBuffer* buffer) {
    return buffer ? parse(buffer->data(), buffer->length()) : 0;
}

int P2PCertificate::parse(const uint8_t* bytes, uint32_t length) {
    reset();
    if (!bytes || !m_bytes.append(bytes, length))
        return 0;
    const uint8_t* start = m_bytes.data();
    m_canonicalLength = length;
    bool afterMarker = false;
    P2POptionReader reader(start, length);
    P2POption option;
    for (;;) {
        const uint8_t* optionStart = reader.position();
        int read = reader.next(&option);
        if (read == 0)
            break;
        if (read < 0)
            return 0;
        if (afterMarker)
            continue;
        if (option.marker) {
            m_canonicalLength = uint32_t(optionStart - start);
            afterMarker = true;
            continue;
        }
        const uint8_t* end = option.value + option.length;
        switch (option.type) {
        case kHostname:
            m_hostname.setLength(0);
            if (!m_hostname.append(option.value, option.length) || !m_hostname.append("", 1))
                return 0;
            m_hasHostname = true;
            break;
        case kAcceptsAncillaryData:
            m_flags |= kFlagAncillary;
            break;
        case kEphemeralGroup:
        case kStaticKey: {
            uint32_t group = 0;
            int groupSize = vluRead32(option.value, &group, end);
            if (!groupSize)
                return 0;
            int slot = group > 14 ? -1 : slotOf(int32_t(group));
            if (slot >= 0)
                m_flags |= uint8_t(kFlagGroup2 << slot);
            if (option.type == kStaticKey) {
                m_flags |= kFlagStaticKeys;
                if (slot >= 0)
                    m_keys[slot] = {uint32_t(option.value + groupSize - start), option.length - uint32_t(groupSize)};
            }
            break;
        }
        default:
            break;
        }
    }
    return 1;
}

const char* P2PCertificate::hostname() const {
    return m_hasHostname ? reinterpret_cast<const char*>(m_hostname.data()) : nullptr;
}

bool P2PCertificate::supportsGroup(int32_t group) const {
    int slot = slotOf(group);
    if (slot < 0)
        return false;
    if (holdsStaticKeys())
        return m_keys[slot].length != 0;
    return m_flags & (kFlagGroup2 << slot);
}

const uint8_t* P2PCertificate::staticKey(int32_t group, uint32_t* length) const {
    int slot = slotOf(group);
    if (slot < 0 || !holdsStaticKeys() || m_keys[slot].length == 0)
        return nullptr;
    if (length)
        *length = m_keys[slot].length;
    return m_bytes.data() + m_keys[slot].offset;
}

int32_t P2PCertificate::chooseGroup(const P2PCertificate* own, const P2PCertificate* far, int32_t preferred) {
    if (!own || !far)
        return -1;
    if (own->supportsGroup(preferred) && far->supportsGroup(preferred))
        return preferred;
    for (int32_t group : {14, 5, 2})
        if (own->supportsGroup(group) && far->supportsGroup(group))
            return group;
    return -1;
}

#include "net/local/LocalConnectionMemory.h"

#include <strings.h>

#include <cstring>

namespace {

// Holds the memory's lock for one operation.
class MemoryHold {
public:
    explicit MemoryHold(LocalConnectionMemory& memory)
        : m_memory(memory), m_held(memory.block() != nullptr && memory.lock() > 0) {}
    ~MemoryHold() {
        if (m_held)
            m_memory.unlock();
    }
    MemoryHold(const MemoryHold&) = delete;
    MemoryHold& operator=(const MemoryHold&) = delete;
    bool held() const { return m_held; }

private:
    LocalConnectionMemory& m_memory;
    bool m_held;
};

constexpr int32_t kTargetNameCapacity = 1024;
constexpr int32_t kEntryFieldLength = 3;

bool entryMatchesSandbox(int32_t searcher, int32_t entry) {
    switch (searcher) {
        case 1:
            return entry != 0 && entry != 2;
        case 0:
        case 2:
            return entry != 1;
        default:
            return true;
    }
}

}  // namespace

struct LocalConnectionMemory::Entry {
    bool found = false;
    // The entry's name, or the list's terminating empty string; -1 when the
    // list runs off the block.
    int32_t start = -1;
    // Just past the name and its fields.
    int32_t end = -1;
    // The characters after the fields' "::", or 0 when absent.
    uint8_t version = 0;
    uint8_t sandbox = 0;
};

uint32_t LocalConnectionMemory::word(int32_t offset) const {
    uint32_t value;
    std::memcpy(&value, m_block + offset, sizeof value);
    return value;
}

void LocalConnectionMemory::setWord(int32_t offset, uint32_t value) {
    std::memcpy(m_block + offset, &value, sizeof value);
}

int32_t LocalConnectionMemory::messageLength() const {
    const uint32_t length = word(12);
    return length > uint32_t(kMaxMessageLength) ? kMaxMessageLength : int32_t(length);
}

void LocalConnectionMemory::initialiseBlock(uint8_t* block) {
    const uint32_t one = 1;
    const uint32_t zero = 0;
    std::memcpy(block, &one, 4);
    std::memcpy(block + 4, &one, 4);
    std::memcpy(block + 8, &zero, 4);
    std::memcpy(block + 12, &zero, 4);
    block[kListOffset] = 0;
}

LocalConnectionMemory::Entry LocalConnectionMemory::find(const char* name, int32_t sandboxType) const {
    Entry entry;
    const char* list = reinterpret_cast<const char*>(m_block);
    // Each string must end inside the block.
    auto stringEnd = [&](int32_t at) -> int32_t {
        const void* nul = std::memchr(list + at, 0, size_t(kBlockSize - at));
        return nul == nullptr ? -1 : int32_t(static_cast<const char*>(nul) - list);
    };
    auto isField = [&](int32_t at) { return at + 1 < kBlockSize && list[at] == ':' && list[at + 1] == ':'; };
    int32_t at = kListOffset;
    while (at < kBlockSize && list[at] != 0) {
        int32_t after = stringEnd(at);
        if (after < 0)
            return entry;
        const bool isName = list[at] != ':' && list[at + 1] != ':';
        Entry candidate;
        candidate.start = at;
        at = after + 1;
        if (!isName)
            continue;
        // Up to two fields follow: the version, then the sandbox.
        for (uint8_t* field : {&candidate.version, &candidate.sandbox}) {
            if (at >= kBlockSize || !isField(at))
                break;
            after = stringEnd(at);
            if (after < 0)
                return entry;
            *field = after - at >= kEntryFieldLength ? uint8_t(list[at + 2]) : 0;
            if (*field == 0)
                *field = ':';
            at = after + 1;
        }
        candidate.end = at;
        if (strcasecmp(list + candidate.start, name) != 0)
            continue;
        if (candidate.sandbox != 0 && !entryMatchesSandbox(sandboxType, int32_t(candidate.sandbox) - '1'))
            continue;
        candidate.found = true;
        return candidate;
    }
    if (at < kBlockSize)
        entry.start = at;
    return entry;
}

int32_t LocalConnectionMemory::listenerVersion(const char* name, int32_t sandboxType) {
    MemoryHold hold(*this);
    if (!hold.held() || name == nullptr)
        return 0;
    const Entry entry = find(name, sandboxType);
    if (!entry.found)
        return 0;
    return entry.version != 0 ? int32_t(entry.version) - '0' : 1;
}

std::vector<const char*> LocalConnectionMemory::listListeners(const char* prefix, const char* suffix) {
    std::vector<const char*> names;
    MemoryHold hold(*this);
    if (!hold.held())
        return names;
    const char* list = reinterpret_cast<const char*>(m_block);
    const size_t prefixLength = prefix != nullptr ? std::strlen(prefix) : 0;
    const size_t suffixLength = suffix != nullptr ? std::strlen(suffix) : 0;
    int32_t at = kListOffset;
    while (at < kBlockSize && list[at] != 0) {
        const void* nul = std::memchr(list + at, 0, size_t(kBlockSize - at));
        if (nul == nullptr)
            break;
        const char* text = list + at;
        const size_t length = size_t(static_cast<const char*>(nul) - text);
        at += int32_t(length) + 1;
        if (text[0] == ':' || text[1] == ':')
            continue;
        if (length < prefixLength || length < suffixLength)
            continue;
        if (prefixLength > 0 && strncasecmp(text, prefix, prefixLength) != 0)
            continue;
        if (suffixLength > 0 && strcasecmp(text + length - suffixLength, suffix) != 0)
            continue;
        names.push_back(text);
    }
    return names;
}

bool LocalConnectionMemory::removeListener(const char* name, int32_t sandboxType) {
    MemoryHold hold(*this);
    if (!hold.held() || name == nullptr)
        return false;
    const Entry entry = find(name, sandboxType);
    if (!entry.found)
        return false;
    // Everything after the entry, through the list's empty string, moves up.
    int32_t terminator = entry.end;
    while (terminator < kBlockSize && m_block[terminator] != 0) {
        const void* nul = std::memchr(m_block + terminator, 0, size_t(kBlockSize - terminator));
        if (nul == nullptr)
            break;
        terminator = int32_t(static_cast<const uint8_t*>(nul) - m_block) + 1;
    }
    const int32_t tailEnd = terminator < kBlockSize ? terminator + 1 : kBlockSize;
    std::memmove(m_block + entry.start, m_block + entry.end, size_t(tailEnd - entry.end));
    if (tailEnd == kBlockSize) {
        // A list that ran off the block ends where its moved tail ends.
        const int32_t newEnd = entry.start + (tailEnd - entry.end);
        m_block[newEnd < kBlockSize ? newEnd : kBlockSize - 1] = 0;
    }
    return true;
}

bool LocalConnectionMemory::addListener(const char* name, int32_t sandboxType, int32_t entrySandboxType,
                                        char version) {
    MemoryHold hold(*this);
    if (!hold.held() || name == nullptr)
        return false;
    const Entry entry = find(name, sandboxType);
    if (entry.found || entry.start < 0)
        return false;
    const size_t nameLength = std::strlen(name);
    // The name, its two fields and the list's new empty string.
    if (entry.start > kBlockSize || nameLength > size_t(kBlockSize - entry.start) ||
        size_t(kBlockSize - entry.start) - nameLength < 10)
        return false;
    uint8_t* at = m_block + entry.start;
    std::memcpy(at, name, nameLength + 1);
    at += nameLength + 1;
    const uint8_t fields[] = {':', ':', uint8_t(version), 0, ':', ':', uint8_t('1' + entrySandboxType), 0, 0};
    std::memcpy(at, fields, sizeof fields);
    return true;
}

bool LocalConnectionMemory::readTargetName(char* buffer, size_t size) {
    MemoryHold hold(*this);
    if (!hold.held() || buffer == nullptr)
        return false;
    const int32_t length = messageLength();
    if (length < 2)
        return false;
    const uint8_t* message = m_block + kMessageOffset;
    uint32_t textLength;
    int32_t header;
    if (message[0] == 2) {
        header = 3;
        if (length < header)
            return false;
        textLength = uint32_t(message[1]) << 8 | message[2];
    } else if (message[0] == 12) {
        header = 5;
        if (length < header)
            return false;
        textLength =
            uint32_t(message[1]) << 24 | uint32_t(message[2]) << 16 | uint32_t(message[3]) << 8 | message[4];
    } else {
        return false;
    }
    // The text and its terminator fit the buffer.
    if (textLength > uint32_t(length - header) || size == 0 || textLength > size - 1)
        return false;
    std::memcpy(buffer, message + header, textLength);
    buffer[textLength] = 0;
    return true;
}

int32_t LocalConnectionMemory::postMessage(const uint8_t* bytes, int32_t length, int32_t senderVersion,
                                           int32_t expectedVersion, int32_t sandboxType) {
    // A message that does not fit the mailbox is refused here, whatever the
    // caller checked.
    if (bytes == nullptr || length < 1 || length > kMaxMessageLength)
        return kPostFailed;
    MemoryHold hold(*this);
    if (!hold.held())
        return kPostFailed;
    if (word(12) != 0)
        return kMailboxBusy;
    setWord(8, currentTicks());
    setWord(12, uint32_t(length));
    std::memcpy(m_block + kMessageOffset, bytes, size_t(length));
    int32_t result = kPosted;
    char name[kTargetNameCapacity];
    if (readTargetName(name, sizeof name)) {
        const int32_t version = listenerVersion(name, sandboxType);
        if (version == 0) {
            clearMessage();
            return kPostFailed;
        }
        if (senderVersion >= 9 && version != expectedVersion) {
            result = kPostFailed;
            if (senderVersion >= 11)
                clearMessage();
        }
    }
    return result;
}

void LocalConnectionMemory::clearMessage() {
    MemoryHold hold(*this);
    if (!hold.held())
        return;
    setWord(8, 0);
    setWord(12, 0);
}

bool LocalConnectionMemory::expireMessage() {
    MemoryHold hold(*this);
    if (!hold.held() || word(12) == 0)
        return false;
    if (!(messageTimeout() < currentTicks() - word(8)))
        return false;
    char name[kTargetNameCapacity];
    if (readTargetName(name, sizeof name)) {
        while (removeListener(name, 3)) {
        }
    }
    clearMessage();
    return true;
}

bool LocalConnectionMemory::takeMessage(const uint8_t*& message, int32_t& length) {
    MemoryHold hold(*this);
    if (!hold.held())
        return false;
    const int32_t stored = messageLength();
    if (stored < 1)
        return false;
    message = m_block + kMessageOffset;
    length = stored;
    return true;
}

// LocalConnectionMemory: the block local connections meet in, and what a
// connection manager does with it. The block (kBlockSize bytes, 32-bit
// fields in the machine's order) holds:
//   0 valid (1), 4 a second word (1), 8 the message's time in ticks,
//   12 the message's length (0: the mailbox is empty), 16 the message,
//   kListOffset the listener list: NUL-ended strings ended by an empty one.
// A listener entry is its name, then "::" and its protocol version digit,
// then "::" and the digit of its sandbox type + 1; a string whose first or
// second character is ':' is a field, never a name. Names compare ignoring
// ASCII case.
//
// Every block operation takes the lock for itself (and fails without it or
// without a block); the lock is recursive per thread, so a caller may hold it
// over a sequence of operations. The block may hold anything another
// participant wrote: every walk stays inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LocalConnectionMemory {
public:
    static constexpr int32_t kBlockSize = 64528;
    static constexpr int32_t kMessageOffset = 16;
    static constexpr int32_t kMaxMessageLength = 40960;
    static constexpr int32_t kListOffset = kMessageOffset + kMaxMessageLength;
    static constexpr uint32_t kMessageTimeoutTicks = 300;
    enum PostResult : int32_t { kMailboxBusy = 0, kPosted = 1, kPostFailed = 2 };

    LocalConnectionMemory() = default;
    virtual ~LocalConnectionMemory() = default;
    LocalConnectionMemory(const LocalConnectionMemory&) = delete;
    LocalConnectionMemory& operator=(const LocalConnectionMemory&) = delete;

    // Non-zero when the caller now holds the memory.
    virtual int32_t lock() = 0;
    // Releases one level of the caller's hold.
    virtual void unlock() = 0;
    // The tick (1/60 s) taken when the lock was last acquired.
    virtual uint32_t currentTicks() const = 0;
    virtual uint32_t messageTimeout() const { return kMessageTimeoutTicks; }

    // 0 when no entry matches, else the entry's version (1 without field).
    int32_t listenerVersion(const char* name, int32_t sandboxType);
    // The names (pointers into the block) that start with prefix and end
    // with suffix (either may be null), in list order.
    std::vector<const char*> listListeners(const char* prefix, const char* suffix);
    bool removeListener(const char* name, int32_t sandboxType);
    // Refused when a matching entry exists or the entry would not fit.
    bool addListener(const char* name, int32_t sandboxType, int32_t entrySandboxType, char version);
    // The name the mailbox's message is for, NUL-ended in the buffer.
    bool readTargetName(char* buffer, size_t size);
    // PostResult. The message's sender content version, the version the
    // sender expects the target to speak, and the sender's sandbox type.
    int32_t postMessage(const uint8_t* bytes, int32_t length, int32_t senderVersion, int32_t expectedVersion,
                        int32_t sandboxType);
    void clearMessage();
    // Throws away a message older than messageTimeout, with every entry of
    // its target.
    bool expireMessage();
    // The message in the block (valid while the caller holds the lock).
    bool takeMessage(const uint8_t*& message, int32_t& length);

    // The attached block, or null.
    uint8_t* block() const { return m_block; }

protected:
    void setBlock(uint8_t* block) { m_block = block; }
    // Writes an empty block's fields.
    static void initialiseBlock(uint8_t* block);

private:
    struct Entry;
    // The first entry that matches the name for the sandbox type, else the
    // list's end (found false).
    Entry find(const char* name, int32_t sandboxType) const;
    uint32_t word(int32_t offset) const;
    void setWord(int32_t offset, uint32_t value);
    // The message length as stored, kept within the mailbox.
    int32_t messageLength() const;

    uint8_t* m_block = nullptr;
};

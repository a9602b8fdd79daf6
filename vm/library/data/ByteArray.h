// ByteArray: the engine's growable, endian-aware byte store. It is embedded
// in every script ByteArray and used directly by engine code that hands
// bytes to script. It owns its storage outside the collected heap (reported
// to the collector so that large buffers drive collection), may borrow
// bytes from another owner until its first write, tells the domains that
// use it as domain memory whenever its storage moves or its length changes,
// and replaces its whole contents by their compressed or decompressed form.
//
// Storage lives in a counted Buffer so that byte arrays of several workers
// could share it once shareable. No worker exists in this system, so a
// buffer is only ever held by its own byte array and every operation runs
// directly; the shareable flag is kept for script to read.
#pragma once

#include <cstdint>

#include "memory/FixedHeapRefCounted.h"
#include "memory/GCMember.h"
#include "memory/WeakRefList.h"
#include "vm/library/data/DataInput.h"
#include "vm/library/data/DataOutput.h"

namespace TXgc {
class GCObject;
}

namespace Nerith {

class DomainEnv;
enum class CompressionAlgorithmId : uint32_t;

class ByteArray final : public DataInput, public DataOutput {
public:
    // The storage. When copyOnWrite is set, `array` belongs to another
    // owner: it is never freed or written here, and capacity is the length
    // of the view. Owned storage holds zeros past the length, so a longer
    // length shows nothing that script has not written since.
    class Buffer final : public TXgc::FixedHeapRefCounted {
    public:
        uint8_t* array = nullptr;
        uint32_t capacity = 0;
        uint32_t length = 0;
        bool copyOnWrite = false;

    protected:
        void destroy() override;
    };

    // Capacity requests from here up are refused (MemoryError 1000), so that
    // every length and capacity stays a 32-bit number with room to spare.
    static constexpr uint32_t kMaxCapacity = 0xFFFFE000;
    // Domain memory is never shorter than this.
    static constexpr uint32_t kMinDomainMemoryLength = 1024;
    // No decompression produces more than this unless engine code allows it.
    static constexpr uint32_t kDefaultUncompressCeiling = 256u << 20;

    explicit ByteArray(Toplevel* toplevel);
    ~ByteArray() override;
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;

    // The owner's exact tracer calls this.
    void traceExact(TXgc::GCBase* gc) const;

    // ---- The stream ----
    Toplevel* toplevel() const override { return m_toplevel; }
    uint32_t available() override;
    void read(void* destination, uint32_t count) override;
    void write(const void* source, uint32_t count) override;

    // ---- Length, position, bytes ----
    uint32_t length() const { return m_buffer->length; }
    uint32_t capacity() const { return m_buffer->capacity; }
    uint32_t position() const { return m_position; }
    // Never clamps or grows.
    void setPosition(uint32_t position) { m_position = position; }
    // The bytes, for reading (null when there is no storage).
    const uint8_t* bytes() const { return m_buffer->array; }
    // The bytes, for writing: borrowed bytes are copied to owned storage
    // first.
    uint8_t* writableBytes();
    // Bytes owned (0 for borrowed ones), for the memory accounting of the
    // script object.
    uint32_t ownedCapacity() const;

    // A length change from engine code, and the script `length` setter,
    // which moves lengths of 24 MiB and more in 24 MiB steps (and may
    // shrink the storage then). RangeError 1506 below 1024 bytes while a
    // domain uses this array as domain memory.
    void setLength(uint32_t length) { changeLength(length, false); }
    void setLengthFromScript(uint32_t length) { changeLength(length, true); }
    // The byte at `index`, for writing, extending the length to index + 1
    // first when needed.
    uint8_t* writableByteAt(uint32_t index);
    // Extends the length to position + count (the typed writers' growth).
    void extendForWrite(uint32_t position, uint32_t count);
    // Room for `minimum` bytes without changing the length.
    void ensureCapacity(uint32_t minimum);
    // Releases the storage; RangeError 1506 while used as domain memory.
    // The position is left as it is.
    void clear();

    // ---- Borrowed bytes ----
    // Clears the store and makes it a view of `length` bytes owned by
    // `owner`, which is kept alive meanwhile; the first write copies them.
    void setCopyOnWriteArray(TXgc::GCObject* owner, uint8_t* bytes, uint32_t length);

    // ---- Compression: the whole contents, whatever the position ----
    // Afterwards the position is the new length. IOError 2058 when the
    // compressor fails, MemoryError 1000 when memory runs out; the contents
    // are then unchanged.
    void compress(CompressionAlgorithmId algorithm);
    // Afterwards the position is 0. IOError 2058 for data that is not a
    // complete stream, MemoryError 1000 past the ceiling or when memory runs
    // out; the contents, length and position are then unchanged.
    void uncompress(CompressionAlgorithmId algorithm);
    void setUncompressCeiling(uint32_t ceiling) { m_uncompressCeiling = ceiling; }

    // ---- Domain memory ----
    // Refused (false) below 1024 bytes; otherwise the domain is told the
    // current address and length, and again after every change.
    bool addSubscriber(DomainEnv* domain);
    void removeSubscriber(DomainEnv* domain);
    void notifySubscribers();

    // ---- Atomics ----
    // Compare-and-swap of the aligned 32-bit word at `index` (host byte
    // order): `expected` when swapped, else the word found. RangeError 1506
    // for an unaligned or out-of-range index.
    int32_t atomicCompareAndSwapIntAt(uint32_t index, int32_t expected, int32_t newValue);
    // The length change by the script rule when the length is `expected`;
    // returns the length found.
    uint32_t atomicCompareAndSwapLength(uint32_t expected, uint32_t newLength);

    bool isShareable() const { return m_shareable; }
    // Shareable and its storage held by another owner too: APIs that keep
    // the bytes refuse such an array.
    bool isSharedWithOthers() const { return m_shareable && m_buffer->refCount() > 1; }
    // Once shareable, always shareable.
    void setShareable(bool shareable) { m_shareable = m_shareable || shareable; }

private:
    class Grower;

    void changeLength(uint32_t length, bool fromScript);
    // The growth rule: room for `minimum`, doubling from the capacity (at
    // least 4096 bytes, or exactly `minimum` for a first script length).
    void grow(Grower& grower, uint32_t minimum, bool exactSize);
    // New owned storage of max(request, minimum) bytes holding the current
    // bytes; request 0 releases the storage.
    void reallocate(Grower& grower, uint32_t request, uint32_t minimum);
    // Bytes from `newLength` on leave the contents before the length
    // drops there: owned ones are zeroed, a borrowed view narrows.
    void forgetBytesFrom(uint32_t newLength);
    void releaseOwned(uint8_t* array, uint32_t capacity);
    // Takes over `bytes` (from the codec's allocator) as the contents.
    void adopt(uint8_t* bytes, uint32_t length, uint32_t capacity);
    bool hasSubscribers();

    TXgc::GCMember<Toplevel> m_toplevel;
    TXgc::GC* const m_gc;
    TXgc::WeakRefList<DomainEnv> m_subscribers;
    TXgc::GCMember<TXgc::GCObject> m_copyOnWriteOwner;
    uint32_t m_position = 0;
    uint32_t m_uncompressCeiling = kDefaultUncompressCeiling;
    TXgc::FixedHeapRef<Buffer> m_buffer;
    bool m_shareable = false;
};

}  // namespace Nerith

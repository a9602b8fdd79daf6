// A list of pointers that tolerates changes while it is being walked: the page
// heap calls listeners with its lock released, and a listener may add or
// remove listeners (itself included) from inside the call.
//
// Removal during a walk leaves a null hole; adding reuses the first hole;
// holes are squeezed out once no walk is active. A walk starts at a chosen
// position, wraps once and visits every slot, so a caller can resume later
// walks where an earlier one stopped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TXgc {

class SafeListBase {
public:
    enum class AddResult { ok, outOfMemory, tooLarge };

    static constexpr uint32_t kGrowth = 4;
    static constexpr uint32_t kMaxEntries = uint32_t(1) << 30;

    SafeListBase() = default;
    ~SafeListBase();
    SafeListBase(const SafeListBase&) = delete;
    SafeListBase& operator=(const SafeListBase&) = delete;

    AddResult add(void* item);
    // Returns whether the item was in the list.
    bool remove(void* item);
    bool contains(const void* item) const;
    // Drops every entry and the storage.
    void clear();

    uint32_t count() const { return m_count; }
    uint32_t capacity() const { return m_capacity; }
    uint32_t slots() const { return m_slots; }
    bool hasHoles() const { return m_hasHoles; }
    uint32_t resumePosition() const { return m_resume; }

    // A walk over the slots. While one exists the slots keep their positions.
    class Walk {
    public:
        // Starts at the list's resume position, or at slot 0.
        Walk(SafeListBase& list, bool fromResumePosition);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        // The next live entry, or null once every slot has been visited.
        void* next();
        // Makes the slot after the last visited one the list's resume position.
        void storeResumePosition();

    private:
        SafeListBase& m_list;
        uint32_t m_position;
        uint32_t m_remaining;
        uint32_t m_wrap;
    };

private:
    void squeeze();

    void** m_items = nullptr;
    uint32_t m_slots = 0;  // slots in use, holes included
    uint32_t m_count = 0;  // live entries
    uint32_t m_capacity = 0;
    bool m_hasHoles = false;
    uint32_t m_walks = 0;  // active walks
    uint32_t m_resume = 0;
};

template <class T>
class SafeList : public SafeListBase {
public:
    AddResult add(T* item) { return SafeListBase::add(item); }
    bool remove(T* item) { return SafeListBase::remove(item); }

    class Walk : public SafeListBase::Walk {
    public:
        Walk(SafeList& list, bool fromResumePosition) : SafeListBase::Walk(list, fromResumePosition) {}
        T* next() { return static_cast<T*>(SafeListBase::Walk::next()); }
    };
};

}  // namespace TXgc

// RegExpCache: the core's small cache of compiled regular-expression
// patterns, so that a loop that makes the same literal expression again and
// again compiles it once.
//
// Four entries, each keyed by the identity of a (source, flags) pair of
// strings: literals come from a pool's interned strings, so the same
// literal is the same pair, and a lookup is four pointer comparisons. The
// least recently used entry gives way to a new pair. When the cache does
// not pay (after more than 1000 lookups, single-use evictions outnumber ten
// times the reuses) it switches itself off until it is next cleared.
//
// The core, a collector root, holds the cache, so the compiled patterns
// stay alive while they are in it; each entry keeps a counted reference to
// its two strings, so that no other string can take their addresses while
// they are keys. The core clears the cache before every sweep, which also
// switches it back on.
#pragma once

#include <cstdint>

namespace Nerith {

class CompiledRegExp;
class String;

class RegExpCache {
public:
    // More lookups than this before the cache may switch itself off.
    static constexpr uint64_t kTrialLookups = 1000;
    static constexpr uint32_t kEntryCount = 4;

    struct Entry {
        String* source = nullptr;
        // The flags argument as given: null for an expression made without
        // one (its flags may then come from the source).
        String* flags = nullptr;
        CompiledRegExp* compiled = nullptr;
        uint64_t stamp = 0;
        uint32_t uses = 0;
        int32_t options = 0;
        bool global = false;
        bool hasNamedGroups = false;

        // Stores the pair, with counted references to its strings, and what
        // it compiled to.
        void fill(String* source, String* flags, CompiledRegExp* compiled, int32_t options, bool global,
                  bool hasNamedGroups);
        // Releases the strings and forgets everything.
        void clear();
    };

    struct Lookup {
        // A hit: the entry to copy. A miss: the entry to fill, or null when
        // the cache is off.
        Entry* entry;
        bool hit;
    };

    RegExpCache() = default;
    ~RegExpCache() { clear(); }
    RegExpCache(const RegExpCache&) = delete;
    RegExpCache& operator=(const RegExpCache&) = delete;

    // The entry of the pair, stamped as used; on a miss, the least recently
    // used entry, emptied for the caller to fill.
    Lookup lookup(const String* source, const String* flags);
    // Whether an entry holds the pair (false while the cache is off); no
    // stamp changes.
    bool contains(const String* source, const String* flags) const;
    // Empties every entry and starts the statistics afresh, the cache on.
    void clear();

    bool isOff() const { return m_off; }

private:
    Entry m_entries[kEntryCount];
    // Counts lookups; the stamps are its values.
    uint64_t m_clock = 0;
    // Evicted entries that were used once, and the uses beyond the first
    // of all evicted entries.
    uint64_t m_singleUseEvictions = 0;
    uint64_t m_reuses = 0;
    bool m_off = false;
};

}  // namespace Nerith

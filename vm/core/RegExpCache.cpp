#include "vm/core/RegExpCache.h"

#include "vm/strings/VmString.h"

namespace Nerith {

void RegExpCache::Entry::fill(String* source_, String* flags_, CompiledRegExp* compiled_, int32_t options_,
                              bool global_, bool hasNamedGroups_) {
    source_->incrementRef();
    if (flags_ != nullptr)
        flags_->incrementRef();
    if (source != nullptr)
        source->decrementRef();
    if (flags != nullptr)
        flags->decrementRef();
    source = source_;
    flags = flags_;
    compiled = compiled_;
    options = options_;
    global = global_;
    hasNamedGroups = hasNamedGroups_;
}

void RegExpCache::Entry::clear() {
    if (source != nullptr)
        source->decrementRef();
    if (flags != nullptr)
        flags->decrementRef();
    *this = Entry();
}

RegExpCache::Lookup RegExpCache::lookup(const String* source, const String* flags) {
    if (m_off)
        return {nullptr, false};
    m_clock++;
    Entry* oldest = &m_entries[0];
    for (Entry& entry : m_entries) {
        if (entry.source == source && entry.flags == flags) {
            entry.stamp = m_clock;
            entry.uses++;
            return {&entry, true};
        }
        if (entry.stamp < oldest->stamp)
            oldest = &entry;
    }
    if (oldest->uses == 1)
        m_singleUseEvictions++;
    else if (oldest->uses > 1)
        m_reuses += oldest->uses - 1;
    if (m_clock > kTrialLookups && 10 * m_reuses < m_singleUseEvictions)
        m_off = true;
    oldest->clear();
    oldest->stamp = m_clock;
    oldest->uses = 1;
    return {oldest, false};
}

bool RegExpCache::contains(const String* source, const String* flags) const {
    if (m_off)
        return false;
    for (const Entry& entry : m_entries) {
        if (entry.source == source && entry.flags == flags)
            return true;
    }
    return false;
}

void RegExpCache::clear() {
    for (Entry& entry : m_entries)
        entry.clear();
    m_clock = 0;
    m_singleUseEvictions = 0;
    m_reuses = 0;
    m_off = false;
}

}  // namespace Nerith

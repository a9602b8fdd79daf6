// FilterList: the filters of a display object in the order they apply, the
// first first. The list owns its filters.
#pragma once

#include <cstdint>

class CorePlayer;
class DisplayFilter;
class ScriptAtom;
class ScriptThread;
class SwfStreamParser;

class FilterList {
public:
    FilterList() = default;
    ~FilterList() { clear(); }
    FilterList(const FilterList&) = delete;
    FilterList& operator=(const FilterList&) = delete;

    DisplayFilter* head() const { return m_head; }
    DisplayFilter* tail() const { return m_tail; }
    int32_t count() const { return m_count; }

    // Reads a SWF filter list (a count byte, then each record after its
    // filter id) and appends its filters; answers the position after the
    // last record. Missing bytes set the parser's overrun flag; an unknown
    // filter id uses up its byte and one of the count.
    int32_t readFromStream(SwfStreamParser& in);
    // Takes the filter (unlinked) as the new tail.
    void append(DisplayFilter* filter);
    // Replaces this list's filters by copies of the other's.
    void assign(const FilterList& other);
    // The same count and, position by position, equal filters.
    bool equals(const FilterList& other) const;
    void clear();

    // The legacy script form (FilterListScriptArrays.cpp, with the legacy
    // filter natives): a new legacy array of new filter objects, each
    // constructed by its class path from `timeline` and carrying a copy of
    // its filter (null where none could be made); and back, the filters of
    // the filter objects an array holds copied in (other elements skipped).
    ScriptAtom toScriptArray(CorePlayer* player, ScriptThread* timeline) const;
    void fromScriptArray(ScriptAtom value);

private:
    DisplayFilter* m_head = nullptr;
    DisplayFilter* m_tail = nullptr;
    int32_t m_count = 0;
};

// The widths of a line's runs, as the layout pass measures them: pairs of
// (character count, width in layout units), a tab being a run of its own.
// RunWidthList collects them while a line is measured (16 pairs inline,
// doubling on the heap); the line keeps a compact copy until its caches are
// dropped.
#pragma once

#include <cstdint>

struct RunWidth {
    int32_t count;
    double width;
};

class RunWidthList {
public:
    static constexpr int32_t kInlineCapacity = 16;

    RunWidthList() = default;
    ~RunWidthList();
    RunWidthList(const RunWidthList&) = delete;
    RunWidthList& operator=(const RunWidthList&) = delete;

    // False when the list cannot grow.
    bool append(int32_t count, double width);
    void clear() { m_count = 0; }
    int32_t count() const { return m_count; }
    const RunWidth* items() const { return m_items; }

private:
    RunWidth m_inline[kInlineCapacity];
    RunWidth* m_items = m_inline;
    int32_t m_count = 0;
    int32_t m_capacity = kInlineCapacity;
};

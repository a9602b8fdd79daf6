#include "display/filters/FilterList.h"

#include "content/parsing/SwfStreamParser.h"
#include "display/filters/DisplayFilter.h"

int32_t FilterList::readFromStream(SwfStreamParser& in) {
    const int32_t count = in.getUI8();
    if (in.overrun)
        return in.position;
    for (int32_t i = 0; i < count; i++) {
        const int32_t filterId = in.getUI8();
        if (in.overrun)
            return 0;
        if (DisplayFilter* filter = DisplayFilter::readRecord(filterId, in))
            append(filter);
    }
    return in.position;
}

void FilterList::append(DisplayFilter* filter) {
    filter->m_prev = m_tail;
    filter->m_next = nullptr;
    if (m_tail != nullptr)
        m_tail->m_next = filter;
    else
        m_head = filter;
    m_tail = filter;
    m_count++;
}

void FilterList::assign(const FilterList& other) {
    if (&other == this)
        return;
    clear();
    for (const DisplayFilter* filter = other.m_head; filter != nullptr; filter = filter->nextFilter())
        append(filter->clone());
}

bool FilterList::equals(const FilterList& other) const {
    if (&other == this)
        return true;
    if (m_count != other.m_count)
        return false;
    for (const DisplayFilter *a = m_head, *b = other.m_head; a != nullptr && b != nullptr;
         a = a->nextFilter(), b = b->nextFilter()) {
        if (a->filterType() != b->filterType() || !a->equals(*b))
            return false;
    }
    return true;
}

void FilterList::clear() {
    DisplayFilter* filter = m_head;
    while (filter != nullptr) {
        DisplayFilter* next = filter->nextFilter();
        delete filter;
        filter = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}

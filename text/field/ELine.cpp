#include "text/field/ELine.h"

#include <algorithm>
#include <cstring>

#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"

namespace {

EChar* allocChars(int64_t count) {
    if (count > INT32_MAX / int64_t(sizeof(EChar)))
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    return static_cast<EChar*>(TXgc::systemMalloc(sizeof(EChar) * size_t(count), TXgc::kSystemMallocCanFail));
}

}  // namespace

ELine::~ELine() {
    TXgc::systemFree(m_chars);
    freeRuns();
}

bool ELine::reserve(int32_t length) {
    if (length <= m_capacity)
        return true;
    // Grown by half at least: joining a paragraph's lines one by one
    // would otherwise copy it once per line.
    const int64_t largest = INT32_MAX / int64_t(sizeof(EChar));
    const int64_t capacity =
        std::max(int64_t(length) + kSlack, std::min(largest, int64_t(m_capacity) * 3 / 2));
    EChar* grown = allocChars(capacity);
    if (grown == nullptr)
        return false;
    if (m_length > 0)
        std::memcpy(grown, m_chars, sizeof(EChar) * size_t(m_length));
    TXgc::systemFree(m_chars);
    m_chars = grown;
    m_capacity = int32_t(capacity);
    return true;
}

bool ELine::insertChars(int32_t position, const EChar* chars, int32_t count, bool overwrite) {
    position = std::clamp(position, 0, m_length);
    if (count <= 0)
        return true;
    if (int64_t(m_length) + count > INT32_MAX - kSlack)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    if (overwrite && position < m_length && !isLineBreak(m_chars[position].code)) {
        const int32_t newLength = std::max(m_length, position + count);
        if (!reserve(newLength))
            return false;
        std::memcpy(m_chars + position, chars, sizeof(EChar) * size_t(count));
        m_length = newLength;
    } else {
        if (!reserve(m_length + count))
            return false;
        std::memmove(m_chars + position + count, m_chars + position,
                     sizeof(EChar) * size_t(m_length - position));
        std::memcpy(m_chars + position, chars, sizeof(EChar) * size_t(count));
        m_length += count;
    }
    invalidateMetrics();
    return true;
}

int32_t ELine::removeChars(int32_t position, int32_t count) {
    if (position < 0 || position >= m_length || count <= 0)
        return 0;
    count = std::min(count, m_length - position);
    const int32_t oldLength = m_length;
    const int32_t newLength = m_length - count;
    std::memmove(m_chars + position, m_chars + position + count,
                 sizeof(EChar) * size_t(newLength - position));
    m_length = newLength;
    // A line that lost most of its characters gives the memory back.
    if (newLength + kSlack < oldLength / 2) {
        if (EChar* shrunk = allocChars(int64_t(newLength) + kSlack)) {
            std::memcpy(shrunk, m_chars, sizeof(EChar) * size_t(newLength));
            TXgc::systemFree(m_chars);
            m_chars = shrunk;
            m_capacity = newLength + kSlack;
        }
    }
    invalidateMetrics();
    return count;
}

void ELine::invalidateMetrics() {
    m_metricsValid = false;
    freeRuns();
}

void ELine::setMetrics(int32_t ascent, int32_t descent, int32_t leading, int32_t height) {
    m_ascent = ascent;
    m_descent = descent;
    m_leading = leading;
    m_height = height;
    m_metricsValid = true;
}

void ELine::setRuns(const RunWidthList& runs) {
    freeRuns();
    if (runs.count() > 0x1FFFFFFF)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    if (runs.count() > 0) {
        m_runs = static_cast<RunWidth*>(TXgc::systemMalloc(sizeof(RunWidth) * size_t(runs.count())));
        std::memcpy(m_runs, runs.items(), sizeof(RunWidth) * size_t(runs.count()));
    }
    m_runCount = runs.count();
    m_runsValid = true;
}

void ELine::freeRuns() {
    TXgc::systemFree(m_runs);
    m_runs = nullptr;
    m_runCount = 0;
    m_runsValid = false;
}

void ELine::setImageMargins(int32_t left, int32_t right) {
    if (left == m_imageMarginLeft && right == m_imageMarginRight)
        return;
    m_imageMarginLeft = left;
    m_imageMarginRight = right;
    freeRuns();
}

#include "content/parsing/ContentWarnings.h"

void ContentWarnings::add(const char* url, std::string text) {
    std::string where = url != nullptr ? url : "";
    VmpiSpinLockHolder hold(&m_lock);
    if (!m_said.emplace(where, text).second)
        return;
    m_pending.push_back({std::move(where), std::move(text)});
}

std::vector<ContentWarnings::Warning> ContentWarnings::take() {
    VmpiSpinLockHolder hold(&m_lock);
    return std::exchange(m_pending, {});
}

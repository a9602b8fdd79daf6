#include "vm/debugger/DebugRecords.h"

#include <algorithm>

namespace Nerith {

bool DebugSourceRecord::setBreakpoint(int32_t line) {
    if (!carriesCode(line) || hasBreakpoint(line))
        return false;
    if (m_breakpoints.size() <= size_t(line))
        m_breakpoints.resize(size_t(line) + 1);
    m_breakpoints[size_t(line)] = true;
    return true;
}

bool DebugSourceRecord::clearBreakpoint(int32_t line) {
    if (!hasBreakpoint(line))
        return false;
    m_breakpoints[size_t(line)] = false;
    return true;
}

bool DebugSourceRecord::hasBreakpoint(int32_t line) const {
    return bit(m_breakpoints, line);
}

bool DebugSourceRecord::carriesCode(int32_t line) const {
    return bit(m_codeLines, line);
}

void DebugSourceRecord::addMethod(MethodInfo* method) {
    if (std::find(m_methods.begin(), m_methods.end(), method) == m_methods.end())
        m_methods.push_back(method);
}

void DebugSourceRecord::addLine(int32_t line) {
    if (line < 0)
        return;
    if (m_codeLines.size() <= size_t(line))
        m_codeLines.resize(size_t(line) + 1);
    m_codeLines[size_t(line)] = true;
}

DebugSourceRecord* DebugBlockRecord::sourceNamed(const std::string& name) const {
    auto found = m_byName.find(name);
    return found != m_byName.end() ? m_sources[found->second].get() : nullptr;
}

DebugSourceRecord* DebugBlockRecord::addSource(const std::string& name) {
    if (DebugSourceRecord* existing = sourceNamed(name))
        return existing;
    m_byName.emplace(name, uint32_t(m_sources.size()));
    m_sources.push_back(std::make_unique<DebugSourceRecord>(name));
    return m_sources.back().get();
}

void DebugBlockRecord::addRegisterName(uint32_t methodIndex, uint32_t reg, uint32_t nameIndex) {
    m_registerNames.emplace(std::make_pair(methodIndex, reg), nameIndex);
}

uint32_t DebugBlockRecord::registerName(uint32_t methodIndex, uint32_t reg) const {
    auto found = m_registerNames.find(std::make_pair(methodIndex, reg));
    return found != m_registerNames.end() ? found->second : 0;
}

}  // namespace Nerith

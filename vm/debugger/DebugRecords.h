// Where the code of a byte-code block lies: one DebugBlockRecord per block
// the debugger was told of, holding one DebugSourceRecord per source file
// its line instructions name, with the lines that carry code and the lines
// with a breakpoint.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nerith {

class MethodInfo;

class DebugSourceRecord {
public:
    explicit DebugSourceRecord(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    uint32_t methodCount() const { return uint32_t(m_methods.size()); }
    MethodInfo* methodAt(uint32_t index) const { return m_methods[index]; }

    // Only a line that carries code takes a breakpoint; both answer whether
    // anything changed.
    bool setBreakpoint(int32_t line);
    bool clearBreakpoint(int32_t line);
    bool hasBreakpoint(int32_t line) const;
    bool carriesCode(int32_t line) const;

    // ---- What the block scan records ----
    void addMethod(MethodInfo* method);
    void addLine(int32_t line);

private:
    static bool bit(const std::vector<bool>& bits, int32_t line) {
        return line >= 0 && size_t(line) < bits.size() && bits[size_t(line)];
    }

    std::string m_name;
    std::vector<MethodInfo*> m_methods;
    std::vector<bool> m_codeLines;
    std::vector<bool> m_breakpoints;
};

class DebugBlockRecord {
public:
    explicit DebugBlockRecord(uint32_t size) : m_size(size) {}

    uint32_t blockSize() const { return m_size; }
    uint32_t sourceCount() const { return uint32_t(m_sources.size()); }
    DebugSourceRecord* sourceAt(uint32_t index) const { return m_sources[index].get(); }
    // Null when no line instruction names the file.
    DebugSourceRecord* sourceNamed(const std::string& name) const;
    // The record of that file, made when new.
    DebugSourceRecord* addSource(const std::string& name);

    // Register names of the block's methods, as indexes into the pool's
    // strings: the first name given to a register stays.
    void addRegisterName(uint32_t methodIndex, uint32_t reg, uint32_t nameIndex);
    // 0 when the register has no name.
    uint32_t registerName(uint32_t methodIndex, uint32_t reg) const;

private:
    uint32_t m_size;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_registerNames;
    std::vector<std::unique_ptr<DebugSourceRecord>> m_sources;
    std::map<std::string, uint32_t> m_byName;
};

}  // namespace Nerith

// CallStackRecord: one entry of the core's explicit call stack, kept while a
// debugger or the sampler watches the script, or while the player names
// what it is doing. A method frame names the running method (and its
// registers, so a debugger can read locals); a pseudo frame names an
// activity that is not a method, such as "[newclass]".
//
// Records live in the native frame of the code that pushes them and are
// strictly nested: the core's head is always the innermost linked record.
// The destructor exits, so a C++ exception unwinding through a record
// unlinks it like a normal return; exiting twice changes nothing.
//
// A core's sampler takes its waiting samples on every entry and exit.
// Not here yet: the visit of a frame's registers and scope, which needs the
// method environment.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nerith {

class AvmCore;
class MethodEnv;
class MethodInfo;
class String;

// The sampler's name of a pseudo frame; 0 names nothing.
using PseudoName = uintptr_t;

class CallStackRecord {
public:
    // Where the running code stands; the debugger's line opcodes update it.
    struct SourcePosition {
        String* file;
        int32_t line;
    };

    // Unlinked, naming nothing, depth 0.
    CallStackRecord() = default;
    ~CallStackRecord() { exit(); }
    CallStackRecord(const CallStackRecord&) = delete;
    CallStackRecord& operator=(const CallStackRecord&) = delete;
    // Only ever on the stack.
    static void* operator new(size_t) = delete;
    static void* operator new[](size_t) = delete;

    // ---- Entry and exit ----
    // A linked record exits before it enters again.
    // A method frame: links the record as the core's head. `frame` is the
    // method's register area and `frameTypes` the caller's description of
    // how its registers are typed (either may be null); the core and the
    // method come with the environment, whose caller has them at hand.
    void enter(AvmCore* core, MethodEnv* env, MethodInfo* method, void* frame, const void* frameTypes,
               String* file);
    // A pseudo frame: links the record when `name` is non-zero; with 0 it
    // stays unlinked, depth 0. Either way the position is cleared and
    // handed back for the caller to update.
    SourcePosition* enter(AvmCore* core, PseudoName name);
    // Makes the record below the core's head again. Nothing for a record
    // that is not linked.
    void exit();
    // Names a method without linking (while the method is being prepared).
    void initUnlinked(MethodInfo* method);

    // ---- Position ----
    void setFile(String* file) { m_position.file = file; }
    void setLine(int32_t line) { m_position.line = line; }
    String* file() const { return m_position.file; }
    int32_t line() const { return m_position.line; }
    SourcePosition* position() { return &m_position; }
    // Where an interpreted method stands in its code (the instruction
    // running), for the debugger's question whether a throw is caught; -1
    // while unknown.
    void setCodePosition(int32_t position) { m_codePosition = position; }
    int32_t codePosition() const { return m_codePosition; }

    // ---- Reading ----
    bool isLinked() const { return m_core != nullptr; }
    AvmCore* core() const { return m_core; }
    MethodEnv* env() const { return m_env; }
    MethodInfo* method() const { return m_method; }
    CallStackRecord* next() const { return m_next; }
    PseudoName pseudoName() const { return m_pseudoName; }
    void* frame() const { return m_frame; }
    const void* frameTypes() const { return m_frameTypes; }
    // 1 for the bottom record, one more for each record above it; 0 while
    // not linked.
    uint32_t depth() const { return m_depth; }

    // Two words that the player owns, zeroed on entry: a record whose first
    // word the player then sets is the player's, whatever else it names.
    uintptr_t hostWord(size_t i) const { return m_hostWords[i]; }
    void setHostWords(uintptr_t first, uintptr_t second) {
        m_hostWords[0] = first;
        m_hostWords[1] = second;
    }

private:
    // Every field zero, as each entry starts.
    void clear();
    void link(AvmCore* core);

    uintptr_t m_hostWords[2] = {0, 0};
    AvmCore* m_core = nullptr;
    MethodEnv* m_env = nullptr;
    MethodInfo* m_method = nullptr;
    CallStackRecord* m_next = nullptr;
    PseudoName m_pseudoName = 0;
    SourcePosition m_position = {nullptr, 0};
    void* m_frame = nullptr;
    const void* m_frameTypes = nullptr;
    uint32_t m_depth = 0;
    int32_t m_codePosition = -1;
};

}  // namespace Nerith

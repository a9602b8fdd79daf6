// StackTrace: the script call stack as it stood when an error was made,
// kept with the error and written out only when someone asks for it.
//
// A trace is a collected object with a fixed number of entries, innermost
// first. Its text is built on the first format and cached; a trace never
// changes after it is filled.
//
// The text has one line per entry that names a method, at most the first
// 64 entries, joined by "\n" without a trailing one:
//     "\tat " method name ["[" source path ":" line "]"]
// The source path is written with its ';' separators (directory;package;
// file) turned into the path's own separator.
//
// Not here yet: the source name from the debugger's record of a method,
// which a line ends with (" <" name ">") once the debugger keeps records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCObject.h"
#include "vm/exec/CallStackRecord.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class AvmCore;
class MethodInfo;
class String;
class TextWriter;

class StackTrace final : public TXgc::GCObject {
public:
    static constexpr uint32_t kMaxFormattedEntries = 64;
    // The method word of an entry that names no method: 0, or this for a
    // record of the player's.
    static constexpr uintptr_t kHostEntry = 1;

    struct Entry {
        // A MethodInfo, or 0 / kHostEntry.
        uintptr_t method;
        int32_t line;
        // The pseudo name of a pseudo frame, or the player's first word.
        uintptr_t extra;
        // A counted reference: the trace may outlive every other holder of
        // the name.
        String* file;

        MethodInfo* methodInfo() const {
            return method > kHostEntry ? reinterpret_cast<MethodInfo*>(method) : nullptr;
        }
    };

    // ---- Making a trace ----
    // A trace of the core's call-stack records, innermost first: one entry
    // per record, the innermost record's depth in all. Null when no record
    // is linked.
    static StackTrace* capture(AvmCore* core);
    // A trace of `count` empty entries, for the caller to fill (a trace of
    // the compiled-code frames, which hold only methods).
    static StackTrace* create(TXgc::GC* gc, uint32_t count);
    void setEntry(uint32_t index, uintptr_t method, int32_t line, uintptr_t extra, String* file);
    void setEntry(uint32_t index, MethodInfo* method, int32_t line = 0, String* file = nullptr) {
        setEntry(index, reinterpret_cast<uintptr_t>(method), line, 0, file);
    }

    // ---- Reading ----
    uint32_t count() const { return m_count; }
    const Entry& entry(uint32_t index) const { return entries()[index]; }
    // The text (see above), built on the first call.
    String* format(AvmCore* core);
    // The cached text, or null before the first format.
    String* formatted() const { return m_formatted; }

    // Writes the path with each ';' as the separator the path uses (a
    // backslash when it has one, else a slash), dropping a ';' that follows
    // a separator.
    static void writeSourcePath(TextWriter& out, const String* path);

    // The cached text on the first call, then the entries in chunks of
    // kTraceChunk.
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~StackTrace() override;

private:
    static constexpr size_t kTraceChunk = 500;

    explicit StackTrace(uint32_t count);
    Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
    const Entry* entries() const { return reinterpret_cast<const Entry*>(this + 1); }
    // One line of the text, for an entry that names a method.
    static void writeEntry(TextWriter& out, const Entry& entry);

    const uint32_t m_count;
    // Counted.
    String* m_formatted = nullptr;
    // The entries follow the object.
};

}  // namespace Nerith

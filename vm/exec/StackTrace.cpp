#include "vm/exec/StackTrace.h"

#include <algorithm>
#include <new>

#include "memory/GC.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/strings/VmString.h"
#include "vm/strings/VmStringBuilder.h"

namespace Nerith {

static_assert(sizeof(StackTrace) % alignof(StackTrace::Entry) == 0, "entries follow the object");

StackTrace::StackTrace(uint32_t count) : m_count(count) {
    // The memory is zeroed: every entry is already empty.
}

StackTrace::~StackTrace() {
    // clearRCField passes over names that died in the same sweep.
    Entry* tail = entries();
    for (uint32_t i = 0; i < m_count; i++)
        TXgc::GC::clearRCField(&tail[i].file);
    TXgc::GC::clearRCField(&m_formatted);
}

StackTrace* StackTrace::create(TXgc::GC* gc, uint32_t count) {
    void* memory = gc->allocExtra(
        sizeof(StackTrace), size_t(count) * sizeof(Entry),
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace);
    return ::new (memory) StackTrace(count);
}

bool StackTrace::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor == 0)
        gc->markReachable(m_formatted);
    const size_t first = cursor * kTraceChunk;
    const size_t end = std::min<size_t>(first + kTraceChunk, m_count);
    const Entry* tail = entries();
    for (size_t i = first; i < end; i++) {
        // The method word may be one of the two markers rather than a
        // method. The extra word belongs to whoever made the record and
        // holds nothing for the trace.
        gc->markConservativePointer(tail[i].method, false);
        gc->markReachable(tail[i].file);
    }
    return end < m_count;
}

StackTrace* StackTrace::capture(AvmCore* core) {
    const CallStackRecord* record = core->callStackHead();
    if (record == nullptr)
        return nullptr;
    StackTrace* trace = create(core->gc(), record->depth());
    for (uint32_t i = 0; i < trace->m_count && record != nullptr; i++, record = record->next()) {
        if (record->hostWord(0) != 0 || record->hostWord(1) != 0) {
            trace->setEntry(i, kHostEntry, record->line(), record->hostWord(0), nullptr);
        } else {
            trace->setEntry(i, reinterpret_cast<uintptr_t>(record->method()), record->line(),
                            record->pseudoName(), record->file());
        }
    }
    return trace;
}

void StackTrace::setEntry(uint32_t index, uintptr_t method, int32_t line, uintptr_t extra, String* file) {
    Entry& entry = entries()[index];
    entry.method = method;
    entry.line = line;
    entry.extra = extra;
    TXgc::GC::gcOf(this)->writeBarrierRC(this, &entry.file, file);
}

String* StackTrace::format(AvmCore* core) {
    if (m_formatted != nullptr)
        return m_formatted;
    VmStringBuilder out(core);
    bool first = true;
    const uint32_t n = std::min(m_count, kMaxFormattedEntries);
    for (uint32_t i = 0; i < n; i++) {
        const Entry& entry = entries()[i];
        if (entry.methodInfo() == nullptr)
            continue;
        if (!first)
            out.writeChar('\n');
        first = false;
        writeEntry(out, entry);
    }
    String* text = out.toString();
    TXgc::GC::gcOf(this)->writeBarrierRC(this, &m_formatted, text);
    return text;
}

void StackTrace::writeEntry(TextWriter& out, const Entry& entry) {
    out.writeCString("\tat ");
    entry.methodInfo()->printName(out);
    if (String* file = entry.file) {
        out.writeChar('[');
        writeSourcePath(out, file);
        out.writeChar(':');
        out.writeInt(entry.line);
        out.writeChar(']');
    }
}

void StackTrace::writeSourcePath(TextWriter& out, const String* path) {
    const int32_t length = path->length();
    char16_t separator = u'/';
    for (int32_t i = 0; i < length; i++) {
        if (path->charAt(i) == u'\\') {
            separator = u'\\';
            break;
        }
    }
    bool afterSeparator = false;
    for (int32_t i = 0; i < length; i++) {
        const char16_t c = path->charAt(i);
        if (c == u';') {
            if (!afterSeparator)
                out.writeCodePoint(separator);
            afterSeparator = true;
            continue;
        }
        out.writeCodePoint(c);
        afterSeparator = c == u'/' || c == u'\\';
    }
}

}  // namespace Nerith

// ExceptionHandlerTable: the catch handlers of one byte-code method, made
// once when the method's exception table is first read and kept by its
// MethodInfo. The handler search (which handler takes a thrown value at a
// code position) reads the entries in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

namespace Nerith {

class Traits;

struct ExceptionHandler {
    // The caught type; null catches everything.
    TXgc::GCMember<Traits> caughtType;
    // The type of the catch scope: made for the handler's catch variable,
    // or the core's Object type when the handler names none.
    TXgc::GCMember<Traits> scopeType;
    // Code offsets: control moves to target when a value is thrown in
    // [from, to).
    int32_t target;
    int32_t from;
    int32_t to;
};

class ExceptionHandlerTable final : public TXgc::GCObject {
public:
    // `count` handlers, all zero, for the reader of the table to fill.
    static ExceptionHandlerTable* create(TXgc::GC* gc, uint32_t count);

    uint32_t count() const { return m_count; }
    ExceptionHandler& handler(uint32_t index) { return handlers()[index]; }
    const ExceptionHandler& handler(uint32_t index) const { return handlers()[index]; }

    // The two types of each handler, in chunks of 500 handlers.
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

private:
    static constexpr size_t kTraceChunk = 500;

    explicit ExceptionHandlerTable(uint32_t count);
    // The handlers follow the object.
    ExceptionHandler* handlers() { return reinterpret_cast<ExceptionHandler*>(this + 1); }
    const ExceptionHandler* handlers() const { return reinterpret_cast<const ExceptionHandler*>(this + 1); }

    uint32_t m_count;
};

}  // namespace Nerith

#include "vm/names/NamespaceSet.h"

#include <new>

#include "memory/GC.h"
#include "vm/names/Namespace.h"
#include "vm/strings/TextWriter.h"

namespace Nerith {

using TXgc::GC;

NamespaceSet* NamespaceSet::create(GC* gc, uint32_t count) {
    void* memory = gc->allocExtra(sizeof(NamespaceSet), size_t(count) * sizeof(Namespace*), kAllocFlags);
    return ::new (memory) NamespaceSet(count);
}

NamespaceSet* NamespaceSet::single(GC* gc, Namespace* ns) {
    NamespaceSet* set = create(gc, 1);
    set->initNamespaceAt(0, ns);
    return set;
}

void NamespaceSet::initNamespaceAt(uint32_t i, Namespace* ns) {
    GC::gcOf(this)->writeBarrierRC(this, &members()[i], ns);
    if (ns->isPublic())
        m_countWord |= 1;
}

void NamespaceSet::print(TextWriter& writer) const {
    writer.writeChar('{');
    printMembers(writer);
    writer.writeChar('}');
}

void NamespaceSet::printMembers(TextWriter& writer) const {
    for (uint32_t i = 0; i < count(); i++) {
        if (i > 0)
            writer.writeChar(',');
        const Namespace* ns = namespaceAt(i);
        if (ns->isPublic())
            writer.writeCString("public");
        else
            ns->print(writer);
    }
}

bool NamespaceSet::traceExact(TXgc::GCBase* gc, size_t) {
    // Sets are short (the namespaces open at one site): one piece.
    for (uint32_t i = 0; i < count(); i++) {
        if (Namespace* ns = namespaceAt(i))
            gc->markReachable(ns);
    }
    return false;
}

NamespaceSet::~NamespaceSet() {
    for (uint32_t i = 0; i < count(); i++)
        TXgc::GC::clearRCField(&members()[i]);
}

}  // namespace Nerith

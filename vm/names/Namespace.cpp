#include "vm/names/Namespace.h"

#include "memory/GCBase.h"
#include "memory/TaggedSlot.h"
#include "vm/strings/TextWriter.h"
#include "vm/strings/VmString.h"

namespace Nerith {

using TXgc::GC;

Namespace* Namespace::create(GC* gc, TaggedValue prefix, String* uri, Kind kind, int32_t apiVersion) {
    return new (gc, kAllocFlags) Namespace(prefix, uri, kind, apiVersion);
}

Namespace::Namespace(TaggedValue prefix, String* uri, Kind kind, int32_t apiVersion)
    : VmRCObject(kSampledNamespace), m_prefix(prefix), m_uriAndKind(reinterpret_cast<uintptr_t>(uri) | kind), m_apiVersion(apiVersion) {
    // A new object: the collector has not scanned it, so counting is all
    // the stores need.
    TXgc::retainTaggedWord(prefix);
    uri->incrementRef();
}

Namespace::~Namespace() {
    TXgc::GCBase::releaseFromDyingHolder(reinterpret_cast<const void*>(TXgc::countedReferent(m_prefix)));
    m_prefix = kUndefinedValue;
    TXgc::GCBase::clearRCField(&m_uriAndKind);
}

bool Namespace::isPublic() const {
    return kind() == kPublic && uri()->length() == 0;
}

bool Namespace::hasPrefix() const {
    const TaggedValue prefix = m_prefix;
    return isStringValue(prefix) && stringOf(prefix)->length() > 0;
}

bool Namespace::equals(const Namespace* other) const {
    if (other == this)
        return true;
    // A null prefix marks a namespace that must stay distinct from every
    // other, even one with the same URI.
    if (other == nullptr || isNull(prefix()) || isNull(other->prefix()))
        return false;
    return m_uriAndKind == other->m_uriAndKind && m_apiVersion == other->m_apiVersion;
}

void Namespace::print(TextWriter& writer) const {
    writer.writeString(uri());
}

size_t Namespace::sizeInBytes() const {
    size_t size = sizeof(Namespace) + uri()->memorySize();
    if (isStringValue(prefix()))
        size += stringOf(prefix())->memorySize();
    return size;
}

bool Namespace::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markTaggedValue(m_prefix);
    gc->markReachable(uri());
    return false;
}

}  // namespace Nerith

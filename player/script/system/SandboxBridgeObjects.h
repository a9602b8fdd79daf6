// SandboxBridgeClass and SandboxBridgeObject: an object of the calling
// sandbox that stands for an object of another one. Its property reads run
// on the wrapped object and answer copies made for the caller (a function
// answers a proxy whose receiver is the wrapped object); calls copy their
// arguments across and their result back; an error raised on the other
// side arrives as a copy thrown on the caller's; tests of properties ask
// the wrapped object; writes and deletes do nothing; enumeration walks the
// wrapped object and its values are copies too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

class PlayerToplevel;

class SandboxBridgeClass final : public Nerith::ClassClosure {
public:
    explicit SandboxBridgeClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SandboxBridgeObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    ~SandboxBridgeObject() override;

    // A new bridge of the caller's toplevel over `wrapped`.
    static SandboxBridgeObject* create(PlayerToplevel* caller, Nerith::ScriptInstance* wrapped);
    Nerith::ScriptInstance* wrapped() const { return m_wrapped.value(); }

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- ScriptInstance operations ----
    Nerith::TaggedValue callProperty(const Nerith::Multiname* name, uint32_t argc, Nerith::TaggedValue* argv) override;
    Nerith::TaggedValue getNamedProperty(Nerith::TaggedValue name) const override;
    void setNamedProperty(Nerith::TaggedValue name, Nerith::TaggedValue value) override;
    bool deleteNamedProperty(Nerith::TaggedValue name) override;
    bool hasNamedProperty(Nerith::TaggedValue name) const override;
    Nerith::TaggedValue getPropertyByMultiname(const Nerith::Multiname* name) const override;
    void setPropertyByMultiname(const Nerith::Multiname* name, Nerith::TaggedValue value) override;
    bool deletePropertyByMultiname(const Nerith::Multiname* name) override;
    bool hasPropertyByMultiname(const Nerith::Multiname* name) const override;
    Nerith::TaggedValue getIndexedProperty(uint32_t index) const override;
    void setIndexedProperty(uint32_t index, Nerith::TaggedValue value) override;
    bool deleteIndexedProperty(uint32_t index) override;
    bool hasIndexedProperty(uint32_t index) const override;
    Nerith::TaggedValue nextName(uint32_t index) override;
    Nerith::TaggedValue nextValue(uint32_t index) override;
    uint32_t nextNameIndex(uint32_t index) override;

private:
    // work() on the wrapped object's side: what it raises is copied and
    // thrown on the caller's side.
    template <class Work>
    Nerith::TaggedValue runOnWrappedSide(Work&& work) const;
    // `read()` (a value of the wrapped object's world) made the caller's:
    // a function becomes a proxy on the wrapped object, anything else a
    // copy.
    template <class Read>
    Nerith::TaggedValue readAcross(Read&& read) const;

    TXgc::RCMember<Nerith::ScriptInstance> m_wrapped;
};

}  // namespace PlayerScript

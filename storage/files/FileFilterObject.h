// FileFilterClass and FileFilterObject: the class object of
// zarvo.net.FileFilter and its instances' three texts (each may be null).
#pragma once

#include <cstddef>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

class FileFilterClass final : public Nerith::ClassClosure {
public:
    explicit FileFilterClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class FileFilterObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    Nerith::String* get_description() { return m_description; }
    void set_description(Nerith::String* value) { m_description.set(this, value); }
    Nerith::String* get_extension() { return m_extension; }
    void set_extension(Nerith::String* value) { m_extension.set(this, value); }
    Nerith::String* get_macType() { return m_macType; }
    void set_macType(Nerith::String* value) { m_macType.set(this, value); }

private:
    TXgc::RCMember<Nerith::String> m_description;
    TXgc::RCMember<Nerith::String> m_extension;
    TXgc::RCMember<Nerith::String> m_macType;
};

}  // namespace PlayerScript

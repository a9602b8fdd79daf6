// The engine side of zarvo.text.engine.TabStop: an alignment code, a
// position in pixels and the token a decimal tab lines up on.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {
class String;
}

namespace PlayerScript {

class TabStopClass final : public Nerith::ClassClosure {
public:
    explicit TabStopClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TabStopObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    int32_t alignmentCode() const { return m_alignment; }

    // ---- Natives ----
    Nerith::String* get_alignment();
    void set_alignment(Nerith::String* value);
    double get_position() { return m_position; }
    // ArgumentError 2004 below 0; NaN is stored.
    void set_position(double value);
    Nerith::String* get_decimalAlignmentToken() { return m_decimalAlignmentToken.value(); }
    void set_decimalAlignmentToken(Nerith::String* value);

private:
    int32_t m_alignment = 0;
    double m_position = 0;
    TXgc::RCMember<Nerith::String> m_decimalAlignmentToken;
};

}  // namespace PlayerScript

// The class object and instances of zarvo.text.StageTextInitOptions: the
// one choice a StageText is made with.
#pragma once

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

class StageTextInitOptionsClass final : public Nerith::ClassClosure {
public:
    explicit StageTextInitOptionsClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class StageTextInitOptionsObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    bool get_multiline() { return m_multiline; }
    void set_multiline(bool value) { m_multiline = value; }

private:
    bool m_multiline = false;
};

}  // namespace PlayerScript

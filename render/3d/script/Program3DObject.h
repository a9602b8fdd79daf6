// Program3DClass and Program3DObject: the class object of
// zarvo.display3D.Program3D and the engine side of one program pair: a
// counted reference on its device program, null once disposed. Only its
// context makes one (script's `new` raises ArgumentError 2012); once the
// context is disposed the program is orphaned: upload raises Error 3694
// and dispose still lets it go.
#pragma once

#include "render/3d/core/Context3DProgram.h"
#include "render/3d/script/ContextMadeClass.h"

namespace PlayerScript {

class Program3DObject;

class Program3DClass final : public ContextMadeClass<Program3DObject> {
public:
    using ContextMadeClass::ContextMadeClass;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class Program3DObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;

    // Takes over the creator's reference on the device program.
    void adopt(Context3DProgram* program);
    Context3DProgram* resource() const { return m_program.get(); }

    // ---- Natives ----
    // Both arrays little-endian, not shared and not empty; the device core
    // validates, translates and links them, raising the KGAL errors.
    void upload(Nerith::ScriptInstance* vertexProgram, Nerith::ScriptInstance* fragmentProgram);
    // A second dispose does nothing.
    void dispose();

private:
    Context3DRef<Context3DProgram> m_program;
};

}  // namespace PlayerScript

#include "display/filters/HeldShader.h"

#include "memory/GCRoot.h"
#include "memory/RCMember.h"
#include "vm/objects/ScriptInstance.h"

// A root of its own allocation whose one field is a counted reference: the
// count keeps the Shader from the zero-count reap, the root from tracing.
class HeldShader::Root final : public TXgc::GCRoot {
public:
    Root(TXgc::GC* gc, Nerith::ScriptInstance* shader) : GCRoot(gc) { m_shader = shader; }

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_shader;
};

HeldShader::HeldShader(TXgc::GC* gc, Nerith::ScriptInstance* shader) : m_shader(shader) {
    if (gc != nullptr && shader != nullptr)
        m_root = new Root(gc, shader);
}

HeldShader::~HeldShader() {
    delete m_root;
}

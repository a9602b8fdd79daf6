#include "display/filters/HeldShader.h"

#include "memory/GCRoot.h"

HeldShader::HeldShader(TXgc::GC* gc, Nerith::ScriptInstance* shader) : m_shader(shader) {
    if (gc != nullptr)
        m_root.reset(new TXgc::GCRoot(gc, &m_shader, sizeof m_shader));
}

HeldShader::~HeldShader() = default;

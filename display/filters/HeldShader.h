// The script Shader a shader filter runs, shared by the filter's copies in
// display lists, so that a list read back names the same Shader. The filters
// are not collected memory: a collector root holds a counted reference, so
// the Shader lives while any copy holds it.
#pragma once

#include <memory>

namespace Nerith {
class ScriptInstance;
}
namespace TXgc {
class GC;
}  // namespace TXgc

class HeldShader {
public:
    // Rooted in `gc`; without one (filters outside a player) the Shader is
    // named but not kept.
    HeldShader(TXgc::GC* gc, Nerith::ScriptInstance* shader);
    ~HeldShader();
    HeldShader(const HeldShader&) = delete;
    HeldShader& operator=(const HeldShader&) = delete;

    Nerith::ScriptInstance* shader() const { return m_shader; }

private:
    class Root;
    Nerith::ScriptInstance* m_shader;
    Root* m_root = nullptr;  // owned
};

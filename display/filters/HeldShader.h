// The script Shader a shader filter runs, shared by the filter's copies in
// display lists, so that a list read back names the same Shader. A
// collector root keeps the Shader alive while any copy holds it: the
// filters themselves are not collected memory.
#pragma once

#include <memory>

namespace Nerith {
class ScriptInstance;
}
namespace TXgc {
class GC;
class GCRoot;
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
    Nerith::ScriptInstance* m_shader;
    std::unique_ptr<TXgc::GCRoot> m_root;
};

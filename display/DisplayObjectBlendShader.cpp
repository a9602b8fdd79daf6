// DisplayObject's blend shader: the script Shader kept for the object and
// the job its program makes, which the node's mode-15 group runs.
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/shader/ShaderCompiler.h"
#include "display/shader/ShaderObjects.h"
#include "display/shader/ShaderPaintJob.h"
#include "player/script/PlayerToplevel.h"

namespace PlayerScript {

namespace {

constexpr uint8_t kShaderBlendMode = 15;

}  // namespace

void DisplayObject::set_blendShader(Nerith::ScriptInstance* shader) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(shader, "blendShader");
    auto* script = static_cast<ShaderObject*>(shader);
    Nerith::ScriptInstance* data = toplevel->checkNullParameter(script->get_data(), "data");
    SObject* node = m_node;
    if (node == nullptr)
        return;
    m_blendShader.set(this, shader);
    CompiledShaderRef program = compileShader(data, false, script->precision());
    m_blendShaderJob = program != nullptr ? std::make_shared<ShaderPaintJob>(std::move(program)) : nullptr;
    if (m_blendShaderJob == nullptr)
        return;
    if (node->aux().blendMode != kShaderBlendMode) {
        node->setBlendMode(kShaderBlendMode);
        node->setDirty(SObject::kNeedsRedraw);
    }
    node->setFlag(SObject::kScriptControlled, true);
}

ShaderJob* blendShaderJobOf(const SObject& node) {
    const auto* object = static_cast<const DisplayObject*>(node.scriptObject());
    return object != nullptr ? object->blendShaderJob() : nullptr;
}

}  // namespace PlayerScript

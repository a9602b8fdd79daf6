#include "display/shader/ShaderCompiler.h"

#include "display/shader/ShaderObjects.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace {

ShaderCompilerHook& installedCompiler() {
    static ShaderCompilerHook compiler;
    return compiler;
}

}  // namespace

CompiledShaderRef compileShader(Nerith::ScriptInstance* shaderData, bool forJobOrFilter, int32_t precision) {
    const ShaderCompilerHook& compiler = installedCompiler();
    if (!compiler || shaderData == nullptr)
        return nullptr;
    Nerith::ScriptInstance* byteCode = static_cast<ShaderDataObject*>(shaderData)->byteCode();
    if (byteCode == nullptr)
        return nullptr;
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(byteCode)->store();
    return compiler(store.bytes(), store.length(), forJobOrFilter, precision);
}

void installShaderCompilerForTests(ShaderCompilerHook compiler) {
    installedCompiler() = std::move(compiler);
}

}  // namespace PlayerScript

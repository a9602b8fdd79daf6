// Turning a shader's byte code into a program the interpreter runs. This
// system carries no translator: compileShader answers none for every input,
// so content's shaders never run (jobs and shader filters raise 2004, blend
// shaders draw as normal, shader fills draw nothing). Tests install a
// compiler of their own to reach every consumer's path with a program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "render/shader/ShaderProgram.h"

namespace Nerith {
class ScriptInstance;
}

namespace PlayerScript {

// The byte code given to a compiler; `forJobOrFilter` is set by shader jobs
// and shader filters and clear for blend shaders and fills.
using ShaderCompilerHook =
    std::function<CompiledShaderRef(const uint8_t* byteCode, size_t length, bool forJobOrFilter, int32_t precision)>;

// The program of a ShaderData object's byte code; none without a compiler,
// without data or without byte code.
CompiledShaderRef compileShader(Nerith::ScriptInstance* shaderData, bool forJobOrFilter, int32_t precision);

// Tests only (the player installs none): the compiler compileShader asks,
// until cleared with an empty function. Set while no script runs.
void installShaderCompilerForTests(ShaderCompilerHook compiler);

}  // namespace PlayerScript

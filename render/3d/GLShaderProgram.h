// GLShaderProgram: a linked OpenGL ES program and its uniforms. Uniform
// locations are cached by the address of the name string (at most 64), so
// callers pass every name as the same constant string; two equal strings
// at different addresses are different keys.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GLShaderProgram {
public:
    static constexpr size_t kMaxCachedUniforms = 64;

    GLShaderProgram() = default;
    // Deletes the shaders and the program; the GL context must be current.
    ~GLShaderProgram();
    GLShaderProgram(const GLShaderProgram&) = delete;
    GLShaderProgram& operator=(const GLShaderProgram&) = delete;

    // Compiles the sources that are not empty, attaches them, binds the
    // attributes and links. False, with GL's log in `log`, when a shader
    // does not compile or the program does not link.
    bool link(const std::string& vertexSource, const std::string& fragmentSource,
              const std::vector<std::pair<int32_t, std::string>>& attributes, std::string& log);

    void use() const;
    uint32_t programName() const { return m_program; }

    // Each setter answers whether the uniform exists.
    bool hasUniform(const char* name);
    bool setUniform1i(const char* name, int32_t value);
    bool setUniform1f(const char* name, float x);
    bool setUniform2f(const char* name, float x, float y);
    bool setUniform1fv(const char* name, const float* values, int32_t count);
    bool setUniform2fv(const char* name, const float* values, int32_t count);
    bool setUniform3fv(const char* name, const float* values, int32_t count);
    bool setUniform4fv(const char* name, const float* values, int32_t count);
    bool setUniformMatrix3fv(const char* name, const float* values, int32_t count);
    bool setUniformMatrix4fv(const char* name, const float* values, int32_t count);
    // Disabling forgets every cached location.
    void setUniformCacheEnabled(bool enabled);
    size_t cachedUniformCount() const { return m_locations.size(); }

private:
    int32_t location(const char* name);

    uint32_t m_vertexShader = 0;
    uint32_t m_fragmentShader = 0;
    uint32_t m_program = 0;
    // Sorted by the name's address.
    std::vector<std::pair<const char*, int32_t>> m_locations;
    bool m_cacheEnabled = true;
};

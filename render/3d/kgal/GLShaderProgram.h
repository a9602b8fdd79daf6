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
    bool uniformCacheEnabled() const { return m_cacheEnabled; }
    size_t cachedUniformCount() const { return m_locations.size(); }

    // The constant location table of a program generated from KGAL: entry
    // 0 "vcarrr", 1 the highest fragment register with a location (-1 for
    // none), 2..29 fc0..fc27, 30 the highest vertex register, 31..158
    // vc0..vc127 (or the array's elements), 159 "yflip"; -1 marks an absent
    // uniform.
    static constexpr int kConstantLocationCount = 160;
    static constexpr int kFragmentConstantsAt = 2;
    static constexpr int kVertexConstantsAt = 31;
    static constexpr int kYflipAt = 159;
    void buildConstantLocations();
    // Null until built.
    const int32_t* constantLocations() const { return m_constantLocations.empty() ? nullptr : m_constantLocations.data(); }

private:
    int32_t location(const char* name);

    uint32_t m_vertexShader = 0;
    uint32_t m_fragmentShader = 0;
    uint32_t m_program = 0;
    // Sorted by the name's address.
    std::vector<std::pair<const char*, int32_t>> m_locations;
    bool m_cacheEnabled = true;
    std::vector<int32_t> m_constantLocations;
};

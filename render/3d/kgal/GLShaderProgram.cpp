#include "render/3d/kgal/GLShaderProgram.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// A compiled shader of the kind, or 0 with GL's log appended.
GLuint compileShader(GLenum kind, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    if (shader == 0) {
        log += "no shader object\n";
        return 0;
    }
    const char* text = source.c_str();
    const auto length = GLint(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    std::string text_(size_t(std::max(logLength, 1)), '\0');
    glGetShaderInfoLog(shader, logLength, nullptr, text_.data());
    log += text_.c_str();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLShaderProgram::~GLShaderProgram() {
    for (const GLuint shader : {m_vertexShader, m_fragmentShader}) {
        if (shader == 0)
            continue;
        if (m_program != 0)
            glDetachShader(m_program, shader);
        glDeleteShader(shader);
    }
    if (m_program != 0)
        glDeleteProgram(m_program);
}

bool GLShaderProgram::link(const std::string& vertexSource, const std::string& fragmentSource,
                           const std::vector<std::pair<int32_t, std::string>>& attributes, std::string& log) {
    if (!vertexSource.empty() && (m_vertexShader = compileShader(GL_VERTEX_SHADER, vertexSource, log)) == 0)
        return false;
    if (!fragmentSource.empty() &&
        (m_fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentSource, log)) == 0)
        return false;
    m_program = glCreateProgram();
    if (m_program == 0)
        return false;
    if (m_vertexShader != 0)
        glAttachShader(m_program, m_vertexShader);
    if (m_fragmentShader != 0)
        glAttachShader(m_program, m_fragmentShader);
    for (const auto& [location, name] : attributes)
        glBindAttribLocation(m_program, GLuint(location), name.c_str());
    glLinkProgram(m_program);
    GLint linked = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return true;
    GLint logLength = 0;
    glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &logLength);
    std::string text(size_t(std::max(logLength, 1)), '\0');
    glGetProgramInfoLog(m_program, logLength, nullptr, text.data());
    log += text.c_str();
    return false;
}

void GLShaderProgram::use() const {
    glUseProgram(m_program);
}

int32_t GLShaderProgram::location(const char* name) {
    if (m_program == 0)
        return -1;
    const auto byAddress = [](const std::pair<const char*, int32_t>& entry, const char* key) {
        return std::less<const char*>()(entry.first, key);
    };
    const auto at = std::lower_bound(m_locations.begin(), m_locations.end(), name, byAddress);
    if (at != m_locations.end() && at->first == name)
        return at->second;
    const GLint found = glGetUniformLocation(m_program, name);
    if (found >= 0 && m_cacheEnabled && m_locations.size() < kMaxCachedUniforms)
        m_locations.insert(at, {name, found});
    return found;
}

void GLShaderProgram::setUniformCacheEnabled(bool enabled) {
    m_cacheEnabled = enabled;
    if (!enabled)
        m_locations.clear();
}

bool GLShaderProgram::hasUniform(const char* name) {
    return location(name) >= 0;
}

bool GLShaderProgram::setUniform1i(const char* name, int32_t value) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniform1i(at, value);
    return at >= 0;
}

bool GLShaderProgram::setUniform1f(const char* name, float x) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniform1f(at, x);
    return at >= 0;
}

bool GLShaderProgram::setUniform2f(const char* name, float x, float y) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniform2f(at, x, y);
    return at >= 0;
}

bool GLShaderProgram::setUniform1fv(const char* name, const float* values, int32_t count) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniform1fv(at, count, values);
    return at >= 0;
}

bool GLShaderProgram::setUniform2fv(const char* name, const float* values, int32_t count) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniform2fv(at, count, values);
    return at >= 0;
}

bool GLShaderProgram::setUniform3fv(const char* name, const float* values, int32_t count) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniform3fv(at, count, values);
    return at >= 0;
}

bool GLShaderProgram::setUniform4fv(const char* name, const float* values, int32_t count) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniform4fv(at, count, values);
    return at >= 0;
}

bool GLShaderProgram::setUniformMatrix3fv(const char* name, const float* values, int32_t count) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniformMatrix3fv(at, count, GL_FALSE, values);
    return at >= 0;
}

bool GLShaderProgram::setUniformMatrix4fv(const char* name, const float* values, int32_t count) {
    const int32_t at = location(name);
    if (at >= 0)
        glUniformMatrix4fv(at, count, GL_FALSE, values);
    return at >= 0;
}

void GLShaderProgram::buildConstantLocations() {
    m_constantLocations.assign(kConstantLocationCount, -1);
    if (m_program == 0)
        return;
    int32_t* table = m_constantLocations.data();
    table[0] = glGetUniformLocation(m_program, "vcarrr");
    table[1] = -1;
    for (int i = 0; i < 28; ++i) {
        table[kFragmentConstantsAt + i] = glGetUniformLocation(m_program, ("fc" + std::to_string(i)).c_str());
        if (table[kFragmentConstantsAt + i] >= 0)
            table[1] = i;
    }
    table[30] = -1;
    for (int i = 0; i < 128; ++i) {
        const std::string name = table[0] >= 0 ? "vcarrr[" + std::to_string(i) + "]" : "vc" + std::to_string(i);
        table[kVertexConstantsAt + i] = glGetUniformLocation(m_program, name.c_str());
        if (table[kVertexConstantsAt + i] >= 0)
            table[30] = i;
    }
    table[kYflipAt] = glGetUniformLocation(m_program, "yflip");
}

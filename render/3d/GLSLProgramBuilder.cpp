#include "render/3d/GLSLProgramBuilder.h"

#include "render/3d/GLShaderProgram.h"

void GLSLProgramBuilder::reset() {
    for (Stage& stage : m_stages)
        stage = Stage{};
}

void GLSLProgramBuilder::appendDeclarations(int stage, const char* text) {
    m_stages[stage].declarations += text;
    m_stages[stage].used = true;
}

void GLSLProgramBuilder::prependDeclarations(int stage, const char* text) {
    m_stages[stage].declarations.insert(0, text);
    m_stages[stage].used = true;
}

void GLSLProgramBuilder::appendBody(int stage, const char* text) {
    m_stages[stage].statements += text;
    m_stages[stage].used = true;
}

void GLSLProgramBuilder::bindAttribute(int32_t location, const char* name) {
    m_attributes.push_back({location, std::string(name).substr(0, kMaxBindingName)});
}

void GLSLProgramBuilder::bindSampler(int32_t unit, const char* name) {
    m_samplers.push_back({unit, std::string(name).substr(0, kMaxBindingName)});
}

std::string GLSLProgramBuilder::source(int stage) const {
    const Stage& s = m_stages[stage];
    if (!s.used)
        return {};
    return s.declarations + "void main() {\n" + s.statements + "}";
}

std::unique_ptr<GLShaderProgram> GLSLProgramBuilder::build() {
    const std::string vertex = source(kVertex);
    const std::string fragment = source(kFragment);
    if (vertex.empty() && fragment.empty())
        return nullptr;
    std::vector<std::pair<int32_t, std::string>> attributes;
    for (const Binding& binding : m_attributes)
        attributes.emplace_back(binding.value, binding.name);
    auto program = std::make_unique<GLShaderProgram>();
    m_message.clear();
    if (!program->link(vertex, fragment, attributes, m_message)) {
        m_attributes.clear();
        m_samplers.clear();
        return nullptr;
    }
    program->use();
    // The sampler names are the builder's strings: their locations are
    // looked up once here, not cached.
    program->setUniformCacheEnabled(false);
    for (const Binding& sampler : m_samplers)
        program->setUniform1i(sampler.name.c_str(), sampler.value);
    program->setUniformCacheEnabled(true);
    m_attributes.clear();
    m_samplers.clear();
    return program;
}

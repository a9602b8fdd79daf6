#include "render/3d/kgal/GLSLProgramBuilder.h"

#include "render/3d/kgal/GLShaderProgram.h"

void GLSLProgramBuilder::reset() {
    for (Stage& stage : m_stages)
        stage = Stage{};
    m_constantArray = false;
}

void GLSLProgramBuilder::appendDeclarations(int stage, const char* text) {
    m_stages[stage].declarations += text;
    if (m_stages[stage].state == kEmpty)
        m_stages[stage].state = kAssembled;
}

void GLSLProgramBuilder::prependDeclarations(int stage, const char* text) {
    m_stages[stage].declarations.insert(0, text);
    if (m_stages[stage].state == kEmpty)
        m_stages[stage].state = kAssembled;
}

void GLSLProgramBuilder::appendBody(int stage, const char* text) {
    m_stages[stage].statements += text;
    if (m_stages[stage].state == kEmpty)
        m_stages[stage].state = kAssembled;
}

void GLSLProgramBuilder::setCompleteSource(int stage, const char* text) {
    m_stages[stage].declarations.clear();
    m_stages[stage].statements = text;
    m_stages[stage].state = kCompleteSource;
}

void GLSLProgramBuilder::markKgalGenerated(int stage) { m_stages[stage].state = kKgalGenerated; }

void GLSLProgramBuilder::bindAttribute(int32_t location, const char* name) {
    m_attributes.push_back({location, std::string(name).substr(0, kMaxBindingName)});
}

void GLSLProgramBuilder::bindSampler(int32_t unit, const char* name) {
    m_samplers.push_back({unit, std::string(name).substr(0, kMaxBindingName)});
}

std::string GLSLProgramBuilder::source(int stage) const {
    const Stage& s = m_stages[stage];
    switch (s.state) {
    case kEmpty:
        return {};
    case kCompleteSource:
        return s.statements;
    default:
        return s.declarations + "void main() {\n" + s.statements + "}";
    }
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
    const bool kgal = m_stages[kVertex].state == kKgalGenerated || m_stages[kFragment].state == kKgalGenerated;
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
    // Programs generated from KGAL look their constants up once, in the
    // table, and cache nothing.
    program->setUniformCacheEnabled(!kgal);
    m_attributes.clear();
    m_samplers.clear();
    if (kgal)
        program->buildConstantLocations();
    return program;
}

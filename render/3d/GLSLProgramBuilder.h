// GLSLProgramBuilder: collects GLSL ES text per stage (declarations and
// statements, assembled around "void main() {"), attribute locations and
// sampler units, and builds a linked GLShaderProgram from them. The
// translation of KGAL programs is not built: only the GPU renderer's own
// text stages are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GLShaderProgram;

class GLSLProgramBuilder {
public:
    static constexpr int kVertex = 0;
    static constexpr int kFragment = 1;
    // Binding names keep at most this many characters.
    static constexpr size_t kMaxBindingName = 63;

    struct Binding {
        int32_t value;
        std::string name;
    };

    // Empties both stages.
    void reset();
    void appendDeclarations(int stage, const char* text);
    // GLSL ES takes #extension lines only before any declaration.
    void prependDeclarations(int stage, const char* text);
    void appendBody(int stage, const char* text);
    void bindAttribute(int32_t location, const char* name);
    void bindSampler(int32_t unit, const char* name);

    // The stage's source: declarations, "void main() {\n", statements and
    // "}"; empty for a stage nothing was appended to.
    std::string source(int stage) const;
    // Compiles and links; a stage that does not compile or a program that
    // does not link gives null (GL's log in message()). Samplers are set to
    // their units and both binding lists emptied.
    std::unique_ptr<GLShaderProgram> build();
    const std::string& message() const { return m_message; }

private:
    struct Stage {
        std::string declarations;
        std::string statements;
        bool used = false;
    };
    Stage m_stages[2];
    std::vector<Binding> m_attributes;
    std::vector<Binding> m_samplers;
    std::string m_message;
};

// GLSLProgramBuilder: collects GLSL ES text per stage (declarations and
// statements, assembled around "void main() {"), attribute locations and
// sampler units, and builds a linked GLShaderProgram from them. A stage
// is empty, a complete source, assembled from declarations and statements,
// or generated from KGAL (emitGlslFromKgal): such a program keeps no
// uniform cache and gets the table of its constant registers' locations.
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

    enum StageState : int32_t { kEmpty = 0, kCompleteSource = 1, kAssembled = 2, kKgalGenerated = 3 };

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
    // The stage's whole source, used as it stands.
    void setCompleteSource(int stage, const char* text);
    void markKgalGenerated(int stage);
    StageState stageState(int stage) const { return m_stages[stage].state; }
    // Constants are declared as the array "vcarrr".
    void setConstantArray(bool on) { m_constantArray = on; }
    bool constantArray() const { return m_constantArray; }
    void bindAttribute(int32_t location, const char* name);
    void bindSampler(int32_t unit, const char* name);

    // The stage's source: declarations, "void main() {\n", statements and
    // "}"; the statements alone for a complete source; empty for an empty
    // stage.
    std::string source(int stage) const;
    // Compiles and links; a stage that does not compile or a program that
    // does not link gives null (GL's log in message()). Samplers are set to
    // their units and both binding lists emptied.
    std::unique_ptr<GLShaderProgram> build();
    const std::string& message() const { return m_message; }
    // The bindings the next build makes.
    const std::vector<Binding>& attributeBindings() const { return m_attributes; }
    const std::vector<Binding>& samplerBindings() const { return m_samplers; }

private:
    struct Stage {
        std::string declarations;
        std::string statements;
        StageState state = kEmpty;
    };
    Stage m_stages[2];
    bool m_constantArray = false;
    std::vector<Binding> m_attributes;
    std::vector<Binding> m_samplers;
    std::string m_message;
};

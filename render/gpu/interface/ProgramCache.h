// ProgramCache: the render interface's programs, one per combination of
// features a draw needs, kept for the interface's life. A hash table of
// singly linked entries that doubles at half load and never evicts. Keys
// whose programs have the same text (both stages and their bindings) share
// one GL program: the driver compiles each text once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GLShaderProgram;

struct ProgramKey {
    // Program families.
    static constexpr uint32_t kSolid = 0x00010000;
    static constexpr uint32_t kBitmap = 0x00020000;
    static constexpr uint32_t kGradient = 0x00030000;
    static constexpr uint32_t kTextureQuad = 0x01000000;
    static constexpr uint32_t kTextureBatch = 0x01000001;
    static constexpr uint32_t kColouredGlyphs = 0x02000000;

    // Feature flags.
    static constexpr uint16_t kColourTransform = 0x0001;
    static constexpr uint16_t kScale9 = 0x0002;
    static constexpr uint16_t kProjective = 0x0004;
    static constexpr uint16_t kRepeat = 0x0008;
    static constexpr uint16_t kSwapRedBlue = 0x0010;
    static constexpr uint16_t kScale9Mapping = 0x0020;
    static constexpr uint16_t kVideoLuma = 0x0040;
    static constexpr uint16_t kVideoLumaAlpha = 0x0080;
    static constexpr uint16_t kVideoFullRange = 0x0100;
    // Coloured glyphs mixed in gamma-corrected light over a copy of the
    // destination.
    static constexpr uint16_t kGlyphsInLight = 0x0200;
    // A texture quad blended in the program over a copy of the destination
    // (u_destination on unit 1).
    static constexpr uint16_t kCopiedDestination = 0x0400;
    // A texture quad draws nothing where its texel is transparent.
    static constexpr uint16_t kKeepUnderTransparent = 0x0800;
    static constexpr uint16_t kPerVertexUVT = 0x1000;
    static constexpr uint16_t kAlphaOnlyTransform = 0x2000;
    // Solid fills drawn together: each vertex in target units with its
    // own colour.
    static constexpr uint16_t kPerVertexColour = 0x4000;

    uint32_t kind = 0;
    uint16_t features = 0;
    uint8_t blendMode = 0;
    // Upper nibble the stroke kind, lower the gradient type.
    uint8_t shape = 0;
    // The render interface the program belongs to.
    const void* owner = nullptr;
    // Parameters of the GPU filters' programs; empty and absent for fills.
    bool hasExtra = false;
    std::vector<uint32_t> extra;

    uint32_t strokeKind() const { return uint32_t(shape) >> 4; }
    uint32_t gradientType() const { return uint32_t(shape) & 0xF; }
    uint32_t hash() const;
    // A stored key without an extra list matches on the words alone.
    bool matches(const ProgramKey& probe) const;
};

class ProgramCache {
public:
    static constexpr size_t kInitialBuckets = 16;

    ProgramCache();
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // Null when no entry with an equal key holds a program.
    GLShaderProgram* lookup(const ProgramKey& key) const;
    // The program built from the text, or null.
    GLShaderProgram* lookupText(const std::string& text) const;
    // Doubles the table first when it is half full. The program (with its
    // text) is kept; a key given a program of another key shares it.
    GLShaderProgram* insert(const ProgramKey& key, const std::string& text,
                            std::unique_ptr<GLShaderProgram> program);
    GLShaderProgram* insertShared(const ProgramKey& key, GLShaderProgram* program);
    // Deletes every program; the table restarts with 16 buckets.
    void clear();

    size_t bucketCount() const { return m_buckets.size(); }
    // Keys, and the programs they share.
    size_t size() const { return m_count; }
    size_t programCount() const { return m_programs.size(); }

private:
    struct Entry {
        GLShaderProgram* program = nullptr;  // one of m_programs
        ProgramKey key;
        std::unique_ptr<Entry> next;
    };
    size_t bucketFor(uint32_t hash) const;

    std::vector<std::unique_ptr<Entry>> m_buckets;
    size_t m_count = 0;
    std::vector<std::unique_ptr<GLShaderProgram>> m_programs;
    std::unordered_map<std::string, GLShaderProgram*> m_byText;
};

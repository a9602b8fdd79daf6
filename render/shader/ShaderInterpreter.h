// The shader interpreter: runs a compiled program over spans of pixels, four
// horizontally adjacent pixels (lanes) per pass, flow control taking the
// lanes one at a time. An instance holds the register file (the program's
// variables, then seven blocks of state per image, then constants), the 16
// image descriptors and its own checked copy of the program; one thread
// uses an instance at a time. Callers that work on several threads make a
// set of instances, set up the first and hand the others out through
// getShaderInterpreter.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/shader/ShaderLanes.h"
#include "render/shader/ShaderProgram.h"

// The flags of an image's state.
enum ShaderImageFlag : uint32_t {
    kShaderCoordinatesInUse = 1,  // set by coordx and coordy
    kShaderImageAligned = 2,      // moves with the output pixel by pixel, read in sequence
    kShaderImageFixed = 4,        // no step from one pixel to the next
    kShaderReadInSequence = 8,    // set by an aligned sample
};

// The blocks of an image's state in the register file.
enum ShaderImageBlock : uint32_t {
    kShaderBlockX = 0,         // x of the four lanes
    kShaderBlockY = 1,         // y of the four lanes
    kShaderBlockRowX = 2,      // x of the lanes at the start of the row
    kShaderBlockRowY = 3,      // y at the start of the row
    kShaderBlockMapping = 4,   // a, b (per pixel along a row), c, d (per row)
    kShaderBlockSteps = 5,     // stepX, stepY (per group), offsetX, offsetY
};

class ShaderInterpreter {
public:
    ~ShaderInterpreter();
    ShaderInterpreter(const ShaderInterpreter&) = delete;
    ShaderInterpreter& operator=(const ShaderInterpreter&) = delete;

    // Whether the program passed the safety check; without one runSpan does
    // nothing.
    bool hasProgram() const { return m_count != 0; }

    // rows x width pixels, `lanes` (1 to 4) per group; the last group of a
    // row takes only the pixels left.
    void runSpan(int32_t width, int32_t rows, int32_t lanes);

    ShaderImageDescriptor& image(int index) { return m_images[index]; }
    // Lane i starts at (x + i a, y + i b); each row moves the start by (c, d).
    void setImageMapping(int index, float x, float y, float a, float b, float c, float d);
    uint32_t imageFlags(int index) const { return m_cursors[index].flags; }
    void setImageFlags(int index, uint32_t flags) { m_cursors[index].flags = flags; }
    ShaderLanes& imageBlock(int index, ShaderImageBlock block);

    // The caller's row counter and cancel flag (either may be null).
    void setProgress(std::atomic<int32_t>* progress) { m_progress = progress; }
    void setCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // The register file, for callers that load parameters (and for tests).
    uint32_t registerCount() const { return m_registerCount; }
    ShaderLanes& reg(uint32_t index) { return m_registers[index]; }

private:
    friend std::unique_ptr<ShaderInterpreter> createShaderInterpreters(const CompiledShader&, bool);
    friend ShaderInterpreter* getShaderInterpreter(ShaderInterpreter*, int);

    // Where an image is read or written in sequence; stands for the
    // pointer block of the image's state, which programs cannot reach.
    struct Cursor {
        uint8_t* rowStart = nullptr;
        uint8_t* pixels = nullptr;
        int32_t pixelStep = 0;
        uint32_t flags = 0;
    };
    enum class Pass { Continue, RowCut };

    explicit ShaderInterpreter(const CompiledShader& shader);
    bool setUpImages();
    void runRow();
    void endRow();
    Pass execute(uint32_t& pc);
    void endGroup();
    void openIf(uint32_t pc, const ShaderInstruction& in);
    void closeIf(uint32_t& pc);
    Pass sample(const ShaderInstruction& in);
    void store(const ShaderInstruction& in);
    ShaderLaneRange lanes() const { return {m_laneStart, m_laneEnd}; }

    std::vector<ShaderInstruction> m_program;
    uint32_t m_count = 0;
    uint32_t m_base = 0;  // the first image-state register
    uint32_t m_registerCount = 0;
    std::unique_ptr<ShaderLanes[]> m_registers;
    std::array<ShaderImageDescriptor, kShaderImageCount> m_images{};
    std::array<Cursor, kShaderImageCount> m_cursors{};
    uint8_t* m_outRowStart = nullptr;
    uint8_t* m_outPixels = nullptr;
    int m_imageCount = kShaderImageCount;

    int32_t m_width = 0;
    int32_t m_rows = 0;
    int32_t m_done = 0;
    int32_t m_laneStart = 0;
    int32_t m_laneEnd = 0;
    int32_t m_lanesPerGroup = 0;
    int32_t m_groupLanes = 0;  // lanes of the current group

    std::atomic<int32_t>* m_progress = nullptr;
    const std::atomic<bool>* m_cancel = nullptr;

    // Flow control: one skip bit per open `if`.
    std::vector<uint8_t> m_flow;
    uint32_t m_depth = 0;
    bool m_skip = false;
    int32_t m_serialLane = 0;
    uint32_t m_rememberedIf = 0;

    // The other instances of a set, owned by the first.
    std::vector<std::unique_ptr<ShaderInterpreter>> m_set;
};

// One instance, or a set of 17 when `multi` is set; the first owns the set.
std::unique_ptr<ShaderInterpreter> createShaderInterpreters(const CompiledShader& shader, bool multi);
// Instance 0 is the first; 1 to 15 are the others, given the first one's
// image states and descriptors; 16 and above none.
ShaderInterpreter* getShaderInterpreter(ShaderInterpreter* first, int index);

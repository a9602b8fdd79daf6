#include "render/shader/ShaderInterpreter.h"

#include <algorithm>
#include <cstdlib>

#include "render/shader/ShaderArithmetic.h"
#include "render/shader/ShaderPixels.h"
#include "render/shader/ShaderProgramCheck.h"

namespace {

constexpr float kShaderConstants[kShaderConstantBlocks] = {
    0.003921569f, 256.0f, 255.0f, 1.0f, -1.0f, 0.5f, 3.0f, 8388608.0f,
};

}  // namespace

ShaderInterpreter::ShaderInterpreter(const CompiledShader& shader) : m_images(shader.images) {
    const std::optional<CheckedShaderProgram> checked = checkShaderProgram(shader.program);
    const uint32_t variables = checked ? checked->highestVariable + 1 : 0;
    m_base = variables;
    m_registerCount = variables + kShaderStateRegisters;
    m_registers = std::make_unique<ShaderLanes[]>(m_registerCount);
    for (int k = 0; k < kShaderImageCount; k++) {
        ShaderLanes& steps = imageBlock(k, kShaderBlockSteps);
        steps.setF(2, -0.5f);
        steps.setF(3, -0.5f);
    }
    for (uint32_t c = 0; c < kShaderConstantBlocks; c++)
        m_registers[m_base + kShaderImageCount * kShaderImageStateBlocks + c] = ShaderLanes::splat(kShaderConstants[c]);
    if (!checked)
        return;
    m_program.assign(shader.program.begin(), shader.program.begin() + checked->count);
    m_count = checked->count;
    m_flow.assign(checked->flowDepth, 0);
}

ShaderInterpreter::~ShaderInterpreter() = default;

ShaderLanes& ShaderInterpreter::imageBlock(int index, ShaderImageBlock block) {
    return m_registers[m_base + uint32_t(index) * kShaderImageStateBlocks + block];
}

void ShaderInterpreter::setImageMapping(int index, float x, float y, float a, float b, float c, float d) {
    ShaderLanes& lx = imageBlock(index, kShaderBlockX);
    ShaderLanes& ly = imageBlock(index, kShaderBlockY);
    for (int lane = 0; lane < 4; lane++) {
        lx.setF(lane, x + float(lane) * a);
        ly.setF(lane, y + float(lane) * b);
    }
    imageBlock(index, kShaderBlockRowX) = lx;
    imageBlock(index, kShaderBlockRowY) = ly;
    ShaderLanes& mapping = imageBlock(index, kShaderBlockMapping);
    mapping.setF(0, a);
    mapping.setF(1, b);
    mapping.setF(2, c);
    mapping.setF(3, d);
}

std::unique_ptr<ShaderInterpreter> createShaderInterpreters(const CompiledShader& shader, bool multi) {
    std::unique_ptr<ShaderInterpreter> first(new ShaderInterpreter(shader));
    if (multi)
        for (int i = 1; i < kShaderImageCount; i++)
            first->m_set.emplace_back(new ShaderInterpreter(shader));
    return first;
}

ShaderInterpreter* getShaderInterpreter(ShaderInterpreter* first, int index) {
    if (index == 0)
        return first;
    if (index < 0 || size_t(index) > first->m_set.size())
        return nullptr;
    ShaderInterpreter* other = first->m_set[size_t(index) - 1].get();
    std::copy_n(&first->m_registers[first->m_base], kShaderImageCount * kShaderImageStateBlocks,
                &other->m_registers[other->m_base]);
    other->m_cursors = first->m_cursors;
    other->m_images = first->m_images;
    return other;
}

// Image 0 and the aligned images are walked pixel by pixel over the span,
// so they must hold it; an image that does not is a caller's fault that
// would write or read outside it, and the span is not run. The list is
// counted anew on every run: an instance serves span after span, whose
// callers may place other images.
bool ShaderInterpreter::setUpImages() {
    m_imageCount = kShaderImageCount;
    for (int k = 0; k < m_imageCount; k++) {
        if (m_images[k].pixels == nullptr) {
            m_imageCount = k;
            break;
        }
        const ShaderImageDescriptor& image = m_images[k];
        Cursor& cursor = m_cursors[k];
        ShaderLanes& steps = imageBlock(k, kShaderBlockSteps);
        const ShaderLanes& mapping = imageBlock(k, kShaderBlockMapping);
        steps.setF(0, float(m_lanesPerGroup) * mapping.f(0));
        steps.setF(1, float(m_lanesPerGroup) * mapping.f(1));
        cursor.rowStart = cursor.pixels = image.pixels;
        cursor.pixelStep = 0;
        if (k != 0 && !(cursor.flags & kShaderImageAligned))
            continue;
        const int64_t rowBytes = int64_t(m_width) * image.pixelBytes();
        if (image.width < m_width || image.height < m_rows || image.pixelBytes() == 0 ||
            std::abs(int64_t(image.stride())) < rowBytes)
            return false;
        if (!(cursor.flags & kShaderImageFixed))
            cursor.pixelStep = image.pixelBytes();
    }
    if (m_imageCount == 0)
        return false;
    m_outRowStart = m_outPixels = m_images[0].pixels;
    return true;
}

void ShaderInterpreter::runSpan(int32_t width, int32_t rows, int32_t lanes) {
    if (!hasProgram() || lanes < 1 || lanes > 4 || width <= 0 || rows <= 0)
        return;
    m_width = width;
    m_rows = rows;
    m_laneStart = 0;
    m_laneEnd = m_lanesPerGroup = lanes;
    if (!setUpImages())
        return;
    for (uint32_t pc = 1; pc < m_count; pc++)
        if (m_program[pc].op == kShaderConst)
            m_registers[m_program[pc].dst] = ShaderLanes::splat(std::bit_cast<float>(m_program[pc].extra));
    for (int32_t row = 0; row < rows; row++) {
        if (m_cancel != nullptr && m_cancel->load(std::memory_order_relaxed))
            break;
        if (m_progress != nullptr)
            m_progress->fetch_add(1, std::memory_order_relaxed);
        runRow();
        endRow();
    }
}

// A checked program ends every pass with its one `endgroup`, which counts
// the group's pixels, and runs a top-level `if` block at most once per lane,
// so a pass executes at most four times its length.
void ShaderInterpreter::runRow() {
    m_done = 0;
    while (m_done < m_width) {
        m_groupLanes = std::min(m_lanesPerGroup, m_width - m_done);
        m_laneStart = 0;
        m_laneEnd = m_groupLanes;
        m_depth = 0;
        m_skip = false;
        m_serialLane = 0;
        for (uint32_t pc = 1; pc < m_count; pc++)
            if (execute(pc) == Pass::RowCut)
                return;
    }
}

// Every walked image starts the next row at that row's first pixel, also
// after a row cut short by an absent image.
void ShaderInterpreter::endRow() {
    m_outRowStart += m_images[0].stride();
    m_outPixels = m_outRowStart;
    for (int k = 0; k < m_imageCount; k++) {
        Cursor& cursor = m_cursors[k];
        const bool aligned = cursor.flags & kShaderImageAligned;
        if (k == 0 || aligned) {
            cursor.rowStart += m_images[k].stride();
            cursor.pixels = cursor.rowStart;
        }
        if (!(cursor.flags & kShaderCoordinatesInUse))
            continue;
        ShaderLanes& x = imageBlock(k, kShaderBlockX);
        ShaderLanes& y = imageBlock(k, kShaderBlockY);
        ShaderLanes& rowX = imageBlock(k, kShaderBlockRowX);
        ShaderLanes& rowY = imageBlock(k, kShaderBlockRowY);
        const ShaderLanes& mapping = imageBlock(k, kShaderBlockMapping);
        for (int lane = 0; lane < 4; lane++) {
            if (aligned) {
                x.word[lane] = rowX.word[lane];
                y.setF(lane, y.f(lane) + mapping.f(3));
            } else {
                rowX.setF(lane, rowX.f(lane) + mapping.f(2));
                rowY.setF(lane, rowY.f(lane) + mapping.f(3));
                x.word[lane] = rowX.word[lane];
                y.word[lane] = rowY.word[lane];
            }
        }
    }
}

void ShaderInterpreter::endGroup() {
    m_done += m_groupLanes;
    for (int k = 0; k < m_imageCount; k++) {
        Cursor& cursor = m_cursors[k];
        if (cursor.flags & kShaderReadInSequence)
            cursor.pixels += int64_t(m_groupLanes) * cursor.pixelStep;
        if (!(cursor.flags & kShaderCoordinatesInUse))
            continue;
        ShaderLanes& x = imageBlock(k, kShaderBlockX);
        ShaderLanes& y = imageBlock(k, kShaderBlockY);
        const ShaderLanes& steps = imageBlock(k, kShaderBlockSteps);
        for (int lane = 0; lane < 4; lane++) {
            x.setF(lane, x.f(lane) + steps.f(0));
            if (!(cursor.flags & kShaderImageAligned))
                y.setF(lane, y.f(lane) + steps.f(1));
        }
    }
}

// At depth 0 an `if` takes the group's lanes one at a time: the block runs
// for lane L alone, and its `endif` comes back here for the next lane.
void ShaderInterpreter::openIf(uint32_t pc, const ShaderInstruction& in) {
    if (m_depth == 0) {
        m_laneStart = m_serialLane;
        m_laneEnd = m_serialLane + 1;
        if (m_serialLane == 0)
            m_rememberedIf = pc;
    }
    const uint8_t skip = m_registers[in.dst].word[m_laneStart] == 0 ? 1 : 0;
    m_flow[m_depth++] = skip;
    m_skip = m_skip || skip;
}

void ShaderInterpreter::closeIf(uint32_t& pc) {
    m_depth--;
    m_skip = std::any_of(m_flow.begin(), m_flow.begin() + m_depth, [](uint8_t s) { return s != 0; });
    if (m_depth != 0)
        return;
    if (++m_serialLane < m_groupLanes) {
        pc = m_rememberedIf - 1;  // the loop's step lands on the `if`
        return;
    }
    m_serialLane = 0;
    m_laneStart = 0;
    m_laneEnd = m_groupLanes;
}

ShaderInterpreter::Pass ShaderInterpreter::sample(const ShaderInstruction& in) {
    const int k = in.b3;
    if (k >= m_imageCount)
        return Pass::RowCut;
    ShaderLanes* dst = &m_registers[in.dst];
    Cursor& cursor = m_cursors[k];
    if (cursor.flags & kShaderImageAligned) {
        cursor.flags |= kShaderReadInSequence;
        sampleShaderAligned(m_images[k], cursor.pixels, cursor.pixelStep, dst, in.b2, lanes());
        return Pass::Continue;
    }
    const ShaderLanes& steps = imageBlock(k, kShaderBlockSteps);
    sampleShaderAt(m_images[k], in.b1 & 1, m_registers[in.rhs], m_registers[in.lhs], steps.f(2), steps.f(3), dst,
                   in.b2, lanes());
    return Pass::Continue;
}

void ShaderInterpreter::store(const ShaderInstruction& in) {
    m_outPixels += storeShaderPixels(m_images[0], m_outPixels, &m_registers[in.dst], in.b2, m_groupLanes);
}

ShaderInterpreter::Pass ShaderInterpreter::execute(uint32_t& pc) {
    const ShaderInstruction& in = m_program[pc];
    switch (in.op) {
        case kShaderEndGroup:
            endGroup();
            return Pass::Continue;
        case kShaderStore:
            store(in);
            return Pass::Continue;
        case kShaderIf:
            openIf(pc, in);
            return Pass::Continue;
        case kShaderElse:
            m_flow[m_depth - 1] ^= 1;
            m_skip = std::any_of(m_flow.begin(), m_flow.begin() + m_depth, [](uint8_t s) { return s != 0; });
            return Pass::Continue;
        case kShaderEndIf:
            closeIf(pc);
            return Pass::Continue;
        default:
            break;
    }
    if (m_skip)
        return Pass::Continue;
    switch (in.op) {
        case kShaderSample:
            return sample(in);
        case kShaderCoordX:
        case kShaderCoordY: {
            const ShaderImageBlock block = in.op == kShaderCoordX ? kShaderBlockX : kShaderBlockY;
            const ShaderLanes& source = imageBlock(in.b3, block);
            ShaderLanes& dst = m_registers[in.dst];
            for (int lane = m_laneStart; lane < m_laneEnd; lane++)
                dst.word[lane] = source.word[lane];
            m_cursors[in.b3].flags |= kShaderCoordinatesInUse;
            return Pass::Continue;
        }
        case kShaderSelect: {
            ShaderLanes& dst = m_registers[in.dst];
            const ShaderLanes& condition = m_registers[in.rhs];
            const ShaderLanes& taken = m_registers[in.lhs];
            const ShaderLanes& otherwise = m_registers[in.extra];
            for (int lane = m_laneStart; lane < m_laneEnd; lane++)
                dst.word[lane] = condition.word[lane] == 1 ? taken.word[lane] : otherwise.word[lane];
            return Pass::Continue;
        }
        default:
            // Only the fields an operation uses were checked: a one-operand
            // operation's lhs is never read.
            if (isShaderArithmetic(in.op)) {
                const ShaderLanes& rhs = m_registers[in.rhs];
                const ShaderLanes& lhs = shaderArithmeticReadsLhs(in.op) ? m_registers[in.lhs] : rhs;
                runShaderArithmetic(in.op, m_registers[in.dst], lhs, rhs, lanes());
            }
            return Pass::Continue;
    }
}

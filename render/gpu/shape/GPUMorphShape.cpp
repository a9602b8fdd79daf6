#include "render/gpu/shape/GPUMorphShape.h"

#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/vector/GpuFill.h"

namespace {

// a + (b - a) × ratio, the product a float truncated toward zero.
int32_t interpolateCoordinate(int32_t a, int32_t b, float ratio) {
    return a + int32_t(ratio * float(int32_t(uint32_t(b) - uint32_t(a))));
}

constexpr uint8_t kWideStyleOffset = GPUMorphShape::kFill0Wide - GPUMorphShape::kFill0;

}  // namespace

GPUMorphShape::~GPUMorphShape() {
    releaseMesh();
}

void GPUMorphShape::releaseMesh() {
    if (!m_mesh)
        return;
    for (size_t i = 1; i < m_fillStyles.size(); ++i)
        m_mesh->setFillStyle(i, nullptr);
    for (size_t i = 1; i < m_lineStyles.size(); ++i)
        m_mesh->setLineStyle(i, nullptr);
    m_mesh.reset();
}

void GPUMorphShape::sizeTables(int32_t fillCount, int32_t lineCount) {
    if (fillCount > 0)
        m_fillStyles.resize(size_t(fillCount) + 1);
    if (lineCount > 0)
        m_lineStyles.resize(size_t(lineCount) + 1);
}

void GPUMorphShape::setFillStyle(size_t index, std::unique_ptr<GpuFill> fill) {
    if (index < m_fillStyles.size())
        m_fillStyles[index] = std::move(fill);
}

void GPUMorphShape::setLineStyle(size_t index, std::unique_ptr<GpuLineStyle> line) {
    if (index < m_lineStyles.size())
        m_lineStyles[index] = std::move(line);
}

size_t GPUMorphShape::memorySize() const {
    return m_commands.capacity() + (m_mesh ? m_mesh->memorySize() : 0) +
           4 * (m_points.capacity() + m_fillStyles.capacity() + m_lineStyles.capacity());
}

void GPUMorphShape::recordStyle(Opcode narrow, int32_t index) {
    if (index >= 0 && index < 256) {
        m_commands.insert(m_commands.end(), {narrow, uint8_t(index)});
        return;
    }
    const auto value = uint32_t(index);
    m_commands.insert(m_commands.end(), {uint8_t(narrow + kWideStyleOffset), uint8_t(value),
                                         uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
}

void GPUMorphShape::recordPoints(Opcode opcode, std::initializer_list<int32_t> points) {
    m_points.insert(m_points.end(), points);
    m_commands.push_back(opcode);
}

GPUShape* GPUMorphShape::meshAt(float ratio) {
    if (m_mesh && m_ratio == ratio)
        return m_mesh.get();
    if (m_builder == nullptr)
        return m_mesh.get();
    releaseMesh();
    m_ratio = ratio;
    GPUShapeBuilder& builder = *m_builder;
    builder.setClientMemory(true);
    builder.begin(int32_t(m_fillStyles.size()), int32_t(m_lineStyles.size()));
    const int32_t* p = m_points.data();
    const auto at = [ratio](const int32_t* pair, size_t offset) {
        return interpolateCoordinate(pair[0], pair[offset], ratio);
    };
    for (size_t i = 0; i < m_commands.size();) {
        const uint8_t opcode = m_commands[i++];
        switch (opcode) {
            case kMoveTo:
            case kLineTo: {
                const int32_t x = at(p, 2), y = at(p + 1, 2);
                opcode == kMoveTo ? builder.moveTo(x, y) : builder.lineTo(x, y);
                p += 4;
                break;
            }
            case kCurveTo:
                builder.curveTo(at(p, 4), at(p + 1, 4), at(p + 2, 4), at(p + 3, 4));
                p += 8;
                break;
            default: {
                int32_t index;
                uint8_t narrow = opcode;
                if (opcode >= kFill0Wide) {
                    index = int32_t(uint32_t(m_commands[i]) | uint32_t(m_commands[i + 1]) << 8 |
                                    uint32_t(m_commands[i + 2]) << 16 | uint32_t(m_commands[i + 3]) << 24);
                    i += 4;
                    narrow = uint8_t(opcode - kWideStyleOffset);
                } else {
                    index = m_commands[i++];
                }
                if (narrow == kFill0)
                    builder.setFill0(index, true);
                else if (narrow == kFill1)
                    builder.setFill1(index, true);
                else
                    builder.setLineStyle(index);
                break;
            }
        }
    }
    m_mesh = builder.end();
    builder.setClientMemory(false);
    if (!m_mesh)
        return nullptr;
    for (size_t i = 1; i < m_fillStyles.size(); ++i) {
        if (m_fillStyles[i])
            m_fillStyles[i]->setRatio(ratio);
        m_mesh->setFillStyle(i, m_fillStyles[i].get());
    }
    for (size_t i = 1; i < m_lineStyles.size(); ++i) {
        if (m_lineStyles[i])
            m_lineStyles[i]->setRatio(ratio);
        m_mesh->setLineStyle(i, m_lineStyles[i].get());
    }
    return m_mesh.get();
}

bool GPUMorphShape::draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid,
                         float ratio) {
    GPUShape* mesh = meshAt(ratio);
    return mesh != nullptr && mesh->drawPlain(ri, state, grid);
}

void GPUMorphShapeBuilder::setSplitMode(uint8_t mode) {
    m_builder.setSplitMode(mode);
}

void GPUMorphShapeBuilder::begin(int32_t fillCount, int32_t lineCount) {
    m_current = std::make_unique<GPUMorphShape>(&m_builder);
    m_current->sizeTables(fillCount, lineCount);
}

void GPUMorphShapeBuilder::setFill0(int32_t index) {
    if (m_current)
        m_current->recordStyle(GPUMorphShape::kFill0, index);
}

void GPUMorphShapeBuilder::setFill1(int32_t index) {
    if (m_current)
        m_current->recordStyle(GPUMorphShape::kFill1, index);
}

void GPUMorphShapeBuilder::setLineStyle(int32_t index) {
    if (m_current)
        m_current->recordStyle(GPUMorphShape::kLine, index);
}

void GPUMorphShapeBuilder::moveTo(Point start, Point end) {
    if (m_current)
        m_current->recordPoints(GPUMorphShape::kMoveTo, {start.x, start.y, end.x, end.y});
}

void GPUMorphShapeBuilder::lineTo(Point start, Point end) {
    if (m_current)
        m_current->recordPoints(GPUMorphShape::kLineTo, {start.x, start.y, end.x, end.y});
}

void GPUMorphShapeBuilder::curveTo(Point startControl, Point startAnchor, Point endControl, Point endAnchor) {
    if (m_current)
        m_current->recordPoints(GPUMorphShape::kCurveTo,
                                {startControl.x, startControl.y, startAnchor.x, startAnchor.y, endControl.x,
                                 endControl.y, endAnchor.x, endAnchor.y});
}

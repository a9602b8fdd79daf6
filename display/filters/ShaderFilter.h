// The shader filter: a compiled per-pixel program run over a display
// object, the object its input image (with a one-pixel transparent border)
// and the destination its output, extended beyond the object by four
// margins. It has no SWF record and no GPU twin; without a program it draws
// nothing, which is every copy's state until its program is given again.
#pragma once

#include <memory>

#include "display/filters/DisplayFilter.h"
#include "display/filters/HeldShader.h"
#include "render/shader/ShaderProgram.h"

class ShaderFilter final : public DisplayFilter {
public:
    static constexpr int32_t kShaderKind = 10;

    ShaderFilter() = default;

    int32_t filterType() const override { return kShaderKind; }
    const char* scriptClassName() const override { return "zarvo.filters.ShaderFilter"; }
    // The shader and extensions; no program.
    DisplayFilter* clone() const override;
    // The same script Shader (the extensions are not compared).
    bool equals(const DisplayFilter& other) const override;

    // inRect grown by unit × each extension, saturated.
    void calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect, int32_t unit,
                    FilterScale scale) const override;
    bool applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                     const SRECT& objectRect, FilterScale scale, const FilterContext& context) const override;
    bool applyFilterToCanvas(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                             const SRECT& objectRect, FilterScale scale, Canvas* extra,
                             const SRECT& pointRect) const override;

    // The Shader the program came from, shared with the filter's copies.
    void setShader(std::shared_ptr<const HeldShader> shader, CompiledShaderRef program) {
        m_shader = std::move(shader);
        m_program = std::move(program);
    }
    // Takes the other's shader and extensions; the program is dropped.
    void assign(const ShaderFilter& other);
    // The script Shader, or null.
    Nerith::ScriptInstance* shader() const { return m_shader != nullptr ? m_shader->shader() : nullptr; }
    const std::shared_ptr<const HeldShader>& heldShader() const { return m_shader; }
    const CompiledShaderRef& program() const { return m_program; }
    bool hasProgram() const { return m_program != nullptr && !m_program->program.empty(); }

    int32_t leftExtension = 0;
    int32_t rightExtension = 0;
    int32_t topExtension = 0;
    int32_t bottomExtension = 0;

private:
    std::shared_ptr<const HeldShader> m_shader;
    CompiledShaderRef m_program;
};

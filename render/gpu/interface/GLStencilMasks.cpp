// The render interface's stencil and depth use: nested masks own one
// stencil bit each (0x40 for the outermost, down to 0x01), shape fills
// count windings in the bits no mask holds, depth layers keep translucent
// self-overlapping shapes from blending twice; and the blend state.
#include <GLES2/gl2.h>

#include "render/gpu/interface/BlendModes.h"
#include "render/gpu/interface/GLRenderInterface.h"

namespace {

constexpr uint32_t kStencilAll = 255;
// Masks nested deeper than this own no bit and clip by their scissor only.
constexpr uint32_t kMaskLevelsWithBits = 7;

uint32_t maskBitForDepth(uint32_t depth) {
    return depth >= 1 && depth <= kMaskLevelsWithBits ? 0x80u >> depth : 0;
}

uint32_t levelFlag(uint32_t level) {
    return level < 32 ? 1u << level : 0;
}

}  // namespace

// ---- Masks ----

void GLRenderInterface::beginMask(const SRECT& rect) {
    settleBatch();
    if (m_drawingMask)
        return;
    if (!m_clipWithStencil)
        pushClipRect(rect);
    const uint32_t level = m_maskNesting++;
    m_maskLevelBit = levelFlag(level);
    m_drawingMask = true;
    GLRenderTarget* target = currentTarget();
    if (m_drawingSuppressed || target == nullptr)
        return;
    m_maskLevelsWithBits |= levelFlag(level);
    target->maskDepth++;
    target->maskBit = maskBitForDepth(target->maskDepth);
    target->maskWriteBit = target->maskBit;
    target->needed |= GLRenderTarget::kClearStencil;
    requestStencilClear(kStencilAll & ~target->maskTestBits);
    applyDepthStencilState();
}

void GLRenderInterface::endMaskContent() {
    settleBatch();
    if (!m_drawingMask)
        return;
    m_drawingMask = false;
    m_maskColorWrites = false;
    GLRenderTarget* target = currentTarget();
    if (target == nullptr || m_maskNesting == 0 || (m_maskLevelsWithBits & levelFlag(m_maskNesting - 1)) == 0)
        return;
    target->maskTestBits |= target->maskBit;
    target->maskWriteBit = 0;
    applyDepthStencilState();
}

uint32_t GLRenderInterface::popMask() {
    settleBatch();
    if (m_maskNesting == 0)
        return m_maskLevelBit;
    const uint32_t level = m_maskNesting - 1;
    GLRenderTarget* target = currentTarget();
    if (target != nullptr && (m_maskLevelsWithBits & levelFlag(level)) != 0) {
        target->maskTestBits &= ~target->maskBit;
        target->maskDepth--;
        target->maskBit = maskBitForDepth(target->maskDepth);
        target->maskWriteBit = 0;
        target->clearArmed |= GLRenderTarget::kClearStencil;
        m_maskLevelsWithBits &= ~levelFlag(level);
        if (target->maskDepth == 0 && m_stencilMode == 0)
            target->needed &= ~GLRenderTarget::kClearStencil;
        applyDepthStencilState();
    }
    // A mask drawn but never ended is closed with its level.
    m_drawingMask = false;
    if (!m_clipWithStencil)
        popClip();
    m_maskNesting--;
    m_maskLevelBit = m_maskNesting == 0 ? 0 : levelFlag(m_maskNesting - 1);
    return m_maskLevelBit;
}

// ---- Stencil fill of a shape ----

void GLRenderInterface::beginStencilClear(bool evenOdd) {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    m_stencilMode = 1;
    m_evenOdd = evenOdd;
    target->fillWriteBits = kStencilAll & ~target->maskWriteBit & ~target->maskTestBits;
    target->needed |= GLRenderTarget::kClearStencil;
    if (m_drawingMask)
        target->maskWriteBit = 0;
    applyDepthStencilState();
}

void GLRenderInterface::beginStencilWinding() {
    settleBatch();
    m_stencilMode = 2;
    applyDepthStencilState();
}

void GLRenderInterface::beginStencilCover() {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    m_stencilMode = 3;
    target->fillTestBits = target->fillWriteBits;
    target->fillWriteBits = 0;
    if (m_drawingMask)
        target->maskWriteBit = target->maskBit;
    applyDepthStencilState();
}

void GLRenderInterface::endStencilFill() {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    m_stencilMode = 0;
    target->fillTestBits = 0;
    target->clearArmed |= GLRenderTarget::kClearStencil;
    if (target->maskDepth == 0)
        target->needed &= ~GLRenderTarget::kClearStencil;
    applyDepthStencilState();
}

// ---- Depth layers ----

void GLRenderInterface::beginDepthLayer() {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    target->needed |= GLRenderTarget::kClearDepth;
    target->depthValue -= target->depthStep;
    if (target->depthValue <= -1.0f)
        target->depthValue = 1.0f - 2.0f * target->depthStep;
    m_depthLayerActive = true;
    applyDepthStencilState();
}

void GLRenderInterface::endDepthLayer() {
    settleBatch();
    m_depthLayerActive = false;
    applyDepthStencilState();
}

// ---- GL state ----

void GLRenderInterface::applyDepthStencilState() {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    if (m_drawingMask || m_stencilMode == 1 || m_stencilMode == 2) {
        const GLboolean colour = m_maskColorWrites || m_stencilMode == 3 ? GL_TRUE : GL_FALSE;
        glColorMask(colour, colour, colour, colour);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
    } else {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (target->keepDepthTest || m_depthLayerActive) {
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(m_depthLayerActive ? GL_NOTEQUAL : GL_ALWAYS);
        } else {
            glDepthMask(GL_FALSE);
            glDisable(GL_DEPTH_TEST);
        }
    }
    const uint32_t writeBits = target->fillWriteBits | target->maskWriteBit;
    const uint32_t testBits = target->fillTestBits | target->maskTestBits;
    if ((writeBits | testBits) == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(target->fillTestBits != 0 ? GL_LESS : GL_EQUAL,
                  GLint(target->maskWriteBit | target->maskTestBits), testBits);
    glStencilMask(writeBits);
    if (m_stencilMode == 1) {
        glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    } else if (m_stencilMode == 2 && m_evenOdd) {
        glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    } else if (m_stencilMode == 2) {
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    } else {
        glStencilOp(GL_KEEP, GL_KEEP, m_drawingMask ? GL_REPLACE : GL_KEEP);
    }
}

void GLRenderInterface::applyBlendMode(int32_t mode) {
    settleBatch();
    const BlendFactors factors = blendFactorsFor(mode);
    // With framebuffer fetch the fragment program blends.
    if (factors.stateId == 0 || m_hasFramebufferFetch) {
        if (m_blendEnabled) {
            glDisable(GL_BLEND);
            m_blendEnabled = false;
        }
        if (mode > 14)
            m_blendState = 0;
        return;
    }
    if (!m_blendEnabled) {
        glEnable(GL_BLEND);
        m_blendEnabled = true;
    }
    if (factors.stateId != m_blendState) {
        glBlendEquationSeparate(factors.colourEquation, factors.alphaEquation);
        glBlendFuncSeparate(factors.sourceColour, factors.destinationColour, factors.sourceAlpha,
                            factors.destinationAlpha);
        m_blendState = factors.stateId;
    }
}

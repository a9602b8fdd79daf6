// The render interface's passes over render targets: the target stack,
// deferred and merged clears, scissor clips and the anti-alias scale.
#include <GLES2/gl2.h>

#include <cstdio>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"

namespace {

bool sameRect(const SRECT& a, const SRECT& b) {
    return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
}

bool hasArea(const SRECT& rect) {
    return !rect.isEmpty() && rect.xmax > rect.xmin && rect.ymax > rect.ymin;
}

}  // namespace

SRECT GLRenderInterface::flipped(const SRECT& rect, const GLRenderTarget& target) const {
    if (!m_flipY || rect.isEmpty())
        return rect;
    return SRECT{rect.xmin, rect.xmax, target.height() - rect.ymax, target.height() - rect.ymin};
}

SRECT GLRenderInterface::currentClip(const GLRenderTarget& target) {
    return target.clips.empty() ? target.bounds : target.clips.back();
}

void GLRenderInterface::setScissor(const SRECT* rect) {
    settleBatch();
    if (rect == nullptr) {
        glDisable(GL_SCISSOR_TEST);
        m_drawingSuppressed = false;
        return;
    }
    m_drawingSuppressed = !hasArea(*rect);
    if (m_drawingSuppressed)
        return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect->xmin, rect->ymin, rect->xmax - rect->xmin, rect->ymax - rect->ymin);
}

// ---- Target stack ----

bool GLRenderInterface::activate(GLRenderTarget& target) {
    settleBatch();
    if (!target.bind(*this))
        return false;
    setScissor(target.clips.empty() ? nullptr : &target.clips.back());
    applyDepthStencilState();
    return true;
}

bool GLRenderInterface::pushTarget(GLRenderTarget& target) {
    settleBatch();
    target.clearArmed = GLRenderTarget::kClearAll;
    target.needed = 0;
    target.pending = 0;
    m_targets.push_back(&target);
    if (!activate(target)) {
        m_targets.pop_back();
        return false;
    }
    resetState();
    return true;
}

void GLRenderInterface::popTarget() {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    target->pending &= GLRenderTarget::kClearColour;
    applyPendingClears();
    m_targets.pop_back();
    if (GLRenderTarget* below = currentTarget())
        activate(*below);
}

void GLRenderInterface::resetState() {
    settleBatch();
    for (AttributeRecord& record : m_attributes)
        record = AttributeRecord{};
    m_currentProgram = nullptr;
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    m_blendEnabled = false;
    m_blendState = -1;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---- Passes ----

bool GLRenderInterface::beginStagePass(GLRenderTargetProvider& provider, const SRECT* rects, int32_t count,
                                       uint32_t argb) {
    settleBatch();
    return beginPass(provider, rects, count, PassKind::kStage, false, argb);
}

bool GLRenderInterface::beginTargetPass(GLRenderTargetProvider& provider, const SRECT& rect,
                                        bool keepDepthStencil) {
    settleBatch();
    return beginPass(provider, &rect, 1, PassKind::kTarget, keepDepthStencil, 0);
}

bool GLRenderInterface::beginPass(GLRenderTargetProvider& provider, const SRECT* rects, int32_t count,
                                  PassKind kind, bool keepDepthStencil, uint32_t argb) {
    settleBatch();
    if (!m_inPass)
        beginFrame();
    SRECT gathered[3];
    uint32_t gatheredCount = 0;
    SRECT area = SRECT::empty();
    for (int32_t i = 0; i < count && gatheredCount < 3; ++i) {
        if (rects[i].isEmpty())
            continue;
        gathered[gatheredCount++] = rects[i];
        srectUnion(area, rects[i]);
    }
    if (gatheredCount == 0)
        return false;

    DisplayGPULock& lock = m_context.gpuLock();
    lock.enter(DisplayGPULock::kTagStageUpdate, this);
    GLRenderTarget* target = provider.renderTarget();
    if (target != nullptr && m_targets.empty() && m_context.platformContext() != nullptr &&
        m_context.platformContext()->caps().resetStateEachFrame)
        m_context.markStateDirty(GLDisplayContext::kDirtyAll);
    if (target == nullptr || !target->begin(*this, 0, 0) || !pushTarget(*target)) {
        lock.leave();
        return false;
    }
    m_dirtyCount = gatheredCount;
    for (uint32_t i = 0; i < gatheredCount; ++i)
        m_dirtyRects[i] = flipped(gathered[i], *target);
    target->needed |= GLRenderTarget::kClearColour;

    if (!sameRect(area, target->bounds))
        pushClipRect(area);
    if (!keepDepthStencil)
        requestDepthClear(1);
    if (kind == PassKind::kStage) {
        if (gatheredCount == 1) {
            clearRect(nullptr, argb);
        } else {
            // Two or three rectangles are drawn in the colour through the
            // stencil as a mask, which keeps the pass inside them.
            m_stageClearByStencil = true;
            m_maskColorWrites = true;
            m_stencilMaskFill.setColour(argb | 0xFF000000u);
            beginMask(area);
            GpuDrawState identity{};
            identity.matrix.setFloatScale(float(m_antialiasScale), float(m_antialiasScale));
            if (!setupFill(identity, nullptr, 0, m_stencilMaskFill, nullptr, 1, nullptr)) {
                endMaskContent();
                m_inPass = true;
                endPass();
                return false;
            }
            for (uint32_t i = 0; i < gatheredCount; ++i)
                fillRect(float(gathered[i].xmin), float(gathered[i].ymin), float(gathered[i].xmax),
                         float(gathered[i].ymax));
            endMaskContent();
        }
    }
    m_inPass = true;
    return true;
}

void GLRenderInterface::endPass() {
    settleBatch();
    if (!m_inPass)
        return;
    if (m_stageClearByStencil) {
        popMask();
        m_stageClearByStencil = false;
    }
    if (GLRenderTarget* target = currentTarget()) {
        popTarget();
        target->end(*this);
    }
    m_context.gpuLock().leave();
    m_inPass = false;
}

// ---- Deferred clears ----

void GLRenderInterface::clearRect(const SRECT* rect, uint32_t argb) {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    applyPendingClears();
    target->clearArmed |= GLRenderTarget::kClearColour;
    if (rect != nullptr)
        pushClipRect(*rect);
    if (!m_drawingSuppressed) {
        target->pending |= GLRenderTarget::kClearColour;
        target->needed |= GLRenderTarget::kClearColour;
        target->clearColour = argb;
        target->colourRect = currentClip(*target);
    }
    if (rect != nullptr)
        popClip();
}

void GLRenderInterface::requestDepthClear(uint32_t mode) {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr || (target->clearArmed & GLRenderTarget::kClearDepth) == 0)
        return;
    target->pending |= GLRenderTarget::kClearDepth;
    target->depthClearMode = mode;
    target->depthRect = currentClip(*target);
}

void GLRenderInterface::requestStencilClear(uint32_t mask) {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr || (target->clearArmed & GLRenderTarget::kClearStencil) == 0 ||
        (target->pending & GLRenderTarget::kClearStencil) != 0)
        return;
    target->pending |= GLRenderTarget::kClearStencil;
    target->stencilClearMask = mask;
    target->stencilRect = currentClip(*target);
}

void GLRenderInterface::applyPendingClears() {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    uint32_t bits = target->clearArmed & target->needed & target->pending;
    if (bits == 0)
        return;
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // Clears of one rectangle go to GL together.
    const auto issueWith = [&](uint32_t first, const SRECT& rect) {
        uint32_t together = first;
        if (first == GLRenderTarget::kClearColour && (bits & GLRenderTarget::kClearDepth) != 0 &&
            sameRect(target->depthRect, rect))
            together |= GLRenderTarget::kClearDepth;
        if (first != GLRenderTarget::kClearStencil && (bits & GLRenderTarget::kClearStencil) != 0 &&
            sameRect(target->stencilRect, rect))
            together |= GLRenderTarget::kClearStencil;
        issueClear(*target, together, rect);
        bits &= ~together;
    };
    if ((bits & GLRenderTarget::kClearColour) != 0)
        issueWith(GLRenderTarget::kClearColour, target->colourRect);
    if ((bits & GLRenderTarget::kClearDepth) != 0)
        issueWith(GLRenderTarget::kClearDepth, target->depthRect);
    if ((bits & GLRenderTarget::kClearStencil) != 0)
        issueWith(GLRenderTarget::kClearStencil, target->stencilRect);
    if (scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GLRenderInterface::issueClear(GLRenderTarget& target, uint32_t bits, const SRECT& rect) {
    settleBatch();
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE)
        glScissor(rect.xmin, rect.ymin, rect.xmax - rect.xmin, rect.ymax - rect.ymin);
    GLbitfield mask = bits;
    if ((bits & GLRenderTarget::kClearColour) != 0) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const uint32_t c = target.clearColour;
        glClearColor(float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
                     float(c >> 24) / 255.0f);
        // The coverage buffer of coverage-sampled targets.
        if (m_hasCoverageSample)
            mask |= 0x8000;
    }
    if ((bits & GLRenderTarget::kClearDepth) != 0) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        const float start = target.depthClearMode != 0 ? 1.0f - target.depthStep : 1.0f;
        glClearDepthf((start + 1.0f) * 0.5f);
        target.depthValue = start - target.depthStep;
    }
    if ((bits & GLRenderTarget::kClearStencil) != 0) {
        glStencilMask(target.stencilClearMask);
        glClearStencil(0);
    }
    glClear(mask);
    applyDepthStencilState();
    target.needed &= ~bits;
    target.pending &= ~bits;
    target.clearArmed &= ~bits;
}

// ---- Clips ----

void GLRenderInterface::pushClipRect(const SRECT& rect) {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr)
        return;
    if (m_clipWithStencil)
        std::fprintf(stderr, "GPU renderer: clipping through the stencil is not built; the scissor clips\n");
    SRECT clip = flipped(rect, *target);
    srectIntersect(clip, clip, currentClip(*target));
    target->clips.push_back(clip);
    setScissor(&target->clips.back());
}

void GLRenderInterface::popClip() {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (target == nullptr || target->clips.empty())
        return;
    applyPendingClears();
    target->clips.pop_back();
    setScissor(target->clips.empty() ? nullptr : &target->clips.back());
}

// ---- Anti-alias scale ----

int32_t GLRenderInterface::setAntialiasScale(int32_t scale) {
    settleBatch();
    m_sampleLevel = scale < 2 ? 0 : scale < 3 ? 1 : 2;
    if (m_sampleLevel > m_maxSampleLevel)
        m_sampleLevel = m_maxSampleLevel;
    m_antialiasScale = scale;
    m_antialiasShift = 0;
    if (scale >= 2) {
        m_antialiasShift = 1;
        for (int32_t rest = scale; rest > 3; rest >>= 1)
            m_antialiasShift++;
    }
    return m_antialiasShift;
}

#include "vm/exec/TryFrame.h"

#include "memory/GC.h"
#include "memory/GCHeap.h"

namespace Nerith {

void* temporaryStackTop(TXgc::GC* gc) {
    // An empty push moves nothing and reports the top it started from.
    TXgc::GCAllocaCookie cookie;
    gc->allocaPush(0, cookie);
    return cookie.top;
}

TryFrame::~TryFrame() {
    if (!m_linked)
        return;
    if (m_core->gc()->heap()->status() == TXgc::memoryStatusAbort) {
        // The abort is on its way to the entry frame: keep the chain
        // consistent, leave the abandoned collector alone.
        unlink();
        return;
    }
    endTry();
}

void TryFrame::beginTry(AvmCore* core) {
    m_core = core;
    m_previous = core->innermostTryFrame();
    if (m_previous == nullptr)
        core->outermostTryEntered();
    core->setInnermostTryFrame(this);
    m_linked = true;
    m_savedCallStackHead = core->callStackHead();
    m_catchAction = kScriptHandlers;
    m_savedTemporaryStackTop = temporaryStackTop(core->gc());
    m_savedFrameListHead = core->frameListHead();
}

void TryFrame::endTry() {
    if (!m_linked)
        return;
    unlink();
    m_core->gc()->allocaPop(m_savedTemporaryStackTop);
    m_core->setFrameListHead(m_savedFrameListHead);
}

void TryFrame::beginCatch() {
    unlink();
    m_core->setCallStackHead(m_savedCallStackHead);
    m_core->setFrameListHead(m_savedFrameListHead);
    m_core->gc()->allocaPop(m_savedTemporaryStackTop);
    m_core->catchEntered(m_catchAction);
}

void TryFrame::unlink() {
    m_core->setInnermostTryFrame(m_previous);
    m_linked = false;
    if (m_previous == nullptr)
        m_core->outermostTryLeft();
}

}  // namespace Nerith

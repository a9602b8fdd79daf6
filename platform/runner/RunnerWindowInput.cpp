#include "platform/runner/RunnerWindowInput.h"

#include <cstdio>

#include "platform/ioskit/Window.h"

RunnerWindowInput::RunnerWindowInput(ioskit::Window& window, CTPlayer* player, CTStageView* stageView,
                                     float windowScale, std::function<void()> endRun)
    : m_window(window),
      m_lifecycle(player),
      m_handler(player, &m_lifecycle),
      m_sdlInput(&m_handler, windowScale) {
    m_handler.setStageView(stageView);
    // The runner still tears the runtime down after the loop, and that may
    // write to standard output: it is flushed here, not closed; the exit
    // ends the loop, and the process returns the code.
    m_lifecycle.setExitHooks([] { std::fflush(stdout); }, [this](int32_t code) { m_exitCode = code; });
    m_sdlInput.attachTo(window);
    window.setCloseHandler([this, endRun = std::move(endRun)] {
        m_handler.windowClosed();
        if (m_handler.closeWasPrevented()) {
            m_window.cancelClose();
            return;
        }
        endRun();
    });
}

RunnerWindowInput::~RunnerWindowInput() {
    m_window.setInputHandler(nullptr);
    m_window.setCloseHandler(nullptr);
}

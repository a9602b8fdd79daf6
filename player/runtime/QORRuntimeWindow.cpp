// The runtime host's start-up window: the root content's NativeWindow over
// the main stage with its platform window, and the application's exit that
// closing the last window asks for.
#include <utility>

#include "PlayerLibraryConstants.h"
#include "display/NativeWindowObject.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTWindow.h"
#include "player/ComponentFactory.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

}  // namespace

void QORRuntime::setExitCode(int32_t code) {
    if (m_exitHooks.exit)
        m_exitHooks.exit(code);
}

void QORRuntime::cancelSystemExit() {
    if (m_exitHooks.cancelExit)
        m_exitHooks.cancelExit();
}

Nerith::ScriptInstance* QORRuntime::createInitialWindow(Nerith::ScriptInstance* options,
                                                        std::function<void()> windowClosed) {
    Nerith::ClassClosure* windowClass = m_toplevel->playerClass(Abc::NativeWindow::kClassId);
    Nerith::TaggedValue argv[] = {windowClass->toValue(), options->toValue()};
    auto* window =
        static_cast<PlayerScript::WindowObject*>(Nerith::scriptObjectOf(windowClass->construct(1, argv)));
    window->becomeInitialWindow(m_avmCore->getStageObject());
    m_startupWindow = window;

    CTWindow::Hooks hooks;
    // The script window is the kept start-up window until the hook forgot it.
    hooks.dispatchCloseEvent = [this] {
        if (auto* closing = static_cast<PlayerScript::EventDispatcherObject*>(m_startupWindow.value()))
            PlayerScript::dispatchSimpleEvent(closing, m_avmCore->internCString("close"), false, false);
    };
    hooks.windowClosed = std::move(windowClosed);
    hooks.inSystemInitiatedExitSequence = [this] {
        return m_exitHooks.inSystemInitiatedExitSequence && m_exitHooks.inSystemInitiatedExitSequence();
    };
    m_platformWindow = m_player->componentFactory().createNativeWindow(m_player, std::move(hooks));
    window->setPlatformWindow(m_platformWindow.get());
    return window;
}

// Load completion of a content: once its first frame is complete, the root
// content starts (its first frame runs and the frame's script work with it);
// a Loader's content starts the same way and hands its display object to
// the Loader.
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/PlayerScriptHooks.h"
#include "display/LoaderObject.h"
#include "text/field/RichEdit.h"

void ScriptPlayer::checkLoadedFrames() {
    if (status() != 0 || !m_headerTailRead || m_rootStarted)
        return;
    CorePlayer* owner = player();
    if (owner->isClosing())
        return;
    if (owner->rootPlayer() != this) {
        if (loaderObject() != nullptr) {
            startLoadedContent();
        } else if (!m_toldImageSize && rootNode() != nullptr) {
            // Content loaded into a legacy text field's image clip: the
            // field takes its stage size as the image's.
            m_toldImageSize = true;
            int32_t width = 0;
            int32_t height = 0;
            if (getStageSizePixels(&width, &height))
                RichEdit::imageContentReady(rootNode(), width, height);
        }
        return;
    }
    // A compressed body is only sought into once its frames are counted.
    if (m_decompressor != nullptr && m_framesLoaded <= 0 && loadedLength() < m_declaredLength)
        return;
    const int result = seekFrame(0, false);
    if (result != kStepDone && result != kStepEnd)
        return;
    m_rootStarted = true;
    becomePlayable();
    owner->startVersionQuery();
    owner->enterFramePass();
    if (PlayerScriptHooks* hooks = owner->scriptHooks())
        hooks->executeQueuedActions();
}

void ScriptPlayer::startLoadedContent() {
    if (m_decompressor != nullptr && m_framesLoaded <= 0 && loadedLength() < m_declaredLength)
        return;
    if (m_framesLoaded <= 0 && loadedLength() < m_declaredLength)
        return;
    const int result = seekFrame(0, false);
    if (result != kStepDone && result != kStepEnd)
        return;
    m_rootStarted = true;
    loaderObject()->onContentStarted(this);
}

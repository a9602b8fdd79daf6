// How a player ends: closing (the object is deleted) and stopping (its
// content and services are released, the object and its locks stay), and
// the test that decides between running and closing.
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/ScriptThreadListIterator.h"
#include "display/shader/ShaderJobManager.h"
#include "extensions/ExternalInterfaceHost.h"
#include "legacy/ScriptObject.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "media/camera/CameraInstanceManager.h"
#include "memory/GCEntryGuard.h"
#include "net/NetworkChangeMonitor.h"
#include "memory/GCHeap.h"
#include "net/local/SignedLibraryCache.h"
#include "net/FileReferenceManager.h"
#include "net/NetMonitor.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"
#include "player/PlayerEntryGuard.h"
#include "player/PlayerGCHooks.h"
#include "player/debugger/DebuggerHaltThread.h"
#include "player/legacy/DeferredCall.h"
#include "settings/SettingsManager.h"
#include "storage/files/FileJobs.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "vm/core/AvmCore.h"

bool CorePlayer::mustClose() {
    if (m_closing)
        return false;
    TXgc::GCHeap* heap = TXgc::GCHeap::instance();
    if (heap != nullptr && heap->status() == TXgc::memoryStatusAbort && heap->currentFrame() == nullptr)
        return true;
    return m_closeRequested;
}

void CorePlayer::closeGuarded() {
    // Closing runs even while the heap aborts: no abort-state test.
    vmpiSpinLockAcquire(TXgc::GCHeap::entryLock());
    TXgc::HeapEntryFrame frame;
    vmpiSpinLockRelease(TXgc::GCHeap::entryLock());
    auto close = [this] {
        TXgc::GCEntryGuard collector(m_gc);
        m_closing = true;
        deleteSelf();
    };
    if (!frame.isActive()) {
        // Nested: the outer entry catches aborts.
        close();
        return;
    }
    try {
        close();
    } catch (const TXgc::HeapAbort&) {
        // The frame is popped on the way out, as after any aborted entry.
    }
}

bool CorePlayer::runInEntryScope(void (*delivery)(void* context), void* context) {
    PlayerEntryGuard guard(this);
    return guard.run([delivery, context] { delivery(context); });
}

void CorePlayer::stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    {
        CriticalSectionHolder hold(&playerListLock());
        m_globals->players.remove(this);
    }
    TXgc::GCEntryGuard collector(m_gc);

    // The run's final statistics line, while the root movie still tells
    // its URL.
    stopFrameTiming();
    // The platform stopped its timer in its own stop.
    m_frameTimerCount = 0;
    delete m_intervalMgr;
    m_intervalMgr = nullptr;
    // Running shader jobs stop at their next row, and the workers end before
    // the jobs they write into can go.
    if (m_shaderJobManager != nullptr)
        m_shaderJobManager->stopWorkers();
    delete m_shaderJobManager;
    m_shaderJobManager = nullptr;
    // File loads stop before script, whose arrays they fill, ends.
    delete m_fileReferenceManager;
    m_fileReferenceManager = nullptr;
    delete m_fileJobWorker;
    m_fileJobWorker = nullptr;

    // Shared objects are written while their data still lives.
    if (m_sharedObjects != nullptr) {
        m_sharedObjects->flushAllSharedObjects();
        m_sharedObjects->destroyAllSharedObjects();
    }
    // Container callbacks hold script closures: released while script lives.
    delete m_externalInterfaceHost;
    m_externalInterfaceHost = nullptr;
    // Then script ends: the core's destruction still reads the security
    // contexts and movies released below.
    delete m_avmCore;
    m_avmCore = nullptr;
    m_scriptHooks = nullptr;

    for (RCScriptAtom& global : m_legacyGlobals)
        global.clear();
    setGlobalSecurityContext(nullptr);
    setGlobalOverrideContext(nullptr);
    for (DeferredCall* call : m_deferredCalls)
        delete call;
    m_deferredCalls.clear();
    delete m_doActions;
    m_doActions = nullptr;
    deleteManagers();

    // Loaders never started go with their endpoints below; queued requests
    // are dropped unseen.
    m_queuedUrlStreams.clear();
    processURLRequests(true);
    // Endpoints may still post while they shut down: the queue and its lock
    // outlive this, and the purge drops what they posted.
    m_globals->asyncManager.shutdownPlayer(&m_messageQueue);

    m_policyFiles.clear();
    m_securityContexts.reset();
    m_propertyNames = nullptr;
    unloadAllMovies();
    while (ScriptPlayer* hidden = m_globalContents) {
        m_globalContents = hidden->nextLevel();
        hidden->releaseContent();
        delete hidden;
    }
    emptyStages();

    delete m_signedLibraryCache;
    m_signedLibraryCache = nullptr;
    m_displayList = nullptr;
    releaseLegacyObjects();
    // The collection hooks stay until deletion frees the name tables: the
    // teardown still interns names (a closing connection's status), and a
    // record that dies unswept from the table would be found there freed.
    delete m_netMonitor;
    m_netMonitor = nullptr;
    delete m_networkChangeMonitor;
    m_networkChangeMonitor = nullptr;
}

void CorePlayer::deleteManagers() {
    delete m_settingsManager;
    m_settingsManager = nullptr;
    delete m_cameraManager;
    m_cameraManager = nullptr;
    delete m_microphoneManager;
    m_microphoneManager = nullptr;
    delete m_sharedObjects;
    m_sharedObjects = nullptr;
}

void CorePlayer::releaseLegacyObjects() {
    for (ActionScriptStack& stack : m_legacyStacks)
        stack.popTo(0);
    m_placeholderObject = nullptr;
}

void CorePlayer::emptyStages() {
    // Removal events run script, which may open or close stages.
    ScriptThreadListIterator stages(m_displayLists, true);
    while (DisplayList* stage = stages.next())
        stage->root()->removeAllChildren();
}

void CorePlayer::unloadAllMovies() {
    while (ScriptPlayer* root = m_rootPlayer) {
        if (ScriptPlayer* next = root->nextLevel()) {
            root->setNextLevel(next->nextLevel());
            if (next->releasesContentOnDelete())
                next->releaseContent();
            delete next;
            continue;
        }
        const bool playersOwn = root->isPlayersOwn();
        root->releaseContent();
        if (playersOwn) {
            if (m_tearingDown || m_quitRequested) {
                m_rootPlayer = nullptr;
            } else {
                ScriptPlayer* fresh = ScriptPlayer::create(this);
                m_rootPlayer = fresh;
                fresh->attachToPlayer();
                fresh->attachDisplayList(m_displayList, true);
                m_displayList->initRootPlayer(fresh);
            }
        }
        m_versionPlayer = m_rootPlayer;
        break;
    }
    while (ScriptPlayer* retired = m_retiredPlayers) {
        m_retiredPlayers = retired->nextLevel();
        if (retired->releasesContentOnDelete())
            retired->releaseContent();
        delete retired;
    }
}

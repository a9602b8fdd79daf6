// The player's construction and destruction, and its small operations.
#include "player/CorePlayer.h"

#include "legacy/natives/LocalConnectionNatives.h"
#include "net/PlatformFileReference.h"
#include "player/ActionContext.h"
#include "player/ComponentFactory.h"

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/ContentWarnings.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptNameTable.h"
#include "legacy/ScriptObject.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/video/VideoActivity.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "net/NetMonitor.h"
#include "net/http/IOSNetworkChangeMonitor.h"
#include "net/local/SignedLibraryCache.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/IntervalMgr.h"
#include "player/PlayerEntryGuard.h"
#include "player/PlayerGCHooks.h"
#include "player/PlayerGlyphEngine.h"
#include "player/RuntimeStorage.h"
#include "player/debugger/DebuggerHaltThread.h"
#include "player/util/StringRep16.h"
#include "settings/SettingsManager.h"
#include "storage/files/ios/PosixFileManager.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "vm/core/AvmCore.h"
#include "vm/threads/Isolate.h"
#include "vm/threads/WorkerRegistry.h"

namespace {

constexpr uint32_t kPropertyTableCapacity = 16;
constexpr int32_t kDefaultScriptTimeoutMilliseconds = 15000;
constexpr const char* kAssetCacheName = "AssetCache";

}  // namespace

CorePlayer::CorePlayer(CTGlobals* globals, TXgc::GC* gc)
    : GCRoot(gc),
      m_globals(globals),
      m_gc(gc),
      m_displayLists(gc),
      m_timelines(gc),
      m_legacyStacks{ActionScriptStack(gc), ActionScriptStack(gc), ActionScriptStack(gc),
                     ActionScriptStack(gc)},
      m_names(this),
      m_securityContexts(this, globals),
      m_policyFiles(this),
      m_soundState(&globals->soundLock),
      m_broadcastListeners{{gc, 0}, {gc, 0}, {gc, 0}},
      m_messageQueue(globals->asyncManager, *this),
      m_pointerState(gc) {
    m_contentWarnings = std::make_unique<ContentWarnings>();
    m_legacyAuxData = AuxiliaryData::create(gc);
    m_displayList = DisplayList::create(this);
    // A player made while the heap aborts stays bare; the first entry that
    // sees mustClose closes it (closing it here would leave its maker with a
    // deleted object).
    if (mustClose())
        return;
    PlayerEntryGuard guard(this);
    guard.run([this] { constructGuarded(); });
}

void CorePlayer::constructGuarded() {
    TXgc::GCHeap::instance()->addMemoryStatusListener(this);
    if (!m_globals->storageRoot.empty()) {
        m_fileManager = new PosixFileManager(m_globals->storageRoot.c_str());
        m_appFileManager = new PosixFileManager(m_globals->storageRoot.c_str());
    }
    m_gcHooks = new PlayerGCHooks(this);
    // The legacy model finds its host from any of its records this way.
    m_gc->setEmbedder(static_cast<LegacyHost*>(this));

    m_rootPlayer = ScriptPlayer::create(this);
    m_versionPlayer = m_rootPlayer;
    m_displayList->root()->setCharacter(
        SCharacter::create(m_rootPlayer, SCharacter::kStageId, SCharacter::kStageKind, 0));
    m_displayList->initRootPlayer(m_rootPlayer);
    m_startTimeMs = getTimeMs();

    m_microphoneManager = new MicrophoneInstanceManager(this);
    m_cameraManager = new CameraInstanceManager(this);
    m_sharedObjects = new SharedObjectList(this);
    if (m_fileManager != nullptr)
        m_sharedObjects->setFileManagers(m_fileManager, m_appFileManager);
    // Without a file system the settings last only as long as the player.
    m_settingsManager = new SettingsManager(settingsFilePath(m_fileManager));
    m_netMonitor = new NetMonitor(this);
    m_clampTimerIntervals = m_globals->config.limitFramerate;
    m_intervalMgr = new IntervalMgr(this);

    m_displayLists.add(m_displayList);
    m_rootPlayer->attachDisplayList(m_displayList, true);
    m_rootPlayer->attachToPlayer();

    m_emptyString = StringRep16::createEmptyRecord(m_gc);
    m_propertyNames = HeapScriptNameHashTable::create(m_gc, kPropertyTableCapacity);
    setActionCallDepth(0);

    m_doActions = new DebuggerHaltThread(this);
    if (m_globals->debuggerEnabled)
        m_doActions->start();

    m_numberStrings.allocate(NumberStringCache::kInitialCount);
    m_names.allocate(NameTable::kInitialCapacity);

    for (InternedName name : {kNameVersion, kNamePrototype, kNameProto})
        m_internedNames[name] = internText(kInternedNameTexts[name]);
    setVersionVariable(m_rootPlayer);
    m_placeholderObject = newScriptObject(0);
    for (int index = 0; index < 2; index++) {
        ScriptObject* global = newScriptObject(0);
        global->setNativeData(reinterpret_cast<void*>(uintptr_t(index)));
        m_legacyGlobals[index].setObject(global);
    }
    internNames();
    fillPropertyNames();

    m_signedLibraryCache =
        new SignedLibraryCache(m_fileManager, kAssetCacheName, &m_globals->admin, m_settingsManager);
    CriticalSectionHolder hold(&playerListLock());
    m_globals->players.add(this);
}

void CorePlayer::internNames() {
    m_internedNames[kNameEmpty] = internName(m_emptyString);
    for (int name = kNameNull; name < kInternedNameCount; name++)
        m_internedNames[name] = internText(kInternedNameTexts[name]);
    m_booleanNames[0] = m_internedNames[kNameFalse];
    m_booleanNames[1] = m_internedNames[kNameTrue];
    for (int bit = 0; bit < kClipEventNameCount; bit++)
        m_clipEventNames[bit] = internText(kClipEventNameTexts[bit]);
}

ScriptAtom CorePlayer::internText(const char* text) {
    return internName(newStringAtom(text).stringRecord());
}

void CorePlayer::fillPropertyNames() {
    for (int index = 0; index < kPropertyNameCount; index++) {
        StringRep16* name = internText(kPropertyNameTexts[index]).stringRecord();
        m_propertyNames->table().insert(name, reinterpret_cast<void*>(uintptr_t(index + 1)), true);
    }
}

void CorePlayer::setGlyphEngine(PlayerGlyphEngine* engine) {
    delete m_glyphEngine;
    m_glyphEngine = engine;
}

CorePlayer::~CorePlayer() {
    m_doPlayDepth = 0;
    if (TXgc::GCHeap* heap = TXgc::GCHeap::instance())
        heap->removeMemoryStatusListener(this);
    // A player that is being deleted is torn down: its stop makes nothing
    // new (no fresh root movie), so deleting allocates nothing. A player
    // the platform stopped already is not stopped again.
    m_tearingDown = true;
    CorePlayer::stop();
    dropPendingLoadInits();
    if (m_videoActivity)
        m_videoActivity->dropRenderStates();
    closeNetConnections();
    releaseLocalConnections(this);
    m_names.release();
    m_numberStrings.release();
    // Only now that the tables the hooks sweep are gone.
    delete m_gcHooks;
    m_gcHooks = nullptr;
    setGlyphEngine(nullptr);
    setComponentFactory(nullptr);
    // Shared objects were flushed through these in the stop above.
    delete m_fileManager;
    m_fileManager = nullptr;
    delete m_appFileManager;
    m_appFileManager = nullptr;
    if (m_gc->embedder() == static_cast<LegacyHost*>(this))
        m_gc->setEmbedder(nullptr);
}

void CorePlayer::deleteSelf() {
    delete this;
}

int CorePlayer::getContentVersion() {
    if (m_tearingDown)
        return 0;
    if (m_actionContext != nullptr && m_actionContext->swfVersion != 0)
        return m_actionContext->swfVersion;
    return m_rootPlayer != nullptr ? m_rootPlayer->getSwfVersion() : ScriptPlayer::kUnknownSwfVersion;
}

bool CorePlayer::isCaseSensitive() const {
    return m_rootPlayer == nullptr || m_rootPlayer->isCaseSensitive();
}

int32_t CorePlayer::propertyIndex(ScriptAtom name) const {
    void* index = nullptr;
    if (m_propertyNames == nullptr || !name.isString() ||
        !m_propertyNames->table().get(name.stringRecord(), &index, true))
        return 0;
    return int32_t(reinterpret_cast<uintptr_t>(index));
}

void CorePlayer::setVersionVariable(ScriptPlayer* movie) {
    ScriptObject* object = movie->legacyObject();
    if (object == nullptr)
        return;
    // The player sets it, not the running code: no context's access rules
    // apply.
    SecurityContext* running = m_currentSecurityContext;
    m_currentSecurityContext = nullptr;
    object->setStringMember("$version", kVersionText);
    m_currentSecurityContext = running;
}

ScriptObject* CorePlayer::newScriptObject(uint32_t capacity) {
    ScriptObject* object = new (m_gc, ScriptObject::kAllocFlags) ScriptObject(this, capacity);
    object->setSecurityContext(m_currentSecurityContext);
    object->setOverrideSecurityContext(m_currentOverrideContext);
    return object;
}

ScriptObject* CorePlayer::newArray(int32_t length) {
    // The Array class, whose prototype arrays get, comes with the legacy
    // global object; the array helpers need only the kind.
    ScriptObject* array = newScriptObject(uint32_t(length < 0 ? 0 : length) + 3);
    array->setKind(kObjectKindArray);
    return array;
}

void CorePlayer::setActionCallDepth(uint32_t depth) {
    if (depth < m_maxActionCallDepth)
        m_actionCallDepth = uint16_t(depth);
    else
        m_actionDepthExceeded = true;
}

void CorePlayer::setGlobalSecurityContext(SecurityContext* context) {
    setGlobalsContext(m_globalSecurityContext, context, &ScriptObject::setSecurityContext);
}

void CorePlayer::setGlobalOverrideContext(SecurityContext* context) {
    setGlobalsContext(m_globalOverrideContext, context, &ScriptObject::setOverrideSecurityContext);
}

void CorePlayer::setGlobalsContext(TXgc::GCMember<SecurityContext>& member, SecurityContext* context,
                                   void (ScriptObject::*store)(SecurityContext*)) {
    if (context == member)
        return;
    member = context;
    for (RCScriptAtom& global : m_legacyGlobals) {
        if (ScriptObject* object = global.atom().objectValue())
            (object->*store)(context);
    }
}

void CorePlayer::sweepWeakTables() {
    m_names.sweepUnmarked();
    m_numberStrings.sweepUnmarked();
}

void CorePlayer::holdLegacyStackObjects(bool hold) {
    for (ActionScriptStack& stack : m_legacyStacks) {
        for (uint32_t i = 0; i < stack.top(); i++) {
            const ScriptAtom value = stack.at(i);
            if (!value.holdsCountedRecord())
                continue;
            if (hold)
                TXgc::RCObject::incrementValue(value.word());
            else
                TXgc::RCObject::decrementValue(value.word());
        }
    }
}

void CorePlayer::memoryStatusChange(TXgc::MemoryStatus, TXgc::MemoryStatus newStatus) {
    onMemoryStatus(newStatus);
}

// ---- Base behaviours of the virtual operations ----

void CorePlayer::onMemoryStatus(TXgc::MemoryStatus level) {
    // What a status change frees (the bitmap cache, the glyph cache, the
    // decoded media) comes with the caches; the player itself holds nothing
    // it could give back.
    if (level == TXgc::memoryStatusAbort)
        onMemoryExhausted();
}

NetworkChangeMonitor* CorePlayer::getNetworkChangeMonitor() {
    if (m_networkChangeMonitor == nullptr) {
        m_networkChangeMonitor = new IOSNetworkChangeMonitor(this);
        m_networkChangeMonitor->start();
    }
    return m_networkChangeMonitor;
}

ComponentFactory& CorePlayer::componentFactory() {
    if (m_componentFactory == nullptr)
        m_componentFactory = new ComponentFactory();
    return *m_componentFactory;
}

std::unique_ptr<PlatformFileReference> CorePlayer::createFileDialogObject(FileReferenceKind kind) {
    return componentFactory().createFileReference(kind);
}

void CorePlayer::setComponentFactory(ComponentFactory* factory) {
    if (factory == m_componentFactory)
        return;
    delete m_componentFactory;
    m_componentFactory = factory;
}

void CorePlayer::onMemoryCritical() {}

void CorePlayer::onMemoryExhausted() {
    TXgc::FixedHeapRef<Nerith::WorkerRegistry> registry;
    if (m_avmCore != nullptr) {
        TXgc::FixedHeapRef<Nerith::Isolate> isolate(m_avmCore->isolate());
        if (isolate)
            registry = isolate->registry();
    }
    if (registry)
        registry->abortAllAndDetachThread();
    onMemoryCritical();
}

void CorePlayer::showAlert(const char*, const char*) {}

void CorePlayer::showUncompiledScriptAlert() {}

int32_t CorePlayer::getTimeMs() {
    return getMillisecondsSinceStart();
}

int32_t CorePlayer::getScriptTimeoutMs() {
    return m_contentScriptTimeoutMs > 0 ? m_contentScriptTimeoutMs : kDefaultScriptTimeoutMilliseconds;
}

bool CorePlayer::confirmDepthAndStencil(bool requested) {
    return requested;
}

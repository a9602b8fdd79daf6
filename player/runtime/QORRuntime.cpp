// The runtime host's life: construction with the process collector, the
// start that makes the player and sets it up as an application, and the
// tear-down at process exit.
#include "player/runtime/QORRuntime.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "content/ScriptPlayer.h"
#include "display/NativeWindowObject.h"
#include "memory/CollectorSettings.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/GCRoot.h"
#include "memory/HeapEntryFrame.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/PreferredLanguages.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTWindow.h"
#include "platform/ioskit/Application.h"
#include "player/PlayerEntryGuard.h"
#include "player/debugger/DebuggerIncomingPort.h"
#include "player/runtime/Deleteable.h"
#include "player/runtime/QORRuntimeHooks.h"
#include "player/runtime/SWFPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "storage/files/FileRoots.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/TryFrame.h"

namespace {

alignas(QORRuntime) unsigned char g_runtimeStorage[sizeof(QORRuntime)];
QORRuntime* g_runtime = nullptr;
bool g_exitHandlerRegistered = false;
bool g_runtimeStarted = false;
bool g_runtimeShuttingDown = false;
std::string g_storageRoot;

void exitHandler() {
    QORRuntime::runExitCallback();
}

}  // namespace

QORRuntime* QORRuntime::instance() {
    if (g_runtime == nullptr)
        g_runtime = new (g_runtimeStorage) QORRuntime();
    if (!g_exitHandlerRegistered) {
        g_exitHandlerRegistered = true;
        std::atexit(&exitHandler);
    }
    return g_runtime;
}

void QORRuntime::runExitCallback() {
    QORRuntime* runtime = g_runtime;
    if (runtime == nullptr)
        return;
    runtime->~QORRuntime();
    g_runtime = nullptr;
}

bool QORRuntime::isStarted() {
    return g_runtimeStarted;
}

bool QORRuntime::isShuttingDown() {
    return g_runtimeShuttingDown;
}

QORRuntime::QORRuntime() {
    g_runtimeShuttingDown = false;
    TXgc::GCHeap::initEntryLock();
    if (TXgc::GCHeap::instance() == nullptr)
        TXgc::GCHeap::init();
    TXgc::runInHeapEntryFrame([this] {
        m_gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        m_root = new TXgc::GCRoot(m_gc, this, sizeof(*this));
    });
}

void QORRuntime::start(const char16_t* applicationFolder, const char16_t* contentPath, bool debuggerMode,
                       bool debugBuiltIn, const char16_t* debuggerHost) {
    if (m_gc == nullptr)
        return;
    // The player is made on the process collector, so the runtime's root
    // keeps what the runtime holds of the player's script side alive.
    const bool made = TXgc::runInHeapEntryFrame([this, debuggerMode] {
        TXgc::GCEntryGuard collector(m_gc);
        m_platformGlobals = SWFPlayer::instance(debuggerMode, m_gc);
    });
    if (!made || m_platformGlobals == nullptr)
        return;
    setUpFolders(applicationFolder);
    setUpPlayer(applicationFolder, contentPath, debuggerMode, debugBuiltIn, debuggerHost,
                m_platformGlobals->getPlayer());
}

void QORRuntime::setStorageRoot(const std::string& path) {
    g_storageRoot = path;
}

void QORRuntime::setUpFolders(const char16_t* applicationFolder) {
    ZarvoFileString folder;
    folder.setUTF16(applicationFolder);
    m_platformGlobals->setFolders(g_storageRoot.c_str(), folder.getUTF8());
    // The application's local store: "<application support>/<id>/Local
    // Store" (this platform's applications have no publisher id).
    ZarvoFileString store;
    if (m_platformGlobals->fileManager()->getApplicationSupportDirectory(store) != 1) {
        FileRoots::setApplicationStorageDirectory(std::string());
        return;
    }
    store.appendPathComponent(CTAppDescriptor::activeDescriptor().appID().c_str());
    store.appendPathComponent("Local Store");
    FileRoots::setApplicationStorageDirectory(store.getUTF8());
}

void QORRuntime::configureCore(bool, bool) {}

void QORRuntime::setRuntimeInfo(PlayerScript::PlayerToplevel* toplevel) {
    m_avmCore->createNativeApplication(toplevel, kRuntimeVersion, kRuntimeBuildNumber, m_runtimeInfoFlag);
}

void QORRuntime::setUpPlayer(const char16_t* applicationFolder, const char16_t* contentPath,
                             bool debuggerMode, bool debugBuiltIn, const char16_t* debuggerHost,
                             CTPlayer* player) {
    m_debuggerMode = debuggerMode;
    m_player = player;
    if (player == nullptr)
        return;
    PlayerEntryGuard guard(player);
    guard.run([&] {
        m_maxSwfVersion = kMaxAppSwfVersion;
        m_runtimeMovie = ScriptPlayer::create(player);
        player->setRuntimeHost(this);

        m_avmCore = PlayerScript::PlayerAvmCore::create(player, debuggerMode);
        m_appSecurityContext = player->securityContexts().getApplicationContext(player->gc());
        m_runtimeMovie->setSecurityContext(m_appSecurityContext);

        Nerith::tryCatch(
            m_avmCore, Nerith::TryFrame::kCatchAll,
            [&] {
                m_toplevel = m_appToplevel = m_avmCore->getToplevelForScriptPlayer(m_runtimeMovie);
                m_codeContext = m_avmCore->newCodeContext(m_runtimeMovie);
                m_domainEnv = m_runtimeMovie->domainEnv();
                m_domain = m_domainEnv->domain();
                m_appDirectory = m_avmCore->newStringUTF16(applicationFolder);
                // "app:/" names the application folder.
                ZarvoFileString folder;
                folder.setUTF16(applicationFolder);
                FileRoots::setApplicationDirectory(folder.getUTF8());
                setContentPath(contentPath);
                m_avmCore->setRuntimeHooks(QORRuntimeHooks::create(m_avmCore, m_toplevel));
                configureCore(debuggerMode, debugBuiltIn);
                if (debuggerMode)
                    prepareDebuggerOptions(debuggerHost);
            },
            [&](Nerith::Exception* exception) {
                PlayerScript::reportUncaughtException(m_avmCore, exception, m_appSecurityContext, m_toplevel);
            });
        g_runtimeStarted = true;
    });
}

void QORRuntime::prepareDebuggerOptions(const char16_t* debuggerHost) {
    m_player->readDebuggerSettings(m_debuggerOptions);
    // The descriptor's incoming port makes the player wait for the
    // debugger there; -1 (none) keeps the stored port.
    const int32_t incomingPort = CTAppDescriptor::activeDescriptor().incomingDebugPort();
    m_debuggerOptions.debuggerListenForConnection = incomingPort != -1;
    if (incomingPort != -1) {
        m_debuggerOptions.debuggerPort = incomingPort;
        m_incomingDebugPort = std::make_unique<DebuggerIncomingPort>(m_player->messageQueue());
        if (!m_incomingDebugPort->open(incomingPort))
            ioskit::systemLog("The debugger port " + std::to_string(incomingPort) + " could not be opened.");
    }
    if (debuggerHost != nullptr) {
        ZarvoFileString host;
        host.setUTF16(debuggerHost);
        m_debuggerOptions.debuggerMachine = host.getUTF8();
        m_debuggerOptions.debuggerLocalhost = false;
    }
}

void QORRuntime::reset() {
    g_runtimeStarted = false;
    m_toplevel = m_appToplevel = nullptr;
    m_domain = nullptr;
    m_domainEnv = nullptr;
    m_codeContext = nullptr;
    m_appSecurityContext = nullptr;
    m_runtimeMovie = nullptr;
    m_avmCore = nullptr;
    m_windowClass = nullptr;
    m_startupWindow = nullptr;
    m_platformWindow.reset();
    m_appDirectory = nullptr;
    m_descriptorXML = nullptr;
}

void QORRuntime::setApplicationDescriptorXML(Nerith::ScriptInstance* xml) {
    m_descriptorXML = xml;
    if (m_avmCore != nullptr)
        m_avmCore->setApplicationDescriptor(xml);
}

Nerith::ScriptInstance* QORRuntime::applicationDescriptorXML() const {
    return m_descriptorXML.value();
}

void QORRuntime::setApplicationIdentity(const std::string& applicationId) {
    if (m_avmCore != nullptr)
        m_avmCore->setApplicationId(
            m_avmCore->newStringUTF8(applicationId.c_str(), int32_t(applicationId.size())));
}

QORRuntime::~QORRuntime() {
    g_runtimeShuttingDown = true;
    TXgc::runInHeapEntryFrame([this] {
        if (m_gc == nullptr)
            return;
        // The collector's last sweep finalizes the extension contexts still
        // alive, which call their extension: the extensions outlive it.
        std::unique_ptr<ExtensionTable, void (*)(ExtensionTable*)> extensions{nullptr, nullptr};
        {
            TXgc::GCEntryGuard collector(m_gc);
            // The debugger's socket belongs to the player's queue.
            m_incomingDebugPort.reset();
            // The script window may outlive the platform window that goes
            // below; the core goes with the player, so the window lets go
            // of it first.
            if (m_avmCore != nullptr) {
                if (auto* window = static_cast<PlayerScript::WindowObject*>(m_avmCore->initialWindow()))
                    window->setPlatformWindow(nullptr);
            }
            if (m_platformGlobals != nullptr)
                m_platformGlobals->stopPlayer();
            reset();
            delete m_root;
            m_root = nullptr;
            runtime::Deleteable::deleteAll();
            // The language list lives as long as this host: a new one asks
            // the system again.
            forgetPreferredLanguages();
            if (m_platformGlobals != nullptr)
                extensions = std::move(m_platformGlobals->getCoreGlobals()->extensionTable);
            delete m_platformGlobals;
            m_platformGlobals = nullptr;
            m_player = nullptr;
        }
        delete m_gc;
        m_gc = nullptr;
    });
    TXgc::GCHeap::destroy();
}

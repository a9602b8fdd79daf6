// QORRuntime: the application runtime around the player, one per process,
// made on first use and destroyed at process exit. It owns the collector of
// the process, creates the platform globals (SWFPlayer) and through them
// the player, sets the player up as an application (application folder,
// application security context, script core, runtime hooks) and answers the
// questions only an application runtime can answer: what "app:" content may
// be loaded, which runtime permissions a security domain has, where the
// application's files are.
//
// The object lives in static storage; a collector root over the whole
// object keeps what its members point to alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "memory/RCMember.h"
#include "player/debugger/DebuggerSettings.h"
#include "player/runtime/Runtime.h"

class CTPlayer;
class CTWindow;
class DebuggerIncomingPort;
class PlatformFile;
class ScriptPlayer;
class SecurityContext;
class SWFPlayer;

namespace Nerith {
class ClassClosure;
class CodeContext;
class Domain;
class DomainEnv;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {
class PlayerAvmCore;
class PlayerToplevel;
}  // namespace PlayerScript

namespace TXgc {
class GC;
class GCRoot;
}  // namespace TXgc

class QORRuntime final : public Runtime {
public:
    // The highest SWF version "app:" content may have.
    static constexpr int32_t kMaxAppSwfVersion = 23;
    // The runtime's version as the script core reports it.
    static constexpr const char* kRuntimeVersion = "4.0.0.1619";
    static constexpr double kRuntimeBuildNumber = 1619;

    // The singleton, made on first use (again after the exit callback
    // destroyed it); the first call registers the exit handler.
    static QORRuntime* instance();
    // What the process's exit handler runs: destroys the singleton, once.
    static void runExitCallback();
    // The runtime finished its set-up and has not been reset since.
    static bool isStarted();
    static bool isShuttingDown();

    ~QORRuntime() override;

    void start(const char16_t* applicationFolder, const char16_t* contentPath, bool debuggerMode,
               bool debugBuiltIn, const char16_t* debuggerHost) override;
    void configureCore(bool debuggerMode, bool debugBuiltIn) override;
    void setUpPlayer(const char16_t* applicationFolder, const char16_t* contentPath, bool debuggerMode,
                     bool debugBuiltIn, const char16_t* debuggerHost, CTPlayer* player);

    // The script core makes the NativeApplication object under the
    // toplevel's code context, told the runtime's version and build number
    // and the runtime-information flag. The descriptor start-up calls it;
    // the descriptor is a property list here, so no descriptor document
    // goes with it.
    void setRuntimeInfo(PlayerScript::PlayerToplevel* toplevel);
    // The application's identifier as the script core reports it (the
    // publisher identifier stays empty).
    void setApplicationIdentity(const std::string& applicationId);
    // The parsed application.xml, kept for the script side's application
    // object; null until the launch read one.
    void setApplicationDescriptorXML(Nerith::ScriptInstance* xml);
    Nerith::ScriptInstance* applicationDescriptorXML() const;

    // ---- Files and "app:" content (QORRuntimeAppFiles.cpp) ----
    // A new zarvo.filesystem.File of the path (null: a File without one).
    Nerith::ScriptInstance* newFile(Nerith::String* path);
    // A new zarvo.events.InvokeEvent with the six values (the directory a
    // File or null, the arguments an Array or null).
    Nerith::ScriptInstance* newInvokeEvent(Nerith::String* type, bool bubbles, bool cancelable,
                                           Nerith::ScriptInstance* currentDirectory,
                                           Nerith::ScriptInstance* arguments, Nerith::String* reason);
    // 1 with the SWF version of the "app:" URL's file stored, else 0.
    int readAppSwfVersion(Nerith::String* url, int32_t* version);
    // 1 when content at the URL may be loaded (the API level lowered to
    // what its SWF version allows), 0 when it is refused.
    int checkAppSwfVersion(Nerith::String* url, int32_t* apiLevel);
    // The first call keeps the path for the runtime's life; later calls do
    // nothing.
    static void setContentPath(const char16_t* path);
    // The kept content path (UTF-8), or null.
    static const char* contentPath();
    // The folder under which the platform keeps the application's own
    // folders (application support, caches, documents), chosen by the
    // embedder before the start: a per-user data folder for a played game.
    // Empty (the default): the application has none, and "app-storage:"
    // names no file.
    static void setStorageRoot(const std::string& path);

    // ---- The start-up window and the application's exit (QORRuntimeWindow.cpp) ----
    // What the application's delegate does when the runtime ends or keeps
    // the application.
    struct ExitHooks {
        std::function<bool()> inSystemInitiatedExitSequence;
        // The exit code taken; the process ends in the termination handler.
        std::function<void(int32_t)> exit;
        // Script kept the application ("exiting" prevented).
        std::function<void()> cancelExit;
    };
    void setExitHooks(ExitHooks hooks) { m_exitHooks = std::move(hooks); }
    void exit(int32_t code) override { setExitCode(code); }
    void exitAlt(int32_t code) override { setExitCode(code); }
    void setExitCode(int32_t code) override;
    void cancelSystemExit() override;
    // The NativeWindow of the root content, showing the main stage, with
    // its platform window, whose close calls `windowClosed` (the
    // toplevel's window-closed hook). Kept until that hook forgets it.
    Nerith::ScriptInstance* createInitialWindow(Nerith::ScriptInstance* options,
                                                std::function<void()> windowClosed);
    Nerith::ScriptInstance* startupWindow() const { return m_startupWindow.value(); }
    void forgetStartupWindow() { m_startupWindow = nullptr; }
    // The platform window of the start-up window (it outlives the script
    // window's reference until the runtime resets).
    CTWindow* platformWindow() const { return m_platformWindow.get(); }

    // ---- State ----
    SWFPlayer* platformGlobals() const { return m_platformGlobals; }
    CTPlayer* player() const { return m_player; }
    PlayerScript::PlayerAvmCore* avmCore() const { return m_avmCore; }
    PlayerScript::PlayerToplevel* toplevel() const { return m_toplevel; }
    ScriptPlayer* runtimeMovie() const { return m_runtimeMovie; }
    SecurityContext* appSecurityContext() const { return m_appSecurityContext; }
    Nerith::String* appDirectory() const { return m_appDirectory.value(); }
    TXgc::GC* gc() const { return m_gc; }
    int32_t maxSwfVersion() const { return m_maxSwfVersion; }
    // The descriptor's maximum SWF major version, given at start-up.
    void setMaxSwfVersion(int32_t version) { m_maxSwfVersion = version; }
    bool allowNewerSwf() const { return m_allowNewerSwf; }
    void setAllowNewerSwf(bool allow) { m_allowNewerSwf = allow; }
    bool debuggerMode() const { return m_debuggerMode; }
    // Where the debugger connection goes, prepared by a debugger-mode
    // set-up: the settings store's values, then the descriptor's incoming
    // port, then the host given at launch. The defaults otherwise.
    const DebuggerSettings& debuggerOptions() const { return m_debuggerOptions; }
    // The port the debugger connects to when the descriptor names one in
    // debugger mode, else null.
    DebuggerIncomingPort* incomingDebugPort() const { return m_incomingDebugPort.get(); }

private:
    QORRuntime();
    void reset();
    // Gives the platform globals the application's folders and makes the
    // application's local store the root of "app-storage:" URLs.
    void setUpFolders(const char16_t* applicationFolder);
    // Fills the debugger options (see debuggerOptions).
    void prepareDebuggerOptions(const char16_t* debuggerHost);
    // The "app:" URL's file opened for reading, or null.
    PlatformFile* openAppFile(Nerith::String* url);

    TXgc::RCMember<Nerith::ClassClosure> m_windowClass;
    TXgc::RCMember<Nerith::ScriptInstance> m_startupWindow;
    std::unique_ptr<CTWindow> m_platformWindow;
    ExitHooks m_exitHooks;
    TXgc::GC* m_gc = nullptr;
    TXgc::GCRoot* m_root = nullptr;
    PlayerScript::PlayerToplevel* m_toplevel = nullptr;
    PlayerScript::PlayerToplevel* m_appToplevel = nullptr;
    TXgc::RCMember<Nerith::String> m_appDirectory;
    TXgc::RCMember<Nerith::ScriptInstance> m_descriptorXML;
    bool m_runtimeInfoFlag = false;
    Nerith::Domain* m_domain = nullptr;
    Nerith::DomainEnv* m_domainEnv = nullptr;
    Nerith::CodeContext* m_codeContext = nullptr;
    SecurityContext* m_appSecurityContext = nullptr;
    CTPlayer* m_player = nullptr;
    PlayerScript::PlayerAvmCore* m_avmCore = nullptr;
    ScriptPlayer* m_runtimeMovie = nullptr;
    int32_t m_maxSwfVersion = 0;
    bool m_allowNewerSwf = false;
    bool m_debuggerMode = false;
    DebuggerSettings m_debuggerOptions;
    std::unique_ptr<DebuggerIncomingPort> m_incomingDebugPort;
    SWFPlayer* m_platformGlobals = nullptr;
};

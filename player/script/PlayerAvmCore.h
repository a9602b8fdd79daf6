// PlayerAvmCore: the player's script VM core, one per player. It loads the
// player class library next to the core library, gives each security
// domain of loaded content its toplevel, keeps the player strings, writes
// the VM's console to the player's trace output, holds the application's
// script objects, and answers the VM's questions about the embedding
// player: error messages, time-outs, stack overflows, the API version.
//
// Like every core it is made with `new` and is a collector root over its
// own extent; the player owns it (CorePlayer::avmCore) and deletes it when
// it stops. The most recently made core that still lives is the current
// one (current()), for code without a core at hand.
//
// Implemented in:
//   PlayerAvmCore.cpp          construction, destruction, player strings,
//                              application objects
//   PlayerAvmCoreToplevels.cpp the toplevel of a security domain, the Stage
//   PlayerAvmCoreMessages.cpp  the player's messages and their formatter
//   PlayerAvmCoreLimits.cpp    time-out, termination and stack overflow
//   ContentScripts.h           the queued script work of content (its own
//                              files: ContentBlocks, ContentQueues,
//                              DisplayNodes)
//
// Not built yet (they come with their subsystems): the sampler's labels,
// telemetry, the AVM1Movie list and its sweep, the all-complete
// listeners, the clipboard record, the runtime host's hooks and their forwarders.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/RCList.h"
#include "memory/RCMember.h"
#include "memory/WeakRefList.h"
#include "player/PlayerScriptHooks.h"
#include "player/script/PlayerStrings.h"
#include "vm/core/AvmCore.h"

class CorePlayer;
class DisplayList;
class ScriptPlayer;
class ScriptThread;
class SObject;
class StringRep16;

namespace Nerith {
class ClassClosure;
class Domain;
class PoolObject;
class ScriptEnvironment;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class AVM1MovieObject;
class ClipboardReferenceTables;
class EventDispatcherObject;
class PlayerCodeContext;
class PlayerConsoleOutput;
class PlayerToplevel;
class RuntimeHooks;
class ScriptTimeoutWatchdog;

class PlayerAvmCore : public Nerith::AvmCore, public PlayerScriptHooks {
public:
    // Makes the core of `player` (which must have none), loads the core and
    // player class libraries into it, starts its time-out thread and hands
    // it to the player. `debuggingAllowed`: the core gets a debugger object.
    static PlayerAvmCore* create(CorePlayer* player, bool debuggingAllowed);
    ~PlayerAvmCore() override;
    // The most recently made core that still lives, or null.
    static PlayerAvmCore* current();

    CorePlayer* player() const { return m_player; }
    bool isDebuggingAllowed() const { return m_debuggingAllowed; }
    // The player's debugger object, made when debugging is allowed:
    // messages then carry their texts, and uncaught errors their stack
    // traces, and the core's script debugger is attached (createDebugger).
    bool hasDebuggerObject() const { return m_debuggingAllowed; }
    // The method-trace settings of the debugger object (Trace's natives).
    struct TraceSettings {
        int32_t fileLevel = 0;
        int32_t listenerLevel = 0;
        TXgc::RCMember<Nerith::ScriptInstance> listener;
    };
    TraceSettings& traceSettings() { return m_traceSettings; }
    bool isDestroyed() const { return m_destroyed; }

    // ---- The player class library ----
    // As this core parsed it, in its domain (over the core library's).
    Nerith::PoolObject* playerLibraryPool() const { return m_playerLibraryPool; }
    Nerith::Domain* playerLibraryDomain() const { return m_playerLibraryDomain; }

    // ---- Player strings (PlayerStrings.h) ----
    // Interned: compare by identity.
    Nerith::String* playerString(PlayerStringId id) const;
    // A VM string of a player string record's UTF-16 text.
    Nerith::String* newStringFromStringRep16(StringRep16* record);

    // ---- Code contexts ----
    // A context for code of `content`, in its domain environment, security
    // context and compatibility level.
    PlayerCodeContext* newCodeContext(ScriptPlayer* content);

    // ---- Toplevels, one per security domain (PlayerAvmCoreToplevels.cpp) ----
    // The toplevel of the content's security domain: the domain's own, or
    // an enclosing domain's, or a new one made now (which then also makes
    // the Stage when there is none). The content gets its domain
    // environment.
    PlayerToplevel* getToplevelForScriptPlayer(ScriptPlayer* content);
    // Set while getToplevelForScriptPlayer makes a toplevel.
    bool isCreatingToplevel() const { return m_creatingToplevel; }
    // The main Stage's script object, once made.
    Nerith::ScriptInstance* getStageObject() const { return m_stageObject.value(); }
    // The NativeWindow of the start-up window, once the engine made it.
    Nerith::ScriptInstance* initialWindow() const { return m_initialWindow.value(); }
    void setInitialWindow(Nerith::ScriptInstance* window) { m_initialWindow = window; }
    // Unlinks the Stage's script object and its node both ways and forgets
    // it: the next root content's toplevel makes the stage anew.
    void resetStageObject();
    // The display node that the display object constructed next binds to;
    // set only around that construction.
    SObject* nodeBeingBound() const { return m_nodeBeingBound; }
    void setNodeBeingBound(SObject* node) { m_nodeBeingBound = node; }
    // The script objects of legacy movies, newest first; each links itself
    // in and out (AVM1MovieObject), and the core's end tells each that it
    // is gone.
    AVM1MovieObject* avm1MovieHead() const { return m_avm1MovieHead; }
    void setAvm1MovieHead(AVM1MovieObject* head) { m_avm1MovieHead = head; }

    // ---- Application objects ----
    // The zarvo.desktop.NativeApplication object, once made.
    Nerith::ScriptInstance* getApplicationObject() const { return m_nativeApplication.value(); }
    // Makes the NativeApplication object under the code context of the
    // toplevel's root content, tells it the runtime's version and keeps the
    // flag in it (the runtime host passes "4.0.0.1619" and 1619).
    void createNativeApplication(PlayerToplevel* toplevel, const char* runtimeVersion, double versionNumber,
                                 bool flag);
    // Whether the NativeApplication object exists and was made with its
    // flag set.
    bool nativeApplicationFlag() const;
    // Makes the plain application object and Clipboard's class object,
    // under the code context of the toplevel's root content.
    void createApplicationObject(PlayerToplevel* toplevel);
    Nerith::ScriptInstance* plainApplicationObject() const { return m_applicationObject.value(); }
    // The tables of in-process clipboard references (made with the core).
    ClipboardReferenceTables* clipboardReferenceTables() const { return m_clipboardReferenceTables; }
    void setApplicationId(Nerith::String* id) { m_applicationId = id; }
    Nerith::String* getApplicationId() const { return m_applicationId.value(); }
    void setPublisherId(Nerith::String* id) { m_publisherId = id; }
    Nerith::String* getPublisherId() const { return m_publisherId.value(); }
    // The application descriptor's XML object, as the runtime read it.
    void setApplicationDescriptor(Nerith::ScriptInstance* xml) { m_applicationDescriptor = xml; }
    Nerith::ScriptInstance* getApplicationDescriptor() const { return m_applicationDescriptor.value(); }
    // The player of a script object's or class object's core.
    static CorePlayer* getCorePlayerOfObject(Nerith::ScriptInstance* object);
    static CorePlayer* getCorePlayerOfClass(Nerith::ClassClosure* cls);

    // ---- Messages (PlayerAvmCoreMessages.cpp) ----
    // The player's table first: "Error #" and the id, then ": " and the text
    // when a debugger object exists; else the VM's message (with the VM's
    // text when a debugger object exists).
    Nerith::String* getErrorMessage(int32_t id) override;
    // The row of the platform's language in the player's table (0 when
    // the table has none for it), found once.
    int32_t messageLanguage() override;
    // The message of `id` with %1..%8 replaced by the arguments (at most
    // eight; a missing or null one writes nothing). Without a debugger
    // object the message keeps its placeholders.
    Nerith::String* formatPlayerErrorMessage(int32_t id, std::initializer_list<Nerith::String*> args = {});
    // The formatter's rules on any template: "%1".."%8" become their
    // arguments, "%" before any other unit writes nothing for both, and a
    // final "%" is copied.
    Nerith::String* formatPlayerTemplate(Nerith::String* format, std::initializer_list<Nerith::String*> args);
    // Constructs an instance of `errorClass` with the formatted message and
    // the id, and throws it.
    [[noreturn]] void throwPlayerError(Nerith::ClassClosure* errorClass, int32_t id,
                                       std::initializer_list<Nerith::String*> args = {});

    // ---- Time-out and stack (PlayerAvmCoreLimits.cpp) ----
    // Around spells in which script waits for the platform: the time spent
    // does not count against the time-out.
    void pauseScriptTimeout();
    void resumeScriptTimeout();
    // Arms the time-out with the player's full time-out unless it is armed;
    // true when this call armed it.
    bool armScriptTimeout();
    void disarmScriptTimeout();
    ScriptTimeoutWatchdog& watchdog() { return *m_watchdog; }
    // A script was terminated (error 1503 from a termination request).
    bool isTerminated() const { return m_terminated; }
    // The thread's stack: its lowest address, and the normal limit scripts
    // may use (the lowest address above the margin).
    uintptr_t stackBase() override { return m_stackBase; }
    void setStackBase(uintptr_t base) override;
    uintptr_t normalStackLimit() const { return m_normalStackLimit; }
    // Overflows not yet unwound.
    int32_t stackOverflowCount() const { return m_overflowCount; }

    // ---- Uncaught errors (UncaughtErrors.h) ----
    // Set when a VerifyError escaped: the player runs no more script work.
    bool scriptsHalted() const { return m_scriptsHalted; }
    void haltScripts() { m_scriptsHalted = true; }
    // Listeners of "uncaughtError" anywhere: a report is offered to script
    // only while there is one.
    void incrementUncaughtErrorListeners() { m_uncaughtErrorListeners++; }
    void decrementUncaughtErrorListeners() { m_uncaughtErrorListeners--; }
    bool hasUncaughtErrorListeners() const { return m_uncaughtErrorListeners > 0; }
    // The reporter's guard against errors raised while reporting.
    int32_t uncaughtReportDepth() const { return m_uncaughtReportDepth; }
    void enterUncaughtReport() { m_uncaughtReportDepth++; }
    void leaveUncaughtReport() { m_uncaughtReportDepth--; }

    // ---- Queued script work of content (ContentScripts.h) ----
    // Nodes waiting for their script objects, timelines' nodes waiting to
    // run their frame scripts, and the entry scripts of DoABC blocks
    // waiting for their initializers with the code contexts they run in.
    TXgc::GCList<SObject>& constructionQueue() { return m_constructionQueue; }
    TXgc::GCList<SObject>& frameScriptQueue() { return m_frameScriptQueue; }
    TXgc::GCList<PlayerCodeContext>& pendingInitializerContexts() { return m_pendingInitializerContexts; }
    TXgc::GCList<Nerith::ScriptEnvironment>& pendingInitializerScripts() { return m_pendingInitializerScripts; }
    // The object the running broadcast is for; none outside one.
    Nerith::ScriptInstance* currentDispatchTarget() const { return m_currentDispatchTarget; }
    void setCurrentDispatchTarget(Nerith::ScriptInstance* target) { m_currentDispatchTarget = target; }
    // ---- The runtime host's hooks (RuntimeHooks.h) ----
    // Null until the runtime host installs them.
    RuntimeHooks* runtimeHooks() const { return m_runtimeHooks; }
    void setRuntimeHooks(RuntimeHooks* hooks) { m_runtimeHooks = hooks; }
    // Raises the error the hooks answer unless the running code's sandbox
    // (its name: "application", "remote"...) may use the runtime permission
    // (PlayerAvmCorePermissions.cpp); without hooks, SecurityError.
    // `toplevel` makes the errors.
    void checkRuntimePermission(PlayerToplevel* toplevel, const char* permission);
    // checkRuntimePermission, the refusal swallowed.
    bool holdsRuntimePermission(PlayerToplevel* toplevel, const char* permission);
    // The hosts' login credentials that URL requests use (made on first use).
    Nerith::ScriptInstance* loginCredentials(PlayerToplevel* toplevel);

    // ---- Frame broadcasts (events/FrameEvents.cpp) ----
    // Each goes to the dispatchers listed for it (a snapshot: listeners may
    // add or remove others meanwhile), at the target phase, never along the
    // display list.
    // "enterFrame" to the enter-frame listeners of the stage.
    void dispatchEnterFrame(DisplayList* displayList) override;
    // The frame pass of ContentScripts.h (executeQueuedActions).
    void executeQueuedActions() override;
    // "activate" (true) or "deactivate" to the player's listeners of it.
    void dispatchActivate(bool activate);
    // The same event to one object, through its phases.
    void dispatchActivateTo(Nerith::ScriptInstance* object, bool activate);
    // A ThrottleEvent of the state and rate to the throttle listeners. Any
    // state but "resume" always reaches them; a "resume" only after another
    // state (or as the first one), so repeated resumes are sent once.
    void dispatchThrottle(Nerith::String* state, double targetFrameRate);
    // The simple event of `type` on the stage object (nothing without one).
    void dispatchStageEvent(Nerith::ScriptInstance* stage, Nerith::String* type);
    // "resize" on the stage object, then, for a root content of SWF 12 and
    // later, the render broadcast of its stage.
    void onStageResize(Nerith::ScriptInstance* stage);
    // "render", once, to each live "render" listener on a stage whose
    // security context and one that called Stage.invalidate since the last
    // pass may reach each other; then the requests are dropped. Nothing
    // while a render broadcast runs.
    void dispatchRender(DisplayList* displayList);
    // A FullScreenEvent with the two flags on the stage object.
    void dispatchFullScreen(Nerith::ScriptInstance* stage, bool fullScreen, bool interactive);
    // The "allComplete" listeners are kept and told only for a debugger or
    // when the running code's compatibility record has player flag 14.
    void addAllCompleteListener(EventDispatcherObject* listener);
    // "allComplete", with `target` as the events' target (else each
    // listener's own), to every listener still alive.
    void dispatchAllComplete(Nerith::ScriptInstance* target);
    // PlayerAvmCoreFrameHooks.cpp: reported as an uncaught error of no
    // known content.
    void reportFrameStepException(Nerith::Exception* exception) override;
    void dispatchSoundComplete(TXgc::RCObject* channelObject) override;

    // ---- Operations of the VM core ----
    Nerith::Toplevel* createToplevel(Nerith::PoolEnv* env) override;
    int32_t defaultApiVersion() override;
    void interrupt(Nerith::MethodEnv* env, Nerith::InterruptKind kind) override;
    void stackOverflow(Nerith::MethodEnv* env) override;
    void outermostTryEntered() override;
    void outermostTryLeft() override;
    void catchEntered(int32_t catchAction) override;
    // The core's tables, then every legacy movie object the marking left
    // white lets go of its node (AVM1MovieObject::detachAVM1Movie).
    void beforeSweep() override;
    // With debugging allowed: the player's script debugger
    // (player/debugger/PlayerScriptDebugger.h), halting through the
    // player's halt thread.
    std::unique_ptr<Nerith::Debugger> createDebugger() override;
    // With sampling switched on (kSamplingVariable set in the environment;
    // off by default): the VM's sampler, which the sampler package's
    // functions then drive.
    std::unique_ptr<Nerith::Sampler> createSampler() override;
    static constexpr const char* kSamplingVariable = "ZARVO_SAMPLING";

private:
    PlayerAvmCore(CorePlayer* player, bool debuggingAllowed);

    void initPlayerLibrary();
    void internPlayerStrings();
    // The stack limits of the calling thread, from its real bounds.
    void initStackLimits();
    // Raises 1503 (a ScriptTimeoutError that no script catches).
    [[noreturn]] void throwTermination(Nerith::MethodEnv* env);
    // Makes the main Stage's script object under `context`, bound to the
    // main display list's root node and linked with the list.
    void createStage(PlayerToplevel* toplevel, Nerith::CodeContext* context);
    // Constructs player class `classId` with the engine's own instance
    // creator (classes script may not construct), under the code context of
    // the toplevel's root content.
    Nerith::ScriptInstance* constructByEngine(PlayerToplevel* toplevel, uint32_t classId);

    CorePlayer* const m_player;
    const bool m_debuggingAllowed;
    bool m_destroyed = false;
    bool m_terminated = false;
    bool m_scriptsHalted = false;
    bool m_creatingToplevel = false;
    // The watchdog was armed by the entry into script now running.
    bool m_entryArmedTimeout = false;
    int32_t m_messageLanguage = -1;

    // Not traced: the objects unlink themselves when they are finalized.
    // Set before any member whose construction allocates: the collector's
    // presweep hook is live from the base's construction on, so a
    // collection in the member initializers below runs beforeSweep, which
    // walks this list (the memory a core is built in holds an earlier
    // object's words).
    AVM1MovieObject* m_avm1MovieHead = nullptr;
    Nerith::PoolObject* m_playerLibraryPool = nullptr;
    Nerith::Domain* m_playerLibraryDomain = nullptr;
    TXgc::RCList<Nerith::String> m_playerStrings;

    // The core is a root but not a counted holder: these hold counts.
    TXgc::RCMember<Nerith::ScriptInstance> m_stageObject;
    TXgc::RCMember<Nerith::ScriptInstance> m_initialWindow;
    TXgc::RCMember<Nerith::ScriptInstance> m_nativeApplication;
    TXgc::RCMember<Nerith::ScriptInstance> m_applicationObject;
    TXgc::RCMember<Nerith::String> m_applicationId;
    TXgc::RCMember<Nerith::String> m_publisherId;
    TXgc::RCMember<Nerith::ScriptInstance> m_applicationDescriptor;
    TraceSettings m_traceSettings;
    SObject* m_nodeBeingBound = nullptr;
    TXgc::GCList<SObject> m_constructionQueue;
    TXgc::GCList<SObject> m_frameScriptQueue;
    TXgc::GCList<PlayerCodeContext> m_pendingInitializerContexts;
    TXgc::GCList<Nerith::ScriptEnvironment> m_pendingInitializerScripts;
    Nerith::ScriptInstance* m_currentDispatchTarget = nullptr;
    TXgc::GCMember<RuntimeHooks> m_runtimeHooks;
    TXgc::GCMember<ClipboardReferenceTables> m_clipboardReferenceTables;
    TXgc::RCMember<Nerith::ScriptInstance> m_loginCredentials;

    int32_t m_uncaughtErrorListeners = 0;
    int32_t m_uncaughtReportDepth = 0;
    // A throttle state other than "resume" was sent last (as at the start).
    bool m_throttled = true;
    bool m_renderInProgress = false;
    // Player flag 14 of a compatibility record (level 4 and later).
    static constexpr uint32_t kAllCompleteFlag = 1u << 14;
    static constexpr uint32_t kAllCompleteListenerCapacity = 128;
    bool allCompleteListenersActive();
    TXgc::WeakRefList<EventDispatcherObject> m_allCompleteListeners;

    uintptr_t m_stackBase = 0;
    uintptr_t m_normalStackLimit = 0;
    // Overflow errors being built now, and overflows not yet unwound.
    int32_t m_overflowDepth = 0;
    int32_t m_overflowCount = 0;

    std::unique_ptr<PlayerConsoleOutput> m_console;
    // Outside the core's own extent, which the collector scans as a root:
    // the watchdog's thread writes its locks while a collection may run.
    std::unique_ptr<ScriptTimeoutWatchdog> m_watchdog;
};

}  // namespace PlayerScript

// CorePlayer: the player, one per running application. It is the hub through
// which the subsystems reach each other: it owns the stages and the loaded
// movies, the legacy value model's stacks, global objects and interned names,
// the security contexts and the managers of the later services, and it asks
// the platform for what needs the operating system through its virtual
// operations, which the platform's player (CTPlayer) supplies.
//
// The object lives in fixed-size allocator memory (it is made with `new`)
// and registers its whole extent as a collector root, so the collected
// objects its members point to stay alive. Members of collected types carry
// the write barrier; reference-counted ones hold a count, since a root's
// words do not keep a counted object out of its collector's reaps.
//
// Every call from the platform into the player goes through the entry guard
// (PlayerEntryGuard); work that may close the player asks mustClose and ends
// with closeGuarded.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/Telemetry.h"
#include "display/DisplayListManager.h"
#include "display/geometry/Rect.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/LegacyHost.h"
#include "legacy/RCScriptAtom.h"
#include "legacy/ScriptAtom.h"
#include "memory/GCMember.h"
#include "memory/GCRoot.h"
#include "memory/MemoryStatus.h"
#include "memory/RCMember.h"
#include "memory/WeakRefList.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContextTable.h"
#include "net/stream/connection/IdleHandlerList.h"
#include "net/url/provider/LoaderOptions.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/PlayerSoundState.h"
#include "player/input/InputRecords.h"
#include "player/input/DragState.h"
#include "player/input/PointerState.h"
#include "player/legacy/InternedNames.h"
#include "player/legacy/NameTable.h"
#include "player/legacy/NumberStringCache.h"
#include "player/util/HashTable.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"
#include "player/util/ZarvoKey.h"
#include "player/RunningAverage.h"
#include "player/ThreadList.h"
#include "player/TimelineTable.h"
#include "net/url/provider/ClipLoadListener.h"
#include "render/bitmap/BitmapCache.h"

struct ActionContext;
struct ZarvoKey;
class TouchPointState;
class NetStreamEngine;
class ActionList;
class ContentWarnings;
class ApplicationDescriptor;
class AuxiliaryData;
class CameraInstanceManager;
class ComponentFactory;
enum class FileReferenceKind : uint8_t;
class PlatformFileReference;
class ExternalInterfaceHost;
class CharsetTable;
class CTStageView;
class SignedLibraryCache;
class CTFileManager;
class CTGlobals;
class DebuggerHaltThread;
struct DebuggerSettings;
class DeferredCall;
class DisplayList;
struct ActiveVideos;
class HeapScriptNameHashTable;
class IntervalMgr;
class PlayerDebugger;
class PlayerScriptHooks;
class RichEdit;
class Runtime;
class MicrophoneInstanceManager;
class ShaderJobManager;
class FileReferenceManager;
class FileJobWorker;
class NetConnectionCore;
class NetMonitor;
class NetworkChangeMonitor;
class NetworkASync;
class PlayerGCHooks;
class PlayerGlyphEngine;
class ScriptObject;
struct NativeCallInfo;
using NativeFunction = void (*)(NativeCallInfo* call);
class ScriptPlayer;
struct ScriptPlayerHandle;
class ScriptThread;
class SecurityContext;
class UrlAccessCheck;
class URLRequest;
class LoadRequestRef;
struct PlayerCapabilities;
class SettingsManager;
class SharedObjectList;
class SObject;
struct FloatPoint;
class StringRep16;
class URLStreamLoader;
class ZarvoString;

namespace Nerith {
class AvmCore;
class ScriptInstance;
class String;
class Toplevel;
}  // namespace Nerith

namespace PlayerScript {
class EventDispatcherObject;
}

namespace coreplayer {
class Window;
}

class CorePlayer : public TXgc::GCRoot,
                   public TXgc::MemoryStatusListener,
                   public MessageQueueOwner,
                   public LegacyHost {
public:
    // The render modes of the application descriptor.
    enum RenderMode : uint32_t {
        kRenderModeAuto = 0,
        kRenderModeCpu = 1,
        kRenderModeGpu = 2,
        kRenderModeDirect = 3,
    };
    static constexpr uint16_t kDefaultMaxActionCallDepth = 256;
    static constexpr uint16_t kDefaultMaxRecursionDepth = 256;
    // The event dispatchers of the player's broadcasts.
    enum BroadcastListeners : uint32_t {
        kActivateListeners,
        kDeactivateListeners,
        kThrottleListeners,
        kBroadcastListenerKinds,
    };
    using DispatcherList = TXgc::WeakRefList<PlayerScript::EventDispatcherObject>;
    static constexpr int kLegacyStackCount = 4;
    static constexpr int32_t kNativeClassCacheBuckets = 16;
    // The version text of the root movie's "$version".
    static constexpr const char* kVersionText = "IOS 12,0,0,62";

    // Makes the main stage and, inside the entry guard, everything else:
    // the root movie, the names, the legacy global objects, the managers.
    // While the heap is aborting only the unguarded part runs: the bare
    // player is closed by the first entry that sees mustClose.
    CorePlayer(CTGlobals* globals, TXgc::GC* gc);
    // Stops the player unless the platform's stop already tore it down.
    ~CorePlayer() override;

    // ---- Virtual operations: what the platform's player supplies ----
    // A change of the heap's memory status (memoryStatusChange forwards the
    // new one).
    virtual void onMemoryStatus(TXgc::MemoryStatus level);
    // The last step of onMemoryExhausted; nothing in the base.
    virtual void onMemoryCritical();
    // A system alert with "Cancel" and "OK"; nothing in the base.
    virtual void showAlert(const char* title, const char* message);
    // Content carried script byte code instead of a compiled block (which
    // is skipped): the platform tells the user once per process; nothing
    // in the base.
    virtual void showUncompiledScriptAlert();
    // Releases the content and the services; the object and its locks stay.
    virtual void stop();
    // Deletes the player (the close path's last step).
    virtual void deleteSelf();
    // An "FSCommand:" URL of content with its argument: 1 when the
    // platform took it, 0 when the core handles it (nothing in the base).
    virtual int32_t handleFSCommand(const char* url, const char* argument);
    // Opens the URL in the named window; the platform decides how.
    virtual void openURL(const char* url, const char* windowName) = 0;
    // The player whose runtime link answers application queries.
    virtual CorePlayer* getPlatformPlayer() = 0;
    // The platform's stage view the player shows in; none without one.
    virtual CTStageView* getStageView() const { return nullptr; }
    // True when the platform runs the frame timer (and paces frames).
    virtual bool startPlatformTimer(int32_t value, int32_t limit) = 0;
    virtual void stopPlatformTimer() = 0;
    // The only clock of the frame step, the statistics and frame timing:
    // milliseconds since start-up.
    virtual int32_t getTimeMs();
    virtual int32_t getScriptTimeoutMs();
    // Writes one line of script console output (trace text, uncaught
    // errors) to the player's trace output. `flag` is the line's kind as
    // the trace code passes it on.
    virtual void traceLine(const char* utf8, int32_t flag) = 0;
    // The platform's language code, which picks the language of message
    // texts.
    virtual const char* platformLanguage() = 0;
    // Shows the text of an uncaught script error to the user, where the
    // platform has such a display.
    virtual void showScriptError(const char* utf8) = 0;
    // The table of character-set names and their code pages.
    virtual CharsetTable* charsetTable() = 0;
    // The platform's answer to a request for depth and stencil buffers (the
    // descriptor's "depthAndStencil" in the direct render mode).
    virtual bool confirmDepthAndStencil(bool requested);
    // The input modes the platform delivers (bit 0 touch points, bit 1
    // gestures); none in the base.
    virtual uint32_t supportedInputModes();
    // The platform's key-state query by script key code (16 shift, 17
    // control, 18 alt, 15 command): every key reads as up on this platform.
    virtual bool isKeyDown(int32_t keyCode);
    // Whether the platform has a pointer cursor: none on this platform.
    virtual bool hasMouseCursor();
    // Fills `names` with the gesture event types the platform recognizes,
    // once, when it delivers gestures; none in the base.
    virtual void listSupportedGestures(std::vector<std::string>& names);
    // Fills `names` with the remote-notification styles the platform
    // shows, once; none in the base.
    virtual void listSupportedNotificationStyles(std::vector<std::string>& names);
    // Registers the application for remote notifications in the given
    // styles (every style without a list); nothing in the base.
    virtual void registerRemoteNotifications(const std::vector<std::string>* styles);
    virtual void unregisterRemoteNotifications();
    // The application is active (frames run only then, or in a background
    // mode).
    virtual bool isApplicationActive();
    // The application declares an audio or location background mode.
    virtual bool hasBackgroundMode();
    // After the tags and "enterFrame" of every frame.
    virtual void afterEnterFrame();
    // Every idle pass: the platform's mixer lets go of what stopped, starts
    // what waited for its data, and the channels that played to their end
    // raise their completion events. The core has no mixer: nothing.
    virtual void serviceSounds();
    // Kind 1 writes the statistics line; the platform's player writes it for
    // kind 2 (the periodic line) too.
    virtual void writeTelemetryLine(int32_t kind);

    // ---- Entry, closing ----
    // True when the player must be closed now: the heap aborts and this
    // thread is outside it, or a close was requested; never while a close
    // runs.
    bool mustClose() override;
    // Sets `closing` and deletes the player under its own entry frame, even
    // while the heap aborts.
    void closeGuarded() override;
    bool isInFrameStep() const override { return m_doPlayDepth > 0; }
    bool runInEntryScope(void (*delivery)(void* context), void* context) override;
    bool isStoppedOrTornDown() const override { return m_stopped || m_tearingDown; }
    bool isClosing() const { return m_closing; }
    void requestClose() { m_closeRequested = true; }
    bool isTearingDown() const { return m_tearingDown; }
    void setTearingDown(bool tearingDown) { m_tearingDown = tearingDown; }

    // ---- The name table (also the string table of legacy values) ----
    // The name value (tag 5) of the table's entry for the record's text; the
    // record itself is entered when the text is new.
    ScriptAtom internName(StringRep16* text);
    // The same for a NUL-terminated UTF-16 text.
    ScriptAtom internString(const char16_t* text);
    // A legacy string value (tag 4) of 8-bit text: UTF-8 from SWF version 6
    // on, the system code page before; "" gives the shared empty record.
    ScriptAtom newStringAtom(const char* text);
    // What string records need of the player: its collector, the shared
    // empty record and the name table.
    StringRep16Host& recordHost() { return m_names; }
    NameTable& nameTable() { return m_names; }
    StringRep16* emptyString() const { return m_emptyString; }
    ScriptAtom internedName(InternedName name) const { return m_internedNames[name]; }
    ScriptAtom booleanName(bool value) const { return m_booleanNames[value ? 1 : 0]; }
    // The handler name of a clip-event bit (the empty name for a bit
    // without one).
    ScriptAtom clipEventName(int bit) const { return m_clipEventNames[bit]; }
    // 1 ("_x") to 22 ("_ymouse") for the legacy property names, else 0.
    int32_t propertyIndex(ScriptAtom name) const;
    // The name-to-index table of the legacy properties.
    HeapScriptNameHashTable* propertyNames() const { return m_propertyNames; }

    // ---- Content ----
    // The SWF version that every version-dependent rule tests: the running
    // legacy code's, else the root movie's (23 when unknown); 0 while the
    // player is being torn down.
    int getContentVersion();
    // The innermost running legacy code context, or null.
    const ActionContext* actionContext() const { return m_actionContext; }
    // The root movie's case rule: member names compare case-sensitively from
    // SWF 7 on.
    bool isCaseSensitive() const;
    ScriptPlayer* rootPlayer() const { return m_rootPlayer; }
    // The chain of contents made for clip, variable and data loads.
    ScriptPlayer* retiredPlayers() const { return m_retiredPlayers; }
    // The movie whose version decides version-dependent behaviour.
    ScriptPlayer* versionPlayer() const { return m_versionPlayer; }
    DisplayList* displayList() const { return m_displayList; }
    // The count of videos whose timelines play, shared with their codecs.
    std::shared_ptr<ActiveVideos> videoActivity();
    DisplayListManager& displayLists() { return m_displayLists; }
    // The pointer cursor's kind (0 auto, 1 arrow, 2 button, 3 hand, 4
    // ibeam), chosen by zarvo.ui.Mouse (the platform has none to show
    // here); its visibility is setCursorVisible's.
    int32_t cursorCode() const { return m_cursorCode; }
    void setCursorCode(int32_t code) { m_cursorCode = code; }
    // Sets the movie's legacy "$version" to kVersionText, as the system
    // (no security context is current meanwhile).
    void setVersionVariable(ScriptPlayer* movie);
    // Deletes every loaded movie and the retired ones; the player's own root
    // movie is replaced by a fresh empty one unless the player is being torn
    // down or quits.
    void unloadAllMovies();
    bool isQuitRequested() const { return m_quitRequested; }
    // The quit check of every frame-loop and platform entry: false while
    // the timers fire (their pass finishes first); otherwise a quit asked
    // for and not yet handled tells the platform "FSCommand:quit" once and
    // resets the content. Answers whether the player quits.
    bool isQuitting();

    // ---- Levels and load targets (player/CorePlayerLevels.cpp) ----
    // Levels above this number are refused unless forced.
    static constexpr int32_t kMaxLevelNumber = 0x7EFFFFFC;
    // The content of level n, made and chained behind the root content
    // (shown in `list`) when missing. An existing level is emptied for the
    // new load unless `keep` (level 0 while it holds nothing is kept as it
    // is); level 0 holding a movie resets the player first. Null for a
    // level above kMaxLevelNumber unless `force`.
    ScriptPlayer* getLevelContent(DisplayList* list, int32_t level, bool keep, bool force);
    // Level 0 resets the content; another level goes from the chain with
    // its movie (nothing when it is not loaded).
    void unloadLevel(int32_t level);
    // Empties a clip before a movie loads into it: a level's root clip
    // unloads its level; another clip gives way to an empty content in its
    // place (as newContentForClip).
    void unloadClip(ScriptThread* clip);
    // Takes a clip away: a level's root clip unloads its level; another
    // clip's node leaves its parent (as the timeline's removal does).
    void removeClip(ScriptThread* clip);
    // The content a load fills, by the request's kind bits: the root
    // content, a level (number target) or a clip (path or clip target,
    // replaced by a new content in its place). Null when the target does
    // not exist or is refused.
    ScriptPlayer* contentForLoadTarget(uint32_t flags, ScriptAtom target, SecurityContext* requester);
    // A new content shown where the clip was: the clip's node gives way to
    // a node of the new content with its depth, matrix, colour transform,
    // name, clip depth, clip actions and (newer content) its cached-bitmap,
    // background and filters. Null when the clip has no node, or a
    // script-made clip no sibling at its level's depth.
    ScriptPlayer* newContentForClip(ScriptThread* timeline);
    // A new content that takes a variable or data load for `target` (an
    // object, a level number or a clip path) and hands it the text when the
    // load ends; the player keeps it until then (deleteRetiredContent).
    ScriptPlayer* newContentForObject(ScriptAtom target);
    // Unlinks a content made for a clip or an object load and deletes it.
    void deleteRetiredContent(ScriptPlayer* content);
    // The content of a legacy Sound's file, numbered by the Sound's load
    // id: shown in no level, kept with the retired contents (whose frame
    // step runs it while it streams), plays once.
    ScriptPlayer* newSoundContent(int32_t number);
    // The content a sound-file load (kind bit 0x100) fills: numbered by the
    // load id of the legacy Sound the target value is (with kind bit
    // 0x1000) and linked to it, else by the target value; null without a
    // number.
    ScriptPlayer* soundContentForLoad(uint32_t flags, ScriptAtom target);
    // That content while it exists, or null; unloading deletes it.
    ScriptPlayer* findSoundContent(int32_t number) const;
    void unloadSoundContent(int32_t number);
    // Empties the player's content: timers, queued streams, stages, focus
    // and listener lists go, every movie is unloaded and a fresh empty root
    // content takes level 0. Used when level 0 is replaced and when the
    // player quits.
    void resetContent(bool forgetGlobals);
    bool isContentResetting() const { return m_contentResetting; }
    // System.useCodePage: 8-bit text from outside is read in the system
    // code page rather than as UTF-8.
    bool useCodePage() const { return m_useCodePage; }
    void setUseCodePage(bool on) { m_useCodePage = on; }
    // Security.disableAVM1Loading: loads of legacy content are refused.
    bool disableAVM1Loading() const { return m_disableAVM1Loading; }
    void setDisableAVM1Loading(bool on) { m_disableAVM1Loading = on; }
    // Content data was found invalid: the player quits.
    void setContentError() {
        m_contentError = true;
        m_quitRequested = true;
    }
    // The same, saying which content and why: the first finding is kept for
    // the embedder's report (the content's URL, the reason in words).
    void setContentError(const char* contentUrl, std::string reason) {
        if (!m_contentError) {
            m_contentErrorUrl = contentUrl != nullptr ? contentUrl : "";
            m_contentErrorReason = std::move(reason);
        }
        setContentError();
    }
    bool contentError() const { return m_contentError; }
    // Empty when the finding did not say.
    const std::string& contentErrorUrl() const { return m_contentErrorUrl; }
    const std::string& contentErrorReason() const { return m_contentErrorReason; }
    // The number of the next instance name the player generates
    // ("instance1", "instance2", ...).
    int32_t nextInstanceNumber() { return ++m_instanceCounter; }
    // The number of the next root display object of script content
    // ("root1", "root2", ...).
    int32_t nextRootNumber() { return ++m_rootCounter; }
    // The time-out the content's script limits set (0: the default); a
    // platform's own getScriptTimeoutMs takes precedence.
    void setContentScriptTimeoutMs(int32_t milliseconds) {
        m_contentScriptTimeoutMs = milliseconds;
        m_scriptTimeoutMs = 0;
    }

    // ---- Target paths ----
    // The timeline's place on the stage in slash ("/b/a") or dot
    // ("_level0.b.a") syntax: "/" and "_level0" for the root movie, "_levelN"
    // for level N (loaded or not), "?" for a clip without a name. With
    // kHonourLockRoot a lockroot clip is the root of the paths beneath it.
    // True when the text is not empty.
    static constexpr int kHonourLockRoot = 1;
    bool getTargetPath(ZarvoString* out, ScriptThread* timeline, char separator, int flags);
    // A script trace line: to the platform's trace log when the
    // configuration asks, and to a connected debugger.
    void trace(const char* message);
    // The timeline a target path names ("_levelN", or "/" for level 0), or
    // null when there is none.
    // A path of clip names in slash ("/a/b", "a/b", "../c") or dot
    // ("_level0.a", "_root.a", "_parent.c") syntax is looked up from
    // `start` (null: the root content's node).
    ScriptThread* findClipForTarget(SObject* start, const char* path, SecurityContext* context);
    // The getURL flag that says its target text names a clip.
    static constexpr uint32_t kLoadTargetIsClip = 0x40;
    // Rewrites a getURL's load target, seen from the calling code's
    // timeline: a level name stays and clears kLoadTargetIsClip; "/" is
    // "_level0" (or the caller's level path); a clip target becomes its
    // slash path, a level's root its level. False when the clip does not
    // exist. Nothing changes without flags.
    bool resolveLoadTarget(std::string& target, ScriptThread* timeline, uint32_t& flags);

    // ---- Legacy objects ----
    // A new legacy object of kind 0 with room for `capacity` members (at
    // least 4), in the player's current security contexts.
    ScriptObject* newScriptObject(uint32_t capacity);
    // A new legacy array (kind 7) with room for length + 3 members.
    ScriptObject* newArray(int32_t length);
    // Calls a legacy function: `function`, else the member `name` of
    // `target`, with this = target. argc arguments are popped from legacy
    // stack 0 (the last pushed is the first argument) and one result is
    // pushed. 1 when action lists were queued (the caller then runs
    // processActionQueues).
    int callFunction(ScriptObject* target, ScriptThread* timeline, ScriptAtom name, int argc, bool construct,
                     ScriptObject* function, int flags, bool registerTimeline);
    // Runs the queued legacy action lists: no legacy byte code runs, so
    // that means emptying them, at once or, while a connected debugger
    // waits, through the halt thread's resume.
    void processActionQueues(int flag);
    // Sends `method` with the arguments to the listeners of the class
    // object `className` (a dotted path from the global object allowed) in
    // each legacy global object. With `filter`, only where no global
    // security context is set or `filterList` is the player's display list.
    // True when some listener call queued actions.
    bool broadcastLegacyEvent(const char* className, const char* method, const ScriptAtom* arguments,
                              int32_t count, int flags, bool filter, DisplayList* filterList);
    // The class name of a legacy object as a string value: its kind's class,
    // or for a plain object the dotted path its constructor is registered
    // under ("Object" when none is found).
    void getLegacyClassName(ScriptAtom* out, ScriptObject* object);
    // Sets the member `name` of `object` to a new function object that calls
    // `callback` with `data` as its native data.
    void defineNativeFunction(ScriptObject* object, const char* name, NativeFunction callback, intptr_t data);

    // ---- Legacy native classes and global objects (player/legacy/NativeFunctions.cpp,
    // player/legacy/GlobalObject.cpp) ----
    // A function object of the table's class `classId` whose native data is
    // the method index; as a constructor it also gets a prototype object.
    // An id absent from the table leaves *out untouched.
    void makeNativeFunction(int32_t classId, int32_t methodIndex, bool asConstructor, ScriptAtom* out);
    // How often the table was scanned for an id the cache did not know.
    uint32_t nativeClassScans() const { return m_nativeClassScans; }
    // A class: a constructor carrying the dispatcher and native data, and
    // its prototype (linked both ways, prototype of "Object").
    void makeNativeClass(NativeFunction dispatcher, intptr_t nativeData, ScriptAtom* constructor,
                         ScriptAtom* prototype);
    // Makes the object an instance of the global class of that name under
    // the object's security context; functionForm hides the prototype link
    // from SWF 5 code.
    void setPrototypeByClassName(ScriptObject* object, ScriptAtom className, bool functionForm);
    void setClassByName(ScriptObject* object, const char* className, bool functionForm);
    // The global object of the current security context, made on request;
    // null without a current security context.
    ScriptObject* getGlobalObject(bool create);
    // Makes the current security context's global object; false when its
    // hidden content cannot be made.
    bool createGlobalObject();
    // The classes a new global object gets from the player itself.
    void addGlobalClasses(ScriptObject* global);
    // The native function of "ASnative" (method 0) and "ASconstructor" (1):
    // with two arguments, the table's function (class id, method index).
    static void asNativeDispatcher(NativeCallInfo* call);
    // The class 11 dispatcher: 0 fills the capabilities object (this), 1
    // answers a memory figure.
    static void queryCapabilities(NativeCallInfo* call);
    // The current security context's registry of exported symbol names.
    HeapScriptNameHashTable* getClassRegistry();
    // Registers (or, with a null constructor, removes) the class of an
    // exported symbol; 0 without a registry.
    int registerClass(const char* symbolName, ScriptObject* constructor);
    // A display object was placed: its clip object becomes an instance of
    // its class (the registered one, else its kind's), whose constructor
    // runs.
    void initClipObject(ScriptThread* timeline);
    // The arguments object of a running function: an array with "callee"
    // and "caller".
    void makeArgumentsArray(const ActionContext* context, ScriptAtom* out);
    // While set, objects made with a capacity above 7 get no member index.
    void setContentErrorFlag(bool on) { m_contentErrorFlag = on; }
    bool contentErrorFlag() const { return m_contentErrorFlag; }
    // The content of that layer (level) number: a level, else the hidden
    // content of a global object; null when none has it.
    ScriptPlayer* findContentByLayer(int32_t layer);
    // The layer number of the hidden content that holds a global object.
    static constexpr int32_t kGlobalLayer = 15999;
    // The hidden contents of the global objects made so far, chained by
    // their next level; they live until the player stops.
    ScriptPlayer* globalContents() const { return m_globalContents; }

    // ---- Object conversions of legacy values ----
    // Objects give themselves, movie clips their timeline's object, other
    // values a new wrapper (toObjectValue); null for undefined and null.
    ScriptObject* atomToObject(ScriptAtom value);
    // Objects and movie clips unchanged; numbers, booleans and strings
    // wrapped in a new object of their class; undefined and null stay.
    ScriptAtom toObjectValue(ScriptAtom value);
    // The innermost running code context; the scope pushes one for its
    // life (natives that run code of their own, tests).
    void pushActionContext(ActionContext* context);
    void popActionContext(ActionContext* context);

    // ---- Member access by name and target path (player/legacy/MemberLookup.cpp,
    // ClipNames.cpp, TargetPathWalk.cpp, Variables.cpp) ----
    // The version member lookup tests: the running code's, else 7 or the
    // root movie's when later.
    int lookupVersion() const;
    // Reads a member with the legacy rules (scope values, version flags,
    // getters, prototypes, clip names; flags bit 0 asks for "__resolve",
    // bit 1 for the owning object in *outOwner). 1 when found, else 0 with
    // *out undefined.
    int getMember(ScriptObject* object, ScriptAtom name, ScriptAtom* out, int flags, ScriptAtom* outOwner);
    // The same comparing names by identity, through prototype caches.
    int getMemberCaseSensitive(ScriptObject* object, ScriptAtom name, ScriptAtom* out, int flags,
                               ScriptAtom* outOwner);
    int getMemberByName(ScriptObject* object, const char* text, ScriptAtom* out, int flags, ScriptAtom* outOwner);
    // callFunction, then the queued actions when it asks for them.
    int callFunctionAndRun(ScriptObject* target, ScriptThread* timeline, ScriptAtom name, int argc, bool construct,
                           ScriptObject* function, int flags, bool registerTimeline);
    // Calls the member `text` of the object with argc arguments already on
    // legacy stack 0; the result is left there.
    int callMethodByName(ScriptObject* object, ScriptThread* timeline, const char* text, int argc);
    // While set, member reads return stored values without running getters.
    bool gettersSuppressed() const { return m_suppressGetters; }
    void setGettersSuppressed(bool on) { m_suppressGetters = on; }
    // While set, lock-root clips do not stop "_root" and "/" climbs.
    bool ignoresLockRoot() const { return m_ignoreLockRoot; }
    void setIgnoreLockRoot(bool on) { m_ignoreLockRoot = on; }
    // The object a target path leads to from `start` (flags bit 0: ":"
    // does not end a component; bit 1: the walk may not enter objects), or
    // null.
    ScriptObject* resolveTargetPath(ScriptObject* start, const char* path, int flags, SecurityContext* context);
    // The root display node of the context's content (mode 1: else level
    // 0's) and the node above it.
    void findRootNodes(DisplayList* list, SecurityContext* context, int mode, SObject** root, SObject** above);
    // findClipForTarget, null unless the running code may access the clip.
    ScriptThread* findAccessibleClip(SObject* start, const char* path, int mode, SecurityContext* context);
    // The content of a level a path names: null when missing, reserved
    // (above kMaxLevelNumber, unless the running code is privileged), or
    // hidden from the running code.
    ScriptPlayer* levelContentForPath(int32_t level);
    // The objects variables are looked for in, innermost first (at most
    // 16): the context's scope chain, else the clip's object and the global
    // object; their count.
    int32_t buildScopeList(ScriptThread* clip, ScriptObject** out);
    // Variables through the scope list and path names.
    int getVariable(ScriptThread* clip, const char* name, ScriptAtom* out, ScriptAtom* outOwner, int flags);
    char* getVariableText(ScriptThread* clip, const char* name);
    void setVariable(ScriptThread* clip, const char* name, ScriptAtom value);
    void setVariableText(ScriptThread* clip, const char* name, const char* text);
    // A frame number or label, optionally after a target path: its timeline
    // and 0-based frame, or null.
    ScriptThread* resolveFrameReference(const char* text, ScriptThread* clip, int32_t* frame);
    // The path part of a variable name resolved to a clip (the clip itself
    // without a path), the name part in *name; null when the path fails.
    ScriptThread* splitVariablePath(const char* text, ScriptThread* clip, std::string* name);

    // ---- Text fields bound to legacy variables (TextFieldVariables.cpp) ----
    // Binds the field to the variable name (empty unbinds); a bound field
    // shows the variable's value at once when it has one, else writes the
    // initial text (when given) into the variable.
    void bindTextField(RichEdit* field, const char* name, const char* initialText = nullptr);
    // The key of a variable of the clip: the clip's slash target path
    // ("_level0" before a leading "/"), ":" and the name, in lower case
    // where names ignore case. When the name's clip is not found, the key
    // its text names (resolveVariablePath).
    std::string variablePath(ScriptThread* clip, const char* name);
    // Shows the pending value of the variable in the fields bound to it
    // and drops it from the pending ones.
    void applyPendingVariable(const std::string& path);
    // Every pending variable, once per frame advance.
    void updateBoundTextFields();
    // The field (of the node, under the owner clip) takes the text of its
    // variable's value; false when the variable is not found.
    bool showVariable(ScriptThread* owner, SObject* node, RichEdit* field);
    // The interned name of a UTF-16 text; of an array index.
    ScriptAtom makeNameAtom(const char16_t* text);
    ScriptAtom indexToName(int32_t index);

    // ---- Clip properties by index (player/legacy/ClipProperties.cpp,
    // DisplayNodeProperties.cpp) ----
    // The property's value as script reads it; false when it has none.
    bool getClipProperty(ScriptThread* timeline, int32_t index, ScriptAtom* out);
    // Ignores NaN; else setNodeProperty on the timeline's node.
    void setClipProperty(ScriptThread* timeline, int32_t index, double value);
    void setClipPropertyValue(ScriptThread* timeline, int32_t index, ScriptAtom value);
    void setQualityByName(const char* name);
    // "LOW", "MEDIUM", "HIGH", "BEST", "8X8", "16X16", or null.
    const char* getQualityName() const;
    // The sound buffer time in seconds.
    int32_t soundBufferTime() const { return m_soundBufferTime; }
    // The numeric setters of "_highquality", "_focusrect" and
    // "_soundbuftime".
    void setHighQuality(double value);
    void setShowFocusRect(SObject* node, double value);
    void setSoundBufferTime(double value);

    // ---- Debugger halting and the calls it defers ----
    void setHalted(bool halted);
    bool isDebuggerHalted() const { return m_debuggerHalted; }
    // Halts until the debugger resumes the player.
    void haltForDebugger();
    void resumeFromHalt();
    // The debugger connection settings of the settings store: reading
    // fills the record and answers the port; writing stores all five
    // (nothing without a settings manager).
    int32_t readDebuggerSettings(DebuggerSettings& settings);
    void writeDebuggerSettings(const DebuggerSettings& settings);
    // The debugger agent holds script while it connects.
    void setDebuggerHold() { m_debuggerHold = true; }
    bool debuggerHold() const { return m_debuggerHold; }
    // Whether content may outline the redrawn regions (on unless the
    // embedder turns it off).
    bool redrawRegionsAllowed() const { return m_redrawRegionsAllowed; }
    void setRedrawRegionsAllowed(bool allowed) { m_redrawRegionsAllowed = allowed; }
    // Set while the settings store is read or written: what the store does
    // then is the player's own work, not the content's activity.
    bool settingsAccess() const { return m_settingsAccess; }
    // For its life: settings access set and the debugger's hold lifted;
    // both as they were afterwards.
    class SettingsAccessScope {
    public:
        explicit SettingsAccessScope(CorePlayer& player)
            : m_player(player), m_access(player.m_settingsAccess), m_hold(player.m_debuggerHold) {
            player.m_settingsAccess = true;
            player.m_debuggerHold = false;
        }
        ~SettingsAccessScope() {
            m_player.m_settingsAccess = m_access;
            m_player.m_debuggerHold = m_hold;
        }
        SettingsAccessScope(const SettingsAccessScope&) = delete;
        SettingsAccessScope& operator=(const SettingsAccessScope&) = delete;

    private:
        CorePlayer& m_player;
        bool m_access;
        bool m_hold;
    };
    void debuggerConnectDone(bool success);
    // The player's side of a resume through the halt thread: the queues are
    // emptied and the deferred calls made.
    void completeDebuggerResume();
    // Takes ownership of the record.
    void addDeferredCall(DeferredCall* call);
    // With the debugger enabled, makes the recorded calls that are not done;
    // then destroys them all.
    void runDeferredCalls();
    size_t deferredCallCount() const { return m_deferredCalls.size(); }
    // The four action queues, made on first use.
    static constexpr uint32_t kActionQueueCount = 4;
    // The queue of the actions buttons run on their transitions and keys.
    static constexpr uint32_t kButtonActionQueue = 2;
    ActionList* actionQueue(uint32_t which);
    // Empties the four queues.
    void clearActionQueues();
    // The timelines of the player; the root content's is the first.
    TimelineTable& timelineTable() { return m_timelines; }
    // Forgets a timeline that goes: its queued actions are cancelled and it
    // leaves the timeline table.
    void forgetTimeline(ScriptThread* timeline);
    // Cancels the actions queued for a timeline, which stays.
    void cancelQueuedActionsOf(ScriptThread* timeline);
    // Makes the object an instance of the legacy global object's class of
    // that name (its "constructor" the class, its "__proto__" the class's
    // "prototype"); nothing is run. False when the global object holds no
    // such class.
    bool initAsInstanceOf(ScriptObject* object, const char* className);
    // Set when a prototype walk overflowed: the running scripts stop.
    void setAbortScripts(bool abort) { m_abortScripts = abort; }
    bool abortScripts() const { return m_abortScripts; }
    // Some object inherits clip-event handlers from a prototype.
    bool hasInheritedHandlers() const { return m_inheritedHandlers; }
    void setInheritedHandlers(bool on) { m_inheritedHandlers = on; }
    // The shared default side record of legacy objects.
    AuxiliaryData* legacyAuxData() const { return m_legacyAuxData; }
    // Stack 0 receives call results; callers push arguments on it.
    ActionScriptStack& legacyStack(int index) { return m_legacyStacks[index]; }
    // The global object of ordinary (0) and of application (1) content.
    ScriptAtom legacyGlobal(int index) const { return m_legacyGlobals[index]; }
    // Stands in for a scope whose clip no longer exists.
    ScriptObject* placeholderObject() const { return m_placeholderObject.value(); }
    // Below maxActionCallDepth: stores the depth; otherwise the depth stays
    // and actionDepthExceeded is set.
    void setActionCallDepth(uint32_t depth);
    uint16_t actionCallDepth() const { return m_actionCallDepth; }
    uint16_t maxActionCallDepth() const { return m_maxActionCallDepth; }
    bool actionDepthExceeded() const { return m_actionDepthExceeded; }

    // ---- Legacy value conversions ----
    // hint 0 default, 1 number, 2 string. 1 when the result is no object.
    int toPrimitive(ScriptAtom value, ScriptAtom* out, int hint);
    // mode 1 makes NaN the default result.
    double atomToNumber(ScriptAtom value, int mode);
    int32_t atomToInt(ScriptAtom value);
    static uint32_t doubleToUint32(double value);
    // The legacy "==" (player/legacy/LooseEquality.cpp).
    bool looseEquals(ScriptAtom a, ScriptAtom b);
    // The same timeline, or clips whose dotted target paths are equal.
    bool sameClip(ScriptAtom a, ScriptAtom b);
    // Interned string values (tag 5).
    ScriptAtom toStringAtom(ScriptAtom value);
    ScriptAtom intToStringAtom(int32_t value);
    ScriptAtom doubleToStringAtom(double value);
    ScriptAtom cStringToStringAtom(const char* text, int swfVersion);
    // The text of a value as a string record for the content version.
    StringRep16* atomToStringRep(ScriptAtom value);
    NumberStringCache& numberStrings() { return m_numberStrings; }

    // The boolean and 8-bit text forms of a value by content version, and
    // the version test of the running code (player/legacy/).
    bool atomToBool(ScriptAtom value);
    char* atomToCString(ScriptAtom value);
    bool isSwf8OrLater();

    // ---- Legacy values: text tests, property names, bound fields by path ----
    // A number text is true when not 0; any other text when it is "true"
    // or "yes" in any ASCII case (player/legacy/LegacyConversions.cpp).
    static bool parseBool(const char* text);
    // The display property index 0..21 a name ("_x" .. "_ymouse") gives
    // under the root content's case rule, else -1 (ClipProperties.cpp).
    int32_t findPropertyIndex(ScriptAtom name) const;
    // The field shows no variable any more (TextFieldVariables.cpp).
    void unbindTextField(RichEdit* field);
    // The variable key the text names from the clip without finding any
    // clip: the clip's level and path, then the text's components ("/" or
    // ":" between them, "." and "..", "_root", "_parent", "_global" as
    // level 15999, level names); at most 256 components of at most 127
    // characters. The same form as variablePath's keys.
    std::string resolveVariablePath(ScriptThread* clip, const char* text);
    // variablePath of the value's text.
    std::string variablePathForValue(ScriptThread* clip, ScriptAtom value);

    // ---- LegacyHost: what the legacy object model asks of the player ----
    // The player of a legacy object's collector, or null while there is
    // none.
    static CorePlayer* ofObject(const ScriptObject* object);
    // (player/legacy/CorePlayerLegacyHost.cpp; each answers with the
    // player's own operation of the same meaning)
    TXgc::GC* collector() const override;
    StringRep16Host& stringRecords() override;
    AuxiliaryData* sharedAuxiliaryData() const override;
    ScriptObject* newPlainObject(uint32_t capacity) override;
    ScriptObject* newArrayObject(int32_t length) override;
    bool quitRequested() const override;
    bool beingTornDown() const override;
    bool namesAreCaseSensitive() const override;
    int contentVersion() override;
    std::optional<int> runningCodeVersion() const override;
    ScriptAtom internedNameOf(const char* text, int swfVersion) override;
    ScriptAtom internedNameOf(int32_t value) override;
    ScriptAtom modelName(ModelName name) const override;
    ScriptAtom clipEventHandlerName(int bit) const override;
    int32_t toInteger(ScriptAtom value) override;
    SecurityContext* runningSecurityContext() const override;
    void setRunningSecurityContext(SecurityContext* context) override;
    bool mayAccessMembers(ScriptObject* object) override;
    ActionScriptStack& callStack() override;
    bool callWithThis(ScriptObject* target, int argc, ScriptObject* function) override;
    void runQueuedActions() override;
    void stopScripts() override;
    void reportContentError() override;
    bool inheritedHandlersSeen() const override;
    void noteInheritedHandlers() override;
    ScriptObject* clipObjectOf(ScriptThread* timeline) override;
    ScriptThread* timelineAtPath(const char* path) override;
    char* targetPathCopy(ScriptThread* timeline) override;
    bool isGlobalContent(ScriptThread* timeline) const override;
    void timelineMemberStored(ScriptThread* timeline, StringRep16* name) override;
    bool usesSystemCodePage() const override;
    StringRep16* stringRecordOf(ScriptAtom value) override;
    bool booleanOf(ScriptAtom value) override;
    void bindXMLFace(ScriptObject* face, bool document) override;
    // Shared objects' legacy data trees (storage/sharedobject).
    void onMemberSet(ScriptObject* object, ScriptMember* member) override;
    MemberDeletion onMemberDelete(ScriptObject* object, ScriptMember* member) override;
    void onContentChange(ScriptObject* object) override;

    // ---- Display-node properties by legacy index (DisplayPropertyIndex) ----
    double getNodeProperty(SObject* node, int32_t index);
    // Whether scale and rotation work on the matrix (the running code uses
    // slash syntax), and then in which form.
    bool slashSyntaxTransformForm(bool& fixedForm) const;
    // Ignores a null node and indices above the sound buffer time.
    void setNodeProperty(SObject* node, int32_t index, double value);
    // A stage point (twips) in the node's coordinates, through the node's
    // matrices up to its display list's root (with `withStageMatrix`, the
    // stage's display matrix too); a 3D node on the way takes the point
    // onto its plane. A singular chain leaves the point as it is
    // (player/legacy/GlobalToLocalFloat.cpp).
    void globalToLocalFloat(SObject* node, FloatPoint& point, bool withStageMatrix);

    // ---- Security ----
    // The contexts of the running code; legacy objects made now get them.
    SecurityContext* currentSecurityContext() const { return m_currentSecurityContext; }
    SecurityContext* currentOverrideContext() const { return m_currentOverrideContext; }
    void setCurrentSecurityContext(SecurityContext* context) { m_currentSecurityContext = context; }
    void setCurrentOverrideContext(SecurityContext* context) { m_currentOverrideContext = context; }
    // 1 when the running code may access the object (mode 1: member
    // access): its context is the running code's, else canAccessDetailed.
    int canAccess(ScriptObject* object, int mode);
    // Mode 2, legacy (SWF 5 and earlier) code and objects, null objects and
    // (mode 0) a movie's root timeline pass; otherwise the contexts decide.
    bool canAccessDetailed(ScriptObject* object, int mode);

    // ---- The URL request queue (player/url/CorePlayerUrlRequests.cpp) ----
    // Takes the request in every case: 1 queued (appended, or in the place
    // of an older request for the same object or target), 0 dropped (a
    // header block of 8192 bytes or more; a local file while local reading
    // is disabled).
    int32_t addURLRequest(URLRequest* request);
    // Runs the requests queued before the pass (discardAll, or a quitting
    // player: drops them). Requests queued meanwhile wait for the next pass.
    void processURLRequests(bool discardAll);
    URLRequest* firstQueuedUrlRequest() const { return m_urlRequestHead; }
    URLRequest* currentUrlRequest() const { return m_currentUrlRequest; }
    // Sends `name` with the arguments (each made accessible to the
    // listeners' code, else null) through the object's "broadcastMessage".
    // 1 when the method answered true.
    int32_t broadcastMessage(ScriptObject* object, ScriptAtom name, const ScriptAtom* arguments, int32_t count);

    // ---- Dispatch of checked requests (player/url/CorePlayerUrlDispatch.cpp) ----
    // Turns a request into a load into a level, clip or object, or a
    // navigation the platform is told of. Script URLs, "FSCommand:" and
    // print URLs end here. The loader a load started, else null; the
    // request stays the caller's, `loadRef` becomes the loader's; a load
    // hands `options` to its loader.
    URLStreamLoader* dispatchURLRequest(URLRequest* request, uint32_t flags, LoadRequestRef** loadRef, bool immediate,
                                        LoaderOptions options = {});
    // Hands a request of the application's context straight to the
    // platform's openURL, past the queue and its checks (the player's own
    // pages, such as the security settings).
    void openURLDirect(const char* url, const char* window, const uint8_t* postData, int32_t postLength,
                       const char* headers);
    // A load of the request's URL into `target` (an object or clip value, a
    // level number or a clip path); an empty URL unloads. Refusals release
    // the request's own load reference.
    URLStreamLoader* loadIntoTarget(URLRequest* request, ScriptAtom target, uint32_t flags, LoadRequestRef** loadRef,
                                    bool immediate, LoaderOptions options = {});
    // Local-with-file content names browser windows through private names
    // ("_zarvo" and eight hex digits), one per window name for the player's
    // life (ASCII case ignored).
    ZarvoString getPrivateWindowName(const char* name);
    // While locked, movie loads into level 0 (kinds up to a clip-target
    // load) are refused; variables and data loads still reach it.
    void setLevelZeroLocked(bool locked) { m_levelZeroLocked = locked; }
    bool levelZeroLocked() const { return m_levelZeroLocked; }
    // "Print:" and "PrintAsBitmap:" (ASCII case ignored).
    static bool isPrintUrl(const char* url);
    // The longest URL a load accepts.
    static constexpr size_t kMaxLoadUrlBytes = 4094;

    // ---- Movies loaded for their exports (player/url/CorePlayerNewLevelLoads.cpp) ----
    // Starts loading the URL at once into a fresh hidden level ("_level"
    // and the next number of the player's count) for `context`; the movie
    // takes `contentUrl` as its own when set, and its loader starts with
    // the importing movie's loader option (none without one). Answers the
    // level number.
    int32_t loadIntoNewLevel(const char* url, const char* contentUrl, SecurityContext* context,
                             const ScriptPlayer* importingMovie = nullptr);
    // The first movie (levels, then movies in clips and hidden levels)
    // whose URL is the text resolved for `context`, ASCII case ignored;
    // null when none, or when the text does not resolve.
    ScriptPlayer* findLoadedMovieByUrl(const char* url, SecurityContext* context);

    // ---- File and movie loads (player/url/CorePlayerUrlLoads.cpp) ----
    // Starts a URLStreamLoader for the load and returns it (also when its
    // start failed: it is closed then, and the debugger told). Null when
    // the load is refused.
    URLStreamLoader* loadFile(const UrlResolution& url, ScriptAtom target, URLRequest* request, uint32_t flags,
                              LoadRequestRef** loadRef, bool immediate, LoaderOptions options = {});
    // Makes the text the root URL and loads it into level 0 (the
    // configured preload movies first). A file path keeps its query
    // characters when the kept option is set. The root bounds hint is
    // forgotten.
    void loadMovie(const char* url, bool isFilePath, LoadRequestRef** loadRef, LoaderOptions options = {});
    // The root movie's bounds as far as known: four times kNoRootBound
    // from the start of a root movie load.
    static constexpr int32_t kNoRootBound = 0x7FFFFFF;
    const std::array<int32_t, 4>& rootBoundsHint() const { return m_rootBoundsHint; }
    // The first time only, and never while it runs: starts each movie the
    // configuration's "PreloadSwf" list names (local-trusted files only;
    // player/url/CorePlayerPreloadSwfs.cpp).
    void preloadSwfs();
    // The script core's replacement of a URL: none on this platform.
    bool mapUrl(const char* url, UrlResolution* out);
    // Unlinks the script core's Stage object from the stage's node and
    // forgets it, so that content entered later makes its own (extension
    // registration runs first).
    void resetStageScriptObject();

    // ---- Loader events (player/url/CorePlayerLoaderEvents.cpp) ----
    // What a URLStreamLoader's load does to its target content, each called
    // while the loader's endpoint is open; the target is found or made
    // first. The stream opened: true when a content takes the bytes, else
    // the loader is closed.
    virtual bool onLoaderOpen(URLStreamLoader* loader);
    // A block of response bytes (dropped while the player quits).
    void onLoaderData(URLStreamLoader* loader, const uint8_t* data, int32_t length);
    virtual void onLoaderMovieData(URLStreamLoader* loader, const uint8_t* data, int32_t length);
    // The URL the response comes from, once checked.
    void onLoaderUrl(URLStreamLoader* loader, const char* url);
    // The response ended: a content without a URL gets one, then completes.
    void onLoaderClosed(URLStreamLoader* loader);
    virtual void onLoaderComplete(URLStreamLoader* loader);
    // The load failed: the content completes unsuccessfully (unless the
    // player has quit, or closes without a content).
    void onLoaderError(URLStreamLoader* loader);

    // ---- Streaming connections (player/url/CorePlayerRemoting.cpp) ----
    // Connections join the list when made and leave it when closed.
    void registerNetConnection(NetConnectionCore* connection);
    void unregisterNetConnection(NetConnectionCore* connection);
    size_t netConnectionCount() const { return m_netConnections.size(); }
    // The open connection whose posted remote calls deliver to `packet`.
    NetConnectionCore* findRemotingOwner(ScriptObject* packet) const;
    // Posts every connection's collected remote calls (the frame advance).
    void flushRemotingConnections();
    // The idle pass's service of the connections to streaming servers,
    // then the reaping of engines whose threads have ended.
    void serviceNetConnections();
    // The device's network changed: every connection hears it.
    void reportNetworkChangeToConnections();
    // A closed connection that script let go, deleted at the next service
    // (a callback of its own may still be running).
    void dropNetConnection(NetConnectionCore* connection);
    // A content unloads: the connections its code made are closed as its
    // script would close them (not while the player stops: its end closes
    // every connection without running script).
    void closeNetConnectionsOf(ScriptPlayer* content);
    // A content that a Loader unloads and stops: what the player runs for
    // it ends (its timers, its sounds, the connections its code made),
    // though the content itself lives on while script holds it.
    void stopWorkOfContent(ScriptPlayer* content);
    // Streams on a connection to null have no connection to run them: the
    // same service steps them while they play progressively.
    void addNullConnectionStream(NetStreamEngine* stream);
    void removeNullConnectionStream(NetStreamEngine* stream);
    // The player's stop: every connection is closed and its engine waited
    // for (bounded).
    void closeNetConnections();
    // Run by every idle pass; told when the display context goes and
    // comes back.
    IdleHandlerList& idleHandlers() { return m_idleHandlers; }
    // The display context went: every stream of every connection lets go
    // of what its decoders drew into it.
    void reportDisplayContextLostToStreams();
    // A display context was made: every stream of every connection hands
    // its current frame to the display again at its next step, so nothing
    // it showed stays missing until the next frame is due.
    void presentStreamFramesAgain();
    // A stream started (true) or stopped decoding: the player counts the
    // streams that decode (nothing paces the frames by the count yet).
    void setStreamActive(bool active);
    int32_t activeStreamCount() const { return m_activeStreams; }
    // A stream's decoder notice: every other stream of every connection
    // hears onOtherStreamActive with the flag inverted.
    void notifyOtherStreams(NetStreamEngine* stream, bool flag);

    // ---- How the player describes itself (player/url/CorePlayerCapabilities.cpp) ----
    // Completes the record (settings, screen) and writes its members on the
    // legacy capabilities object, the server string first.
    void fillCapabilitiesObject(PlayerCapabilities& record, ScriptObject* object);
    // Completes the record and makes it the player's server string.
    void makeServerString(PlayerCapabilities& record, ZarvoString* out);
    const ZarvoString& serverString() const { return m_serverString; }

    // ---- The runtime version query (player/url/VersionQuery.cpp) ----
    // Reports once per runtime version and application that the
    // application runs on this runtime, remembered by a marker file in the
    // application's storage. Runs at most once per player, only when the
    // application enables it and no debugger may connect.
    void startVersionQuery();
    // The query's answer: a success (200 or 404) writes the marker.
    void onVersionQueryDone(bool success);
    void setPingbackEnabled(bool enabled) { m_pingbackEnabled = enabled; }
    bool isVersionQueryPending() const { return m_versionQueryPending; }
    static constexpr const char* kRuntimeVersionText = "4.0.0.1619";

    // ---- Script access and host page (player/url/CorePlayerScriptAccess.cpp) ----
    // May the context script its host page (or, forNavigation, navigate its
    // window): allowNetworking, allowScriptAccess and the sandboxes decide.
    bool checkScriptAccess(SecurityContext* context, bool forNavigation);
    // The host page's URL: status 0 with the URL, 1 when there is none (this
    // platform has none). Both forms answer 1.
    virtual int32_t getHostPageURL(int32_t* status, ZarvoString* url);
    virtual int32_t getHostPageURLForNavigation(int32_t* status, ZarvoString* url);
    // The platform's answer and, with status 0, the context of the page's URL.
    void getHostSecurityContext(int32_t* status, SecurityContext** context, bool forNavigation);
    // The policy decision of a non-exact stream test: the administrator's
    // LegacyDomainMatching, else the user's choice for the requester's
    // domain (asked for once; the test waits meanwhile). 1 when the test was
    // completed or queued here.
    int32_t decideLegacyDomainMatch(UrlAccessCheck* check);
    // The context of the root movie's legacy object.
    SecurityContext* getRootSecurityContext();
    // The root movie comes from a remote host under the maker's domain.
    bool isRootFromMakerDomain();
    // Application and trusted code may always list device fonts; others
    // unless the administrator's DisableDeviceFontEnumeration is on.
    bool isDeviceFontEnumerationDisabled(SecurityContext* context);
    // Shared objects of other domains: allowed in the base.
    virtual bool allowsThirdPartyStorage(SecurityContext* context);
    // Whether content of the context may keep shared objects on the
    // device: the application, file URLs and the top-level content's
    // domain always; content of other domains as allowThirdPartyLSOAccess
    // answers.
    bool isLocalStorageAllowed(SecurityContext* context);
    // Shared objects of other domains: the application, trusted and
    // local-with-network code always; else (no setting here grants it) the
    // platform decides.
    bool allowThirdPartyLSOAccess();
    // The platform's security dialog; this platform shows none (1).
    virtual int32_t requestSecurityDialog(const char* path, const char* message, bool flag);
    SecurityContextTable& securityContexts() { return m_securityContexts; }
    SecurityContext* globalSecurityContext() const { return m_globalSecurityContext; }
    SecurityContext* globalOverrideContext() const { return m_globalOverrideContext; }
    // Stores the context and writes it into both legacy global objects as
    // their own (respectively override) context.
    void setGlobalSecurityContext(SecurityContext* context);
    void setGlobalOverrideContext(SecurityContext* context);

    // ---- Event dispatch ----
    // How deep dispatches may nest on one object (the content's script
    // limits may change it).
    uint16_t maxRecursionDepth() const { return m_maxRecursionDepth; }
    void setMaxRecursionDepth(uint16_t depth) { m_maxRecursionDepth = depth; }
    // The dispatchers the activate, deactivate and throttle broadcasts
    // reach, held weakly; each is listed once.
    DispatcherList& broadcastListeners(BroadcastListeners which) { return m_broadcastListeners[which]; }

    // ---- Timers and event follow-up ----
    // Timers shorter than a 60 Hz tick count as one tick (the setting
    // "LimitFramerate").
    bool clampTimerIntervals() const { return m_clampTimerIntervals; }
    void setClampTimerIntervals(bool on) { m_clampTimerIntervals = on; }
    // Set while the interval timers fire.
    bool inTimerDispatch() const { return m_inTimerDispatch; }
    void setInTimerDispatch(bool on) { m_inTimerDispatch = on; }
    // Script asked for a render as soon as the current event is handled
    // (updateAfterEvent); the event and timer dispatchers drop the request
    // after their listeners.
    bool updateAfterEvent() const { return m_updateAfterEvent; }
    void setUpdateAfterEvent(bool on) { m_updateAfterEvent = on; }

    // ---- Keyboard ----
    // Typed text overwrites while the keyboard's insert state is off; bit 0
    // of the text-input mode word toggles it (the Insert key).
    uint32_t textInputMode() const { return m_textInputMode; }
    void setTextInputMode(uint32_t mode) { m_textInputMode = mode; }
    bool keyboardInsertState() const { return (m_textInputMode & 1) == 0; }
    // The last key pressed (null before the first), as the legacy Key
    // class reads it, and the security context of the content that heard
    // it: code of other contexts may not read the keyboard.
    ZarvoKey* lastKey() { return m_lastKey ? &*m_lastKey : nullptr; }
    SecurityContext* keyboardSecurityContext() const { return m_keyboardContext; }
    void noteKeyPress(const ZarvoKey& key, SecurityContext* receiver) {
        m_lastKey = key;
        m_keyboardContext = receiver;
    }

    // ---- Pointer input (player/input/) ----
    // The mouse kinds of dispatchMouse.
    enum MouseKind : int32_t {
        kMouseMove = 1,
        kMouseRefresh = 2,  // roll-over only: the frame step's still pointer
        kMouseDown = 3,
        kMouseUp = 4,
        kMouseDoubleClick = 10,
    };
    // The input modes of `inputMode`.
    enum InputMode : uint8_t { kInputModeNone = 0, kInputModeTouchPoint = 1, kInputModeGesture = 2 };
    // Pointer input from the platform view, on the main thread inside the
    // entry guard. Each finds the target node, keeps the pointer state and
    // has the event builders dispatch the script events; each answers
    // whether an event reached a listener. While the player is paused they
    // return false and change nothing. `defaultPrevented`, when given, is
    // set to false first.
    // `clickCount` is 1 for a press or release, 2 with kMouseDoubleClick;
    // the out flag receives whether "mouseDown"'s default was prevented.
    // (x, y) is the pointer in view twips (DisplayList::viewToStage), for
    // kMouseRefresh the stage point. Moves, presses and releases drive the
    // pointer's button tracker.
    bool dispatchMouse(DisplayList* list, int32_t kind, int32_t x, int32_t y, int32_t clickCount,
                       bool* defaultPrevented = nullptr);
    // ---- Keyboard focus (player/input/CorePlayerFocus.cpp) ----
    // Moves the focus to the node (null: none) for the reason
    // (DisplayList::FocusReason); `value` goes on to the focus events.
    void setFocusTarget(DisplayList* list, SObject* node, int32_t reason, int32_t value);
    // The keys that move and activate the focus (the platform's key
    // numbers: Tab 18, arrows 14, 15, 2, 1, Enter 13, space 32), after the
    // content heard the key; whether the key was used here (false: it is
    // the content's).
    bool dispatchNavigationKey(DisplayList* list, ZarvoKey& key);
    // Gives the caret to the edit-text node (null: takes it away); with
    // `withSelection` the node first becomes the stage focus. Whether an
    // input field lost or gained it.
    bool changeFocus(DisplayList* list, SObject* field, bool withSelection);
    // Moves the Selection focus (the display list's focus node) to the node
    // or none: "onKillFocus" and "onSetFocus" to the legacy clips, the
    // "Selection" listeners' "onSetFocus", then the script focus events,
    // `keyCode` going to "focusIn".
    void setSelectionFocus(DisplayList* list, SObject* node, int32_t keyCode);
    // Text input in full screen: allowed at all, and held back for now.
    void setFullScreenTextInput(bool allowed, bool suppressed) {
        m_fullScreenTextInput = allowed;
        m_fullScreenTextInputSuppressed = suppressed;
    }
    // The player shows a soft keyboard for objects that ask for one (off:
    // the platform's own keyboard serves and a focus leaving for nothing
    // hides the soft one).
    bool softKeyboardEnabled() const { return m_softKeyboardEnabled; }
    void setSoftKeyboardEnabled(bool on) { m_softKeyboardEnabled = on; }
    // The soft keyboard should show for the current focus.
    bool showsSoftKeyboard() const { return m_showSoftKeyboard; }
    // Whether the script display object asks for the soft keyboard.
    bool asksForSoftKeyboard(Nerith::ScriptInstance* object);
    // After a release that no focused field used, settles the keyboard
    // (player/input/CorePlayerSoftKeyboard.cpp): a release on the focused
    // input field, or on a focused object that asks for one, shows it; a
    // focus on anything else, and a focus that left an object asking for
    // it, hides it. Only where the platform has a soft keyboard.
    void settleSoftKeyboardAfterRelease(DisplayList* list, SObject* releasedOn);
    // The application became active or inactive: "activate" or
    // "deactivate", and leaving saves the tab focus and clears the focus.
    // Inside the entry guard.
    virtual void setActive(bool active);

    // ---- Key events (player/input/CorePlayerKeys.cpp) ----
    // "keyDown" (cancelable; `defaultPrevented` receives whether it was
    // prevented) or "keyUp" to the focus node's object, else the stage's;
    // whether a listener heard it.
    bool dispatchKey(DisplayList* list, ZarvoKey& key, bool down, bool* defaultPrevented);
    // A key press: the legacy buttons waiting for the key, the focus keys
    // (dispatchNavigationKey), a typed character's "textInput"
    // (dispatchTextInput: cancelled, the key is used up), then the text
    // field holding the caret (which types it,
    // text/field/FocusedFieldKeys.h); whether one took it.
    bool dispatchKeyPress(DisplayList* list, ZarvoKey& key);
    // "textInput" with the key's character to the focused interactive
    // object (an input field, or an object that is no text field); whether
    // a listener cancelled it.
    bool dispatchTextInput(DisplayList* list, const ZarvoKey& key);
    // The same with a text the platform committed.
    bool dispatchTextInput(DisplayList* list, const char16_t* units, int32_t count);
    // The character a key types: its own code, or for the special keys
    // that type one (delete, backspace, Enter, space, Tab, escape) that
    // character; 0 for the others.
    static uint32_t keyCharCode(const ZarvoKey& key);
    // The code of the last navigation key, for the focus-change events.
    int32_t lastKeyCode() const { return m_lastKeyCode; }
    // -1 after a focus change, else whether the pointer is pressed.
    int32_t mouseButtonState() const { return m_mouseButtonState; }
    void setMouseButtonState(int32_t state) { m_mouseButtonState = state; }
    // Shows or hides the pointer cursor; the previous visibility (1 shown,
    // 0 hidden). While the cursor is locked a hide is only recorded.
    // (player/input/CorePlayerCursor.cpp)
    int32_t setCursorVisible(bool visible);
    bool isCursorHidden() const { return m_cursorHidden; }
    bool isCursorHideRequested() const { return m_cursorHideRequested; }
    void setCursorLocked(bool locked) { m_cursorLocked = locked; }

    // The frame step's roll-over refresh: content that moved under a
    // pointer held still gets its roll-over events.
    void refreshRollOver();
    // A move or end of an unknown touch id answers true and sends nothing.
    // The record's samples go to the first event made from it.
    bool dispatchTouch(DisplayList* list, TouchEventData& data, bool* defaultPrevented = nullptr);
    bool dispatchGesture(DisplayList* list, const GestureEventData& data, bool* defaultPrevented = nullptr);
    // The gesture event types the platform recognizes: a new
    // Vector.<String> made in `toplevel` (a copy, so script changes leave
    // the player's list alone), or null when there are none.
    Nerith::ScriptInstance* getSupportedGestures(Nerith::Toplevel* toplevel);
    // The remote-notification styles, the same way.
    Nerith::ScriptInstance* getSupportedNotificationStyles(Nerith::Toplevel* toplevel);
    PointerState& pointerState() { return m_pointerState; }
    uint8_t inputMode() const { return m_inputMode; }
    void setInputMode(uint8_t mode) { m_inputMode = mode; }
    // While set, the platform's emulated mouse (a touch's) reaches the
    // player.
    bool mapTouchToMouse() const { return m_mapTouchToMouse; }
    void setMapTouchToMouse(bool on) { m_mapTouchToMouse = on; }
    // The touch points the device follows at once: a phone's 5 unless the
    // platform knows better.
    virtual int32_t getMaxTouchPoints() const;
    // The application keeps the device awake (systemIdleMode "keepAwake");
    // the platform's device idle timer follows updateIdleTimer.
    bool keepsDeviceAwake() const { return m_keepDeviceAwake; }
    void setKeepsDeviceAwake(bool on) { m_keepDeviceAwake = on; }
    virtual void updateIdleTimer();
    // The last pointer position (stage twips); the frame step's refresh
    // uses it.
    SPOINT mousePosition() const { return m_mousePosition; }
    // Bit 0 left, 1 right, 2 middle.
    uint32_t mouseButtonsDown() const { return m_mouseButtonsDown; }

    // ---- Dragging (player/input/CorePlayerDrag.cpp) ----
    // Drags the node (null: nothing) with the pointer; with bounds (pixels,
    // corners in either order) its origin stays inside them. A new drag
    // replaces a running one.
    void startDrag(SObject* node, bool lockCenter, bool hasBounds, int32_t left, int32_t top, int32_t right,
                   int32_t bottom);
    // Ends the drag after a last drop-target update.
    void stopDrag();
    // Moves the dragged node with the pointer (stage twips); the point
    // stops where a bound stopped the node. The mouse dispatch runs it.
    void updateDrag(SPOINT& point);
    // The node under the pointer with the dragged node left out.
    void updateDropTarget();
    const DragState& dragState() const { return m_drag; }
    // A drag that follows one touch point, beside the mouse's and the other
    // touches' (nothing when no touch point has the id).
    void startTouchDrag(int32_t touchId, SObject* node, bool lockCenter, bool hasBounds, int32_t left,
                        int32_t top, int32_t right, int32_t bottom);
    // Ends the touch's drag after a last drop-target update.
    void stopTouchDrag(int32_t touchId);
    // Moves the touch's dragged node to the point (stage twips), which
    // stops where a bound stopped the node; whether a drag of the touch
    // moved.
    bool updateTouchDrag(int32_t touchId, SPOINT& point);

    // ---- Render mode ----
    // Reads the descriptor once, then answers the mode.
    uint32_t getRenderMode();
    // The descriptor's "initialWindow" "renderMode" ("auto", "cpu", "gpu",
    // "direct"; others leave the mode) and, for "direct", its
    // "depthAndStencil"; afterwards the mode counts as known.
    void applyDescriptorRenderMode();
    void setRenderMode(uint32_t mode);
    bool isRenderModeKnown() const { return m_renderModeKnown; }
    bool depthAndStencil() const { return m_depthAndStencil; }
    bool isDepthAndStencilKnown() const { return m_depthAndStencilKnown; }
    // The runtime host gives the player the descriptor it read.
    void setApplicationDescriptor(const ApplicationDescriptor* descriptor) {
        m_applicationDescriptor = descriptor;
    }

    // ---- Collection hooks (PlayerGCHooks) ----
    // Before a sweep: the name table and the number texts forget records
    // the collection did not keep.
    void sweepWeakTables();
    void countSweep() { m_sweepCount++; }
    uint32_t sweepCount() const { return m_sweepCount; }
    // Around a reap: the objects on the legacy stacks are held by a count,
    // since nothing else counts them.
    void holdLegacyStackObjects(bool hold);

    // ---- The script VM core ----
    // The player's core, or null until one is made; the player owns it and
    // deletes it when it stops.
    Nerith::AvmCore* avmCore() const { return m_avmCore; }
    // Memory is exhausted: every isolate of the script core's registry is
    // stopped or interrupted and this thread leaves its safepoints behind,
    // then onMemoryCritical runs.
    void onMemoryExhausted();
    void setAvmCore(Nerith::AvmCore* core) { m_avmCore = core; }

    // ---- Frame step (CorePlayerFrameStep.cpp, CorePlayerRendering.cpp) ----
    // One frame step: the only entry of the platform's frame timer (tick
    // kind 1).
    void doPlay(int32_t tickKind);
    // The gate: 1 when the idle pass and a frame may run; drains the
    // message queue within a third of a frame period on the way.
    int prepareFrame();
    // The per-tick services; 1 when a frame is due (checkDue 1: decided by
    // the frame clock).
    int idle(int checkDue);
    // Advances every timeline by framesDue frames.
    int advanceFrame();
    // One frame of every timeline: the contents' roots, then the sprites'
    // (those a playing stream sound holds back wait).
    void advanceTimelines();
    // "enterFrame" to the listeners of every stage (nothing without a
    // script core).
    void enterFramePass();
    // The render pass and the timing averages.
    void updateFrameStatistics();
    // Every stage with a platform view draws through it now.
    void renderViews();
    // Automatic quality.
    void adaptFrameRate();
    // Adaptive render interval.
    void adaptRenderRate();
    // Moves the frame clock by framesDue periods, re-phasing it after a jump.
    void scheduleNextFrame();
    // (Re)starts the platform frame timer from the root movie's frame
    // period; false while the content is not ready.
    bool restartFrameTimer();
    bool startFrameTimer(int32_t value);
    // The platform's drain of the message queue: nothing inside a step.
    void processASyncMessages(int32_t budgetMilliseconds);
    // The root movie's frame period in ms (0 without a root).
    double framePeriodMs() const;

    // ---- Timeline sounds (CorePlayerTimelineSounds.cpp) ----
    // The idle pass with a stream sound playing: the player's first
    // playing stream sets the frames due to the frames its sound is ahead
    // of its timeline (with a catch-up for frames that keep coming late);
    // 1 when a frame is due, 0 when not, -1 when no stream decides and the
    // frame clock does.
    int syncToStreamSound();
    // A timeline whose stream plays and is not the one that sets the pace
    // waits while it is ahead of its sound.
    bool isHeldBackByStreamSound(ScriptThread* timeline);
    // Hands the player's timeline sounds their clips' transforms.
    void refreshClipSoundTransforms();
    // Starts the event sounds the feeders of the player's streams met.
    void startStreamEventSounds();

    // ---- Sound completions (CorePlayerSoundCompletions.cpp) ----
    // Raises the completion of every channel the mixer handed over as
    // played to its end: the legacy Sound it played for hears
    // "onSoundComplete", its script channel object "soundComplete"; then
    // the channel is released. Main thread, from the idle pass.
    void processSoundCompletions();
    // Releases the handed-over channels without raising anything (the
    // player's sounds are going).
    void dropSoundCompletions();

    // ---- Clip loads waiting for "onLoadInit" (CorePlayerLoadInits.cpp) ----
    // A movie-clip loader's load into `movie` completed: its listener
    // record waits in the player's list of clip loads until the movie's
    // first frame ran; a record that waited for the same movie goes.
    void enterClipLoad(ScriptPlayer* movie, std::unique_ptr<ClipLoadListener> record);
    // From the frame step, once the frame's scripts ran: each waiting load's
    // listener hears "onLoadInit" with its clip (the movie's own when the
    // target names none now), once; loads whose movie went are dropped.
    void callPendingLoadInits();
    size_t pendingLoadInitCount() const { return m_pendingLoadInits.size(); }
    // Drops the waiting records unheard (the player is going).
    void dropPendingLoadInits();

    // ---- Statistics and frame timing (CorePlayerStatistics.cpp) ----
    // The player's telemetry stream, off until a profiler turns it on.
    Telemetry* telemetry() { return &m_telemetry; }
    // Starts frame timing once; nothing while the content is not ready. The
    // start sends the root movie's ".swf.*" metrics.
    void startFrameTiming();
    // Writes the final statistics line (when logging) and zeroes the
    // statistics; frame timing may start again afterwards.
    void stopFrameTiming();
    void recordStatistics();
    void writeStatsLine();
    // The root movie's name, frame period (microseconds), script version,
    // stage size, the content version and the application's display name,
    // to the telemetry stream.
    void sendStartMetrics();
    // The root movie's URL after its last "/"; "Unknown" without one.
    const char* movieFileName() const;
    // The "name" of the application's descriptor as text; null without an
    // application object, a descriptor or a name
    // (player/script/ApplicationDisplayName.cpp).
    Nerith::String* applicationDisplayName();

    // ---- Frame step state ----
    bool isContentReady() const { return m_contentReady; }
    void setContentReady(bool ready) { m_contentReady = ready; }
    bool isStarted() const { return m_started; }
    bool isPaused() const { return m_paused; }

    // ---- Pause and throttling (player/CorePlayerPause.cpp) ----
    // Pausing tells script ("pause"), pauses the player's sounds, stops the
    // frame timer, purges every rebuildable pixel holder that may go and
    // logs "Player paused [file]" (each pause logs again).
    void pause();
    // Only while paused: the timer and sounds start again, "Player resumed
    // [file]" is logged and script hears "resume" with the frame rate.
    void resume();
    // The frame timer at the throttled value, script told "throttle" (4
    // frames a second); unthrottle goes back to the content's rate.
    void throttle();
    void unthrottle();
    bool isThrottled() const { return m_throttled; }
    // The engine threads a pause suspends and a resume resumes.
    ThreadList& threadList() { return m_threadList; }
    // Counts media hidden from view: while any is, a root rate above 20
    // frames a second is capped at 20.
    void setMediaHidden(bool hidden);
    int32_t frameRateCap() const { return m_frameRateCap; }
    // The mixer's count of sounding channels. The rate change it asks for
    // waits for the idle pass: the mixer calls with its lock held, and the
    // throttle events run script.
    void setSoundActive(bool on);
    // The idle pass: a sound playing lifts the throttled and the low rate;
    // the last one ending throttles again a player that is inactive and
    // may throttle.
    void applySoundActivity();
    // The platform's low rate while nothing plays or hides: the throttled
    // timer value and "throttle" to script; off restores the content's rate.
    void setLowRateMode(bool on);
    bool isLowRateMode() const { return m_lowRateMode; }
    // Nested: the outermost suspension stops the frame timer, the matching
    // resume starts it again (both only with a script core).
    void suspendFrameTimer();
    void resumeFrameTimer();
    int32_t frameTimerSuspendDepth() const { return m_frameTimerSuspendDepth; }
    // A policy-file log line of kind 0 (ok), 2 (warning) or 3 (error): to
    // the trace output when error reporting is on (kinds 2 and 3), to
    // "policyfiles.txt" with `toFile`, and to a connected debugger (kinds 2
    // and 3). `message` is the line without its prefix.
    void logPolicyMessage(int32_t kind, const std::string& message, bool toFile);
    // Bit 0: throttle while inactive; bits 1 and 2: the platform's further
    // throttle permissions.
    enum ThrottleFlag : uint32_t { kThrottleWhileInactive = 1, kThrottleFlag1 = 2, kThrottleFlag2 = 4 };
    uint32_t throttleFlags() const { return m_throttleFlags; }
    void setThrottleFlag(ThrottleFlag flag, bool on) { m_throttleFlags = on ? m_throttleFlags | flag : m_throttleFlags & ~flag; }
    bool isThrottleAllowed() const { return m_throttleFlags != 0; }
    // The script time-out in ms: the content's (or the platform's) value,
    // positive values capped at kMaxScriptTimeoutMs, unless the
    // administrator's ScriptStuckTimeout (1 or more) says otherwise. Cached.
    int32_t getScriptTimeout();
    // A time-out from content: a positive value capped, else the default.
    void setScriptTimeout(int32_t milliseconds);
    // The debugger's time-out: not capped.
    void setScriptTimeoutUnbounded(int32_t milliseconds);
    static constexpr int32_t kMaxScriptTimeoutMs = 60000;
    static constexpr int32_t kThrottledTimerValue = 250;
    static constexpr int32_t kHiddenMediaFrameRateCap = 20;
    // "throttle", "pause" or "resume" with a frame rate, to script.
    void sendThrottleEvent(const char* state, double frameRate);
    // The root movie's frames per second (0 without a root).
    double rootFrameRate() const;
    void setInvisibleThrottled(bool on) { m_invisibleThrottled = on; }
    int32_t doPlayDepth() const { return m_doPlayDepth; }
    int32_t minApiVersion() const { return m_minApiVersion; }
    void setMinApiVersion(int32_t level) { m_minApiVersion = level; }
    double frameClockMs() const { return m_frameClockMs; }
    double nextFrameDueMs() const { return m_nextFrameDueMs; }
    int32_t tickTimeMs() const { return m_tickTimeMs; }
    int32_t framesDue() const { return m_framesDue; }
    int32_t framesAdvanced() const { return m_framesAdvanced; }
    int32_t framesSkipped() const { return m_framesSkipped; }
    int32_t renderIntervalMs() const { return m_renderIntervalMs; }
    int16_t renderDivisor() const { return m_renderDivisor; }
    int32_t renderCount() const { return m_renderCount; }
    // 0 LOW, 1 MEDIUM, 2 HIGH, 3 8X8, 4 16X16.
    int32_t quality() const { return m_quality; }
    void setQualityLevel(int32_t quality) { m_quality = quality; }
    bool autoQuality() const { return m_autoQuality; }
    void setAutoQuality(bool on) { m_autoQuality = on; }
    // The BEST flag and linear colour of the quality's name.
    bool bestQuality() const { return m_bestQuality; }
    void setBestQuality(bool on) { m_bestQuality = on; }
    bool linearQuality() const { return m_linearQuality; }
    void setLinearQuality(bool on) { m_linearQuality = on; }
    int32_t frameTimerValue() const { return m_frameTimerValue; }
    bool isFrameTimerRunning() const { return m_frameTimerCount != 0; }
    // Stops the platform's frame timer; restartFrameTimer starts it again.
    void stopFrameTimer();
    // ---- Full-screen permissions: this player allows full screen, the
    // interactive kind too, unless a host blocks it ----
    bool allowsFullScreen() const { return true; }
    bool allowsFullScreenInteractive() const { return true; }
    bool fullScreenBlocked() const { return m_fullScreenBlocked; }
    void setFullScreenBlocked(bool blocked) { m_fullScreenBlocked = blocked; }
    // The operations the frame step asks of the script core; installed by
    // the core.
    void setScriptHooks(PlayerScriptHooks* hooks) { m_scriptHooks = hooks; }
    PlayerScriptHooks* scriptHooks() const { return m_scriptHooks; }
    IntervalMgr* intervalMgr() const { return m_intervalMgr; }
    // The active window (not owned), or null (player/view/Window.h).
    coreplayer::Window* getWindow() const { return m_window; }
    void setWindow(coreplayer::Window* window) { m_window = window; }
    // The application runtime that set the player up, or null.
    Runtime* runtimeHost() const { return m_runtimeHost; }
    void setRuntimeHost(Runtime* host) { m_runtimeHost = host; }

    // ---- Plumbing ----
    TXgc::GC* gc() const { return m_gc; }
    CTGlobals* globals() const { return m_globals; }
    MessageQueue& messageQueue() { return m_messageQueue; }
    PlatformCriticalSection& mainLock() { return m_mainLock; }
    // The text engine's glyph state, made on first use by the text engine;
    // the player deletes it with itself.
    PlayerGlyphEngine* glyphEngine() const { return m_glyphEngine; }
    // Every rebuildable pixel holder that has memory now, aged by frames.
    BitmapCache& bitmapCache() { return m_bitmapCache; }
    // What the player noticed about its content and played on past.
    ContentWarnings& contentWarnings() { return *m_contentWarnings; }
    void setGlyphEngine(PlayerGlyphEngine* engine);
    PolicyFileManager& policyFiles() { return m_policyFiles; }
    // Decides whether a URL request may start without a policy file, or
    // hands the check to the policy files: it completes now or later.
    void checkUrlStreamSecurity(UrlAccessCheck* check);
    // The same decided now for `context` reading `url` (data access): 1
    // allowed, 3 pending (no policy file has answered yet), 4 denied.
    int32_t checkUrlStreamSecuritySync(SecurityContext* context, const char* url);
    // ---- URL resolution (player/url/CorePlayerUrlResolution.cpp) ----
    // The root content's URL, the base of relative URLs.
    const UrlResolution& rootUrl() const { return m_rootUrl; }
    void setRootUrl(const UrlResolution& url) { m_rootUrl = url; }
    // A text that replaces the base of relative URLs; "." stands for the
    // root URL. Null (cleared) when there is none.
    const ZarvoString& baseUrlOverride() const { return m_baseUrlOverride; }
    void setBaseUrlOverride(const char* text);
    // The descriptor's CTResolveURLAgainstRootSWF: relative URLs of every
    // content resolve against the root URL.
    bool resolvesAgainstRoot() const { return m_resolveAgainstRoot; }
    void setResolveAgainstRoot(bool on) { m_resolveAgainstRoot = on; }
    // Against the context's top URL (unless resolvesAgainstRoot), else the
    // root URL or the override. A text that does not resolve into a URL
    // with a scheme gives a cleared record (no URL text).
    virtual UrlResolution resolveURL(const char* url, SecurityContext* context);
    // resolveURL with an override; without one the text parsed on its own.
    virtual UrlResolution resolveURLWithOverride(const char* url, SecurityContext* context);
    // What request checks resolve with: resolveURL here.
    virtual UrlResolution resolveURLForContext(const char* url, SecurityContext* context);
    UrlResolution resolveAgainst(const char* url, const UrlResolution& base);

    // ---- Request checks (player/url/CorePlayerUrlChecks.cpp) ----
    // The request types of checkUrlScheme.
    enum UrlRequestType : int32_t {
        kRequestData = 1,
        kRequestMovie = 2,
        kRequestStream = 3,
        kRequestNavigation = 5,
    };
    // The answers of checkUrlScheme; callers turn them into their own errors.
    enum UrlCheckResult : int32_t {
        kUrlCheckNone = 0,              // no URL or no sandbox record
        kUrlCheckAllowed = 1,
        kUrlCheckLocalFile = 5,         // a local file the sandbox may not read
        kUrlCheckSandbox = 6,           // local-with-file reaching the network
        kUrlCheckBadScheme = 7,         // malformed scheme, or "mhtml:"
        kUrlCheckNoNetworking = 8,      // allowNetworking "none"
        kUrlCheckBlockedPort = 9,
        kUrlCheckScriptUrl = 10,        // a script URL for anything but navigation
        kUrlCheckUnprivilegedUpload = 11,
    };
    // Whether `context` may act on the URL for the request type.
    int32_t checkUrlScheme(const char* url, SecurityContext* context, int32_t requestType, bool multipart);
    static bool isNetworkScheme(const char* url);
    // Script, "data" and "fscommand" URLs (after any "jar:" prefixes).
    static bool isScriptScheme(const char* url);
    // "", "_self", "_parent", "_top".
    static bool isSelfTarget(const char* windowName);
    // The navigable schemes of the context's sandbox, by whether a user
    // action asked (userInitiated or a user event being handled).
    bool isNavigableScheme(const char* url, SecurityContext* context, bool userInitiated);
    // Application or trusted code, or a user action, the administrator's
    // OverrideUserInvokedActions, or a privileged call running.
    bool isPrivilegedContext(SecurityContext* context);
    // 0 "all", 1 "internal", 2 "none".
    int32_t getAllowNetworking() const { return m_allowNetworking; }
    void setAllowNetworking(int32_t mode) { m_allowNetworking = mode; }
    const char* getAllowNetworkingName() const;
    // 0 unset (""), 1 "always", 2 "never", 3 "sameDomain".
    int32_t getAllowScriptAccess() const { return m_allowScriptAccess; }
    void setAllowScriptAccess(int32_t mode) { m_allowScriptAccess = mode; }
    const char* getAllowScriptAccessName() const;
    bool userEventActive() const { return m_userEventActive; }
    void setUserEventActive(bool on) { m_userEventActive = on; }
    int32_t privilegedCallDepth() const { return m_privilegedCallDepth; }
    void setPrivilegedCallDepth(int32_t depth) { m_privilegedCallDepth = depth; }
    // The debugger's console lines of a denial: the sandbox notice, the
    // not-permitted notice with both URLs, then `notice` (0: none).
    void notifyDebuggerSecurityError(const char* url, const char* requesterUrl, int32_t notice);
    // One console line of kind 3 with the notice, formatted with the texts
    // when the first is given.
    void sendDebuggerNotice(int32_t notice, const char* a = nullptr, const char* b = nullptr,
                            const char* c = nullptr, const char* d = nullptr);
    // The player-side debugger; null unless one was attached.
    PlayerDebugger* debugger() const { return m_debugger; }
    void setDebugger(PlayerDebugger* debugger) { m_debugger = debugger; }
    // The host (canonical for numeric hosts) of a network URL; non-exact
    // drops the first label of a host of three or more labels.
    static ZarvoString getDomainForUrl(const char* url, bool exact);
    static bool isSameDomain(const char* a, const char* b, bool exact);
    // isSameDomain for network URLs and network file paths, else false.
    static bool isSameDomainForNetworkUrl(const char* url, const UrlResolution& parsed, bool exact);
    // The texts differ once escapes are decoded, one trailing "/" and an
    // explicit default port dropped (ASCII case ignored).
    static bool urlsDiffer(const char* a, const char* b);

    SettingsManager* settingsManager() const { return m_settingsManager; }
    CameraInstanceManager* cameraManager() const { return m_cameraManager; }
    MicrophoneInstanceManager* microphoneManager() const { return m_microphoneManager; }
    // The shader jobs' queue and workers, made by the first start
    // (display/shader/ShaderJobManager.cpp).
    ShaderJobManager* shaderJobManager();
    // The file references' dialogs and loads, made on first use
    // (net/FileReferenceManager.cpp); null until then.
    FileReferenceManager* fileReferenceManager();
    FileReferenceManager* existingFileReferenceManager() const { return m_fileReferenceManager; }
    // The worker of File's asynchronous operations, made on first use
    // (storage/files/FileJobs.cpp).
    FileJobWorker* fileJobWorker();
    SharedObjectList* sharedObjects() const { return m_sharedObjects; }
    // The host of the scripting container around the player, made on first
    // use (extensions/ExternalInterfaceHost.cpp).
    ExternalInterfaceHost* externalInterfaceHost();
    // ---- URL loads that script started (player/url/CorePlayerUrlStreams.cpp) ----
    // Started at the next frame step, in the order queued. The queue keeps
    // endpoint ids: a loader whose endpoint closed meanwhile (and which may
    // be gone) is never touched. A closing player closes the endpoint at
    // once instead.
    void queueUrlStreamStart(URLStreamLoader* loader);
    void queueUrlStreamStartForEndpoint(NetworkASync* endpoint);
    // dropAll: the queued loads are forgotten (the player quits).
    void startQueuedUrlStreams(bool dropAll = false);
    // The player's two file managers over the globals' storage root: the
    // first for its own files (shared objects), the second for the
    // application's file API. Null when the globals name no root.
    CTFileManager* getFileManager() const { return m_fileManager; }
    CTFileManager* getAppFileManager() const { return m_appFileManager; }
    // The file manager local URL loads read through: the player's own, else
    // the one its embedder lends (the runtime's, over the bundle; it
    // outlives the player).
    CTFileManager* getContentFileManager() const {
        return m_fileManager != nullptr ? m_fileManager : m_lentFileManager;
    }
    void lendContentFileManager(CTFileManager* files) { m_lentFileManager = files; }
    // The mixer's view of the player: global transform, mute, completions.
    PlayerSoundState& soundState() { return m_soundState; }
    NetMonitor* netMonitor() const { return m_netMonitor; }
    // The network change monitor: made on first use (script listening for
    // "networkChange") and started; deleted at the stop.
    NetworkChangeMonitor* getNetworkChangeMonitor();
    // The factory of the platform's objects: the one set (the player owns
    // it; setting another deletes it), else the core's, made on first use.
    ComponentFactory& componentFactory();
    void setComponentFactory(ComponentFactory* factory);
    // A new engine record of the file-reference family for the kind, from
    // the component factory.
    std::unique_ptr<PlatformFileReference> createFileDialogObject(FileReferenceKind kind);
    // The nesting of drawing passes: up by one on the way in, down by one
    // on the way out (leaving), never below 0.
    void changeDrawNesting(bool leaving) {
        m_drawNesting = leaving ? (m_drawNesting > 0 ? m_drawNesting - 1 : 0) : m_drawNesting + 1;
    }
    int32_t drawNesting() const { return m_drawNesting; }
    // The signed libraries kept on the device; null once the player stopped.
    SignedLibraryCache* signedLibraryCache() const { return m_signedLibraryCache; }
    DebuggerHaltThread* debuggerHaltThread() const { return m_doActions; }
    const SRECT& stageRect() const { return m_stageRect; }
    // The full-screen source rectangle (pixels; empty unsets it), at most
    // 2880 pixels each way from its corner; a change re-lays out a view in
    // full screen.
    void setStageRect(const SRECT& rect);
    double startTimeMs() const { return m_startTimeMs; }

    // MemoryStatusListener
    void memoryStatusChange(TXgc::MemoryStatus oldStatus, TXgc::MemoryStatus newStatus) override;

    // ---- Platform events (CorePlayerPlatformEvents.cpp) ----
    // What the platform tells a player about its being seen and run. The
    // listeners are not owned; each stays registered until removed.
    class EventListener {
    public:
        virtual ~EventListener() = default;
        virtual void onBackground(CorePlayer* player) = 0;
        virtual void onForeground(CorePlayer* player) = 0;
        virtual void onOffscreen(CorePlayer* player) = 0;
        virtual void onOnscreen(CorePlayer* player) = 0;
        virtual void onForcedPause(CorePlayer* player) = 0;
        virtual void onForcedResume(CorePlayer* player) = 0;
        virtual void onPause(CorePlayer* player) = 0;
        virtual void onResume(CorePlayer* player) = 0;
        // Variables that name a "clicktag" arrived (the text is the whole
        // variable text); nothing unless a listener wants to hear of it.
        virtual void onClickTag(CorePlayer* /*player*/, const char* /*text*/) {}
    };
    void addEventListener(EventListener* listener);
    void removeEventListener(EventListener* listener);
    // The platform event codes: 3 hides the player (inactive: throttled
    // when kThrottleWhileInactive is set) and 4 shows it; 9 gives the legacy
    // System.capabilities the screen size; 5..8 and 10..12 go to the
    // listeners in registration order, and so does 13 with data (without,
    // the player resumes itself); the rest do nothing.
    enum PlatformEvent : int32_t {
        kEventHidden = 3,
        kEventShown = 4,
        kEventBackground = 5,
        kEventForeground = 6,
        kEventOffscreen = 7,
        kEventOnscreen = 8,
        kEventScreenResolution = 9,
        kEventForcedPause = 10,
        kEventForcedResume = 11,
        kEventPause = 12,
        kEventResume = 13,
    };
    // `data`: event 9's two integers (width, height); for event 13 its
    // presence sends the event to the listeners instead of resuming here.
    void notifyPlatformEvent(int32_t code, const int32_t* data = nullptr);
    // Every listener's onClickTag, in registration order.
    void notifyClickTag(const char* text);
    // The state bits the listeners keep.
    enum PlatformStateBit : uint32_t { kStateOffscreen = 1, kStateBackground = 2, kStateForcedPause = 4 };
    uint32_t platformState() const { return m_platformState; }
    void setPlatformState(uint32_t bits) { m_platformState = bits; }
    bool isHidden() const { return m_hidden; }
    bool isInvisibleThrottled() const { return m_invisibleThrottled; }

private:
    // The guarded part of construction.
    void constructGuarded();
    // The queue's steps: the request replaces `old` (after `previous`).
    void replaceQueuedRequest(URLRequest* previous, URLRequest* old, URLRequest* replacement);
    // "asfunction:name,argument": a user action's call of a legacy function.
    void runAsFunction(URLRequest* request);
    // False when the request is done with (the caller deletes it).
    bool processURLRequest(URLRequest* request);
    // An XML or LoadVars target hears "onData" with undefined; a
    // movie-clip loader's listener "onLoadError".
    void denyURLRequest(URLRequest* request);
    // The "onData" of a load that brings nothing (pending actions run).
    void callOnDataWithUndefined(ScriptObject* object);
    // A variable or data load's content, done with its text, goes.
    void dropVariablesContent(URLStreamLoader* loader);
    // One "PreloadSwf" path: read, started as a root movie of its own
    // display list, then detached; refusals and missing files are traced.
    void preloadSwf(const char* path);
    void deliverURLRequest(URLRequest* request, bool variablesLoad, SecurityContext* context);
    // A variable load's cross-domain test ended: allowed, the request is
    // delivered in the context that asked; refused, an XML or LoadVars
    // target hears "onData" with undefined.
    static void onVariablesLoadVerdict(UrlAccessCheck& check, int32_t verdict);
    // A value the running code may see: a clip or object it may not access
    // becomes null.
    void pushAccessibleValue(ScriptAtom value);
    // Runs the mouse drag's work on the touch's drag: the player's drag and
    // pointer position stand aside meanwhile.
    template <class Work>
    void withTouchDrag(TouchPointState* touch, Work&& work);
    // The frame step's work inside its guards.
    void runFrameWork(int32_t tickKind);
    // The window of the main stage's platform view says it is suspended.
    bool isMainWindowSuspended() const;
    void internNames();
    // The name of 8-bit text, decoded as newStringAtom decodes it.
    ScriptAtom internText(const char* text);
    void fillPropertyNames();
    void deleteManagers();
    void releaseLegacyObjects();
    void emptyStages();
    // Stores the context in the member and, through `store`, in both legacy
    // global objects; nothing when it is the member's already.
    void setGlobalsContext(TXgc::GCMember<SecurityContext>& member, SecurityContext* context,
                           void (ScriptObject::*store)(SecurityContext*));

    // ---- Process and collector ----
    CTGlobals* m_globals;
    TXgc::GC* m_gc;
    PlayerGCHooks* m_gcHooks = nullptr;
    uint32_t m_sweepCount = 0;

    // ---- Script VM core ----
    Nerith::AvmCore* m_avmCore = nullptr;

    // ---- Stages and movies ----
    TXgc::GCMember<DisplayList> m_displayList;
    DisplayListManager m_displayLists;
    TimelineTable m_timelines;
    TXgc::GCMember<ActionList> m_actionQueues[kActionQueueCount];
    TXgc::GCMember<ScriptPlayer> m_rootPlayer;
    TXgc::GCMember<ScriptPlayer> m_retiredPlayers;
    TXgc::GCMember<ScriptPlayer> m_globalContents;
    TXgc::GCMember<ScriptPlayer> m_versionPlayer;
    SRECT m_stageRect = SRECT::empty();
    int32_t m_rootCounter = 0;
    std::shared_ptr<ActiveVideos> m_videoActivity;
    int32_t m_instanceCounter = 0;
    int32_t m_cursorCode = 0;
    bool m_contentError = false;
    std::string m_contentErrorUrl;
    std::string m_contentErrorReason;
    int32_t m_contentScriptTimeoutMs = 0;

    // ---- Legacy value model ----
    AuxiliaryData* m_legacyAuxData = nullptr;
    ActionScriptStack m_legacyStacks[kLegacyStackCount];
    TXgc::RCMember<ScriptObject> m_placeholderObject;
    RCScriptAtom m_legacyGlobals[2];
    TXgc::GCMember<StringRep16> m_emptyString;
    NameTable m_names;
    NumberStringCache m_numberStrings;
    ScriptAtom m_internedNames[kInternedNameCount];
    ScriptAtom m_booleanNames[2];
    ScriptAtom m_clipEventNames[kClipEventNameCount];
    HeapScriptNameHashTable* m_propertyNames = nullptr;
    // Whether a text field was ever bound to a variable (stores of
    // timeline members are noted only then), and the keys of variables
    // stored since their bound fields last showed them, oldest first.
    bool m_textFieldsBound = false;
    std::vector<std::string> m_pendingVariables;
    const ActionContext* m_actionContext = nullptr;
    // Native class id -> table position (-1: absent).
    IntHashTable m_nativeClassPositions{kNativeClassCacheBuckets};
    uint32_t m_nativeClassScans = 0;
    bool m_contentErrorFlag = false;
    bool m_buildingGlobalObject = false;
    bool m_suppressGetters = false;
    bool m_ignoreLockRoot = false;
    int32_t m_soundBufferTime = 5;
    bool m_actionDepthExceeded = false;
    bool m_debuggerHalted = false;
    bool m_debuggerHold = false;
    bool m_redrawRegionsAllowed = true;
    bool m_settingsAccess = false;
    bool m_levelZeroLocked = false;
    bool m_performingDeferredCalls = false;
    int32_t m_scriptStartTimeMs = 0;
    // Root objects of their own, not collected memory.
    std::vector<DeferredCall*> m_deferredCalls;
    bool m_abortScripts = false;
    bool m_inheritedHandlers = false;
    uint16_t m_actionCallDepth = 0;
    uint16_t m_maxActionCallDepth = kDefaultMaxActionCallDepth;

    // ---- Security ----
    SecurityContextTable m_securityContexts;
    TXgc::GCMember<SecurityContext> m_globalSecurityContext;
    TXgc::GCMember<SecurityContext> m_globalOverrideContext;
    SecurityContext* m_currentSecurityContext = nullptr;
    SecurityContext* m_currentOverrideContext = nullptr;

    // ---- Services (managers of later subsystems) ----
    PlatformCriticalSection m_mainLock;
    PlayerGlyphEngine* m_glyphEngine = nullptr;
    BitmapCache m_bitmapCache;
    std::unique_ptr<ContentWarnings> m_contentWarnings;
    PolicyFileManager m_policyFiles;
    SettingsManager* m_settingsManager = nullptr;
    CameraInstanceManager* m_cameraManager = nullptr;
    MicrophoneInstanceManager* m_microphoneManager = nullptr;
    ShaderJobManager* m_shaderJobManager = nullptr;
    FileReferenceManager* m_fileReferenceManager = nullptr;
    FileJobWorker* m_fileJobWorker = nullptr;
    SharedObjectList* m_sharedObjects = nullptr;
    ExternalInterfaceHost* m_externalInterfaceHost = nullptr;
    std::vector<int32_t> m_queuedUrlStreams;
    CTFileManager* m_fileManager = nullptr;
    CTFileManager* m_appFileManager = nullptr;
    CTFileManager* m_lentFileManager = nullptr;
    NetMonitor* m_netMonitor = nullptr;
    NetworkChangeMonitor* m_networkChangeMonitor = nullptr;
    ComponentFactory* m_componentFactory = nullptr;
    int32_t m_drawNesting = 0;
    SignedLibraryCache* m_signedLibraryCache = nullptr;
    DebuggerHaltThread* m_doActions = nullptr;
    PlayerSoundState m_soundState;

    // ---- Event dispatch ----
    uint16_t m_maxRecursionDepth = kDefaultMaxRecursionDepth;
    DispatcherList m_broadcastListeners[kBroadcastListenerKinds];

    // ---- Timers and event follow-up ----
    bool m_clampTimerIntervals = true;
    bool m_inTimerDispatch = false;
    bool m_updateAfterEvent = false;

    // ---- Messages from other threads ----
    // Its lock lives as long as the player, so endpoints that post while
    // the player stops still find it working.
    MessageQueue m_messageQueue;
    int32_t m_doPlayDepth = 0;

    // ---- Pointer input ----
    PointerState m_pointerState;
    DragState m_drag;
    std::vector<std::string> m_supportedGestures;
    bool m_supportedGesturesListed = false;
    std::vector<std::string> m_supportedNotificationStyles;
    bool m_supportedNotificationStylesListed = false;
    SPOINT m_mousePosition = {0, 0};
    TXgc::GCMember<TXgc::GCWeakRef> m_focusRef;
    bool m_fullScreenTextInput = false;
    bool m_fullScreenTextInputSuppressed = false;
    bool m_softKeyboardEnabled = false;
    bool m_showSoftKeyboard = false;
    int32_t m_lastKeyCode = 0;
    int32_t m_mouseButtonState = 0;
    uint32_t m_mouseButtonsDown = 0;
    uint8_t m_inputMode = kInputModeNone;
    bool m_mapTouchToMouse = true;
    bool m_keepDeviceAwake = false;

    // ---- Frame step ----
    PlayerScriptHooks* m_scriptHooks = nullptr;
    Runtime* m_runtimeHost = nullptr;
    IntervalMgr* m_intervalMgr = nullptr;
    int32_t m_minApiVersion = 36;
    bool m_paused = false;
    bool m_contentReady = false;
    bool m_started = false;
    Telemetry m_telemetry;
    bool m_invisibleThrottled = false;
    bool m_throttled = false;
    ThreadList m_threadList;
    uint32_t m_throttleFlags = 0;
    int32_t m_hiddenMediaCount = 0;
    int32_t m_frameRateCap = 0;
    bool m_lowRateMode = false;
    coreplayer::Window* m_window = nullptr;
    bool m_soundActivityChanged = false;
    int32_t m_frameTimerSuspendDepth = 0;
    int32_t m_scriptTimeoutMs = 0;
    int32_t m_modalDepth = 0;
    double m_frameClockMs = 0;
    double m_nextFrameDueMs = 0;
    int32_t m_tickTimeMs = 0;
    int32_t m_framesDue = 0;
    struct PendingLoadInit {
        ScriptPlayerHandle* movie;
        std::unique_ptr<ClipLoadListener> record;
    };
    std::vector<PendingLoadInit> m_pendingLoadInits;
    // How late the last frames came, in ms, while a stream sound set the
    // pace.
    static constexpr int32_t kFrameLatenessSlots = 5;
    int32_t m_frameLateness[kFrameLatenessSlots] = {};
    int32_t m_frameLatenessIndex = 0;
    int32_t m_lastFrameTimeMs = 0;
    int32_t m_lastRenderTimeMs = 0;
    RunningAverage m_frameIntervalAverage;
    RunningAverage m_scriptTimeAverage;
    RunningAverage m_renderTimeAverage;
    int16_t m_renderDivisor = 8;
    int32_t m_renderIntervalMs = 0;
    int32_t m_nextRenderAdaptMs = 0;
    int32_t m_minRenderIntervalMs = 0;
    int32_t m_renderCount = 0;
    int32_t m_quality = 1;
    bool m_autoQuality = false;
    bool m_bestQuality = false;
    bool m_linearQuality = false;
    bool m_fullScreenBlocked = false;
    int32_t m_framesSinceQualityChange = 1000;
    int32_t m_lateFrames = 0;
    int32_t m_earlyFrames = 0;
    int32_t m_qualitySamples = 0;
    int32_t m_frameTimerValue = 0;
    int32_t m_frameTimerCount = 0;

    // ---- Statistics ----
    int32_t m_statsStartMs = 0;
    int32_t m_statsStepEndMs = 0;
    int32_t m_framesAdvanced = 0;
    int32_t m_framesSkipped = 0;
    uint32_t m_peakHeapBytes = 0;
    int32_t m_lastHeapSampleMs = 0;
    int32_t m_lastStatsLineMs = 0;
    int32_t m_totalRenderMs = 0;
    int32_t m_totalScriptMs = 0;

    // ---- Keyboard ----
    uint32_t m_textInputMode = 0;
    std::optional<ZarvoKey> m_lastKey;
    bool m_cursorHidden = false;
    bool m_cursorHideRequested = false;
    bool m_cursorLocked = false;
    SecurityContext* m_keyboardContext = nullptr;

    // ---- Render mode ----
    const ApplicationDescriptor* m_applicationDescriptor = nullptr;
    uint32_t m_renderMode = kRenderModeAuto;
    bool m_renderModeKnown = false;
    bool m_depthAndStencil = false;
    bool m_depthAndStencilKnown = false;

    // ---- Life cycle ----
    double m_startTimeMs = 0;
    bool m_tearingDown = false;
    bool m_quitRequested = false;
    bool m_quitHandled = false;
    // The "PreloadSwf" list was taken; a preload is running.
    bool m_preloadSwfsTaken = false;
    bool m_preloadingSwfs = false;
    bool m_contentResetting = false;
    UrlResolution m_rootUrl;
    std::array<int32_t, 4> m_rootBoundsHint{};
    URLRequest* m_urlRequestHead = nullptr;
    URLRequest* m_urlRequestTail = nullptr;
    std::vector<NetConnectionCore*> m_netConnections;
    std::vector<NetConnectionCore*> m_droppedNetConnections;
    std::vector<NetStreamEngine*> m_nullConnectionStreams;
    int32_t m_activeStreams = 0;
    IdleHandlerList m_idleHandlers;
    URLRequest* m_currentUrlRequest = nullptr;
    // Hidden levels loadIntoNewLevel has made.
    int32_t m_levelCount = 0;
    ZarvoString m_baseUrlOverride;
    ZarvoString m_serverString;
    bool m_pingbackEnabled = false;
    bool m_versionQueryStarted = false;
    bool m_versionQueryPending = false;
    bool m_previousVersionFound = false;
    std::string m_versionMarkerFolder;
    std::string m_previousVersionMarker;
    // Window names and their private names, newest first.
    std::vector<std::pair<std::string, std::string>> m_privateWindowNames;
    bool m_resolveAgainstRoot = false;
    int32_t m_allowNetworking = 0;
    int32_t m_allowScriptAccess = 0;
    bool m_userEventActive = false;
    int32_t m_privilegedCallDepth = 0;
    PlayerDebugger* m_debugger = nullptr;
    bool m_useCodePage = false;
    bool m_disableAVM1Loading = false;
    bool m_stopped = false;
    bool m_closing = false;
    bool m_closeRequested = false;

    // ---- Platform events ----
    std::vector<EventListener*> m_eventListeners;
    uint32_t m_platformState = 0;
    bool m_hidden = false;
};

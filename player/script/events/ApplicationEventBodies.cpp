// The compiled bodies of the application runtime's events:
// BrowserInvokeEvent, NativeWindowBoundsEvent, NativeWindowDisplayStateEvent,
// NativeProcessExitEvent, StorageVolumeChangeEvent, RemoteNotificationEvent
// and FileListEvent. Each holds what its raiser passed; the browser-invoke,
// notification and file-list events keep Event's text, and the last two
// Event's clone too.
#include <limits>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;
using Nerith::String;

namespace BrowserSlots = Abc::BrowserInvokeEvent::Instance;
constexpr auto kBrowserArguments =
    Nerith::slotField<ScriptInstance*, EventObject>(BrowserSlots::kAnchor, BrowserSlots::Offset::m_arguments);
constexpr auto kSandboxType =
    Nerith::slotField<String*, EventObject>(BrowserSlots::kAnchor, BrowserSlots::Offset::m_sandboxType);
constexpr auto kSecurityDomain =
    Nerith::slotField<String*, EventObject>(BrowserSlots::kAnchor, BrowserSlots::Offset::m_securityDomain);
constexpr auto kIsHTTPS =
    Nerith::slotField<bool, EventObject>(BrowserSlots::kAnchor, BrowserSlots::Offset::m_isHTTPS);
constexpr auto kIsUserEvent =
    Nerith::slotField<bool, EventObject>(BrowserSlots::kAnchor, BrowserSlots::Offset::m_isUserEvent);

namespace BoundsSlots = Abc::NativeWindowBoundsEvent::Instance;
constexpr auto kBeforeBounds = Nerith::slotField<ScriptInstance*, EventObject>(
    BoundsSlots::kAnchor, BoundsSlots::Offset::m_beforeBounds);
constexpr auto kAfterBounds =
    Nerith::slotField<ScriptInstance*, EventObject>(BoundsSlots::kAnchor, BoundsSlots::Offset::m_afterBounds);

namespace DisplayStateSlots = Abc::NativeWindowDisplayStateEvent::Instance;
constexpr auto kBeforeDisplayState = Nerith::slotField<String*, EventObject>(
    DisplayStateSlots::kAnchor, DisplayStateSlots::Offset::m_beforeDisplayState);
constexpr auto kAfterDisplayState = Nerith::slotField<String*, EventObject>(
    DisplayStateSlots::kAnchor, DisplayStateSlots::Offset::m_afterDisplayState);

namespace ExitSlots = Abc::NativeProcessExitEvent::Instance;
constexpr auto kExitCode =
    Nerith::slotField<double, EventObject>(ExitSlots::kAnchor, ExitSlots::Offset::_exitCode);

namespace VolumeSlots = Abc::StorageVolumeChangeEvent::Instance;
constexpr auto kRootDirectory = Nerith::slotField<ScriptInstance*, EventObject>(
    VolumeSlots::kAnchor, VolumeSlots::Offset::_rootDirectory);
constexpr auto kVolume =
    Nerith::slotField<ScriptInstance*, EventObject>(VolumeSlots::kAnchor, VolumeSlots::Offset::_volume);

namespace NotificationSlots = Abc::RemoteNotificationEvent::Instance;
constexpr auto kNotificationData = Nerith::slotField<TaggedValue, EventObject>(
    NotificationSlots::kAnchor, NotificationSlots::Offset::m_data);
constexpr auto kTokenId =
    Nerith::slotField<String*, EventObject>(NotificationSlots::kAnchor, NotificationSlots::Offset::m_tokenId);

namespace FileListSlots = Abc::FileListEvent::Instance;
constexpr auto kFiles =
    Nerith::slotField<ScriptInstance*, EventObject>(FileListSlots::kAnchor, FileListSlots::Offset::files);

}  // namespace

// ---- BrowserInvokeEvent ----

TaggedValue BrowserInvokeEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                            ScriptInstance* arguments, String* sandboxType,
                                            String* securityDomain, bool isHTTPS, bool isUserEvent,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kBrowserArguments.set(self, arguments);
    kSandboxType.set(self, sandboxType);
    kSecurityDomain.set(self, securityDomain);
    kIsHTTPS.set(self, isHTTPS);
    kIsUserEvent.set(self, isUserEvent);
    return kUndefinedValue;
}

TaggedValue BrowserInvokeEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::BrowserInvokeEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::BROWSER_INVOKE, "browserInvoke"}});
}

ScriptInstance* BrowserInvokeEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::BrowserInvokeEvent::kName, kBrowserArguments,
                                    kSandboxType, kSecurityDomain, kIsHTTPS, kIsUserEvent);
}

FIELD_GETTER(BrowserInvokeEvent, arguments, ScriptInstance*, kBrowserArguments)
FIELD_GETTER(BrowserInvokeEvent, sandboxType, String*, kSandboxType)
FIELD_GETTER(BrowserInvokeEvent, securityDomain, String*, kSecurityDomain)
FIELD_GETTER(BrowserInvokeEvent, isHTTPS, bool, kIsHTTPS)
FIELD_GETTER(BrowserInvokeEvent, isUserEvent, bool, kIsUserEvent)

TaggedValue Script_BrowserInvokeEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::BrowserInvokeEvent::kClassId,
                                         Abc::Script_BrowserInvokeEvent::Global::Name::BrowserInvokeEvent,
                                         env);
}

// ---- NativeWindowBoundsEvent ----

TaggedValue NativeWindowBoundsEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                                 bool cancelable, ScriptInstance* beforeBounds,
                                                 ScriptInstance* afterBounds, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kBeforeBounds.set(self, beforeBounds);
    kAfterBounds.set(self, afterBounds);
    return kUndefinedValue;
}

TaggedValue NativeWindowBoundsEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::NativeWindowBoundsEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::MOVING, "moving"},
                                        {Static::Offset::MOVE, "move"},
                                        {Static::Offset::RESIZING, "resizing"},
                                        {Static::Offset::RESIZE, "resize"}});
}

ScriptInstance* NativeWindowBoundsEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::NativeWindowBoundsEvent::kName, kBeforeBounds,
                                    kAfterBounds);
}

String* NativeWindowBoundsEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "NativeWindowBoundsEvent",
                       {"type", "bubbles", "cancelable", "beforeBounds", "afterBounds"});
}

FIELD_GETTER(NativeWindowBoundsEvent, beforeBounds, ScriptInstance*, kBeforeBounds)
FIELD_GETTER(NativeWindowBoundsEvent, afterBounds, ScriptInstance*, kAfterBounds)

TaggedValue Script_NativeWindowBoundsEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::NativeWindowBoundsEvent::kClassId,
        Abc::Script_NativeWindowBoundsEvent::Global::Name::NativeWindowBoundsEvent, env);
}

// ---- NativeWindowDisplayStateEvent ----

TaggedValue NativeWindowDisplayStateEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                                       bool cancelable, String* beforeDisplayState,
                                                       String* afterDisplayState, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kBeforeDisplayState.set(self, beforeDisplayState);
    kAfterDisplayState.set(self, afterDisplayState);
    return kUndefinedValue;
}

TaggedValue NativeWindowDisplayStateEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::NativeWindowDisplayStateEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::DISPLAY_STATE_CHANGING, "displayStateChanging"},
                                        {Static::Offset::DISPLAY_STATE_CHANGE, "displayStateChange"}});
}

ScriptInstance* NativeWindowDisplayStateEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::NativeWindowDisplayStateEvent::kName, kBeforeDisplayState,
                                    kAfterDisplayState);
}

String* NativeWindowDisplayStateEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "NativeWindowDisplayStateEvent",
                       {"type", "bubbles", "cancelable", "beforeDisplayState", "afterDisplayState"});
}

FIELD_GETTER(NativeWindowDisplayStateEvent, beforeDisplayState, String*, kBeforeDisplayState)
FIELD_GETTER(NativeWindowDisplayStateEvent, afterDisplayState, String*, kAfterDisplayState)

TaggedValue Script_NativeWindowDisplayStateEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::NativeWindowDisplayStateEvent::kClassId,
        Abc::Script_NativeWindowDisplayStateEvent::Global::Name::NativeWindowDisplayStateEvent, env);
}

// ---- NativeProcessExitEvent ----

// _exitCode = NaN; super(type, bubbles, cancelable); this.exitCode = exitCode;
TaggedValue NativeProcessExitEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                                bool cancelable, double exitCode, MethodEnv* env) {
    CompiledFrame frame(env);
    kExitCode.set(self, std::numeric_limits<double>::quiet_NaN());
    frame.constructSuper(self, type, bubbles, cancelable);
    frame.setProperty(Abc::NativeProcessExitEvent::Instance::Name::exitCode, self, exitCode);
    return kUndefinedValue;
}

TaggedValue NativeProcessExitEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::NativeProcessExitEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::EXIT, "exit"}});
}

ScriptInstance* NativeProcessExitEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::cloneEvent(
        frame, self, Abc::NativeProcessExitEvent::kName,
        {frame.getProperty(Abc::NativeProcessExitEvent::Instance::Name::exitCode, self)});
}

String* NativeProcessExitEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "NativeProcessExitEvent", {"type", "bubbles", "cancelable", "exitCode"});
}

FIELD_PROPERTY(NativeProcessExitEvent, exitCode, double, kExitCode)

TaggedValue Script_NativeProcessExitEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::NativeProcessExitEvent::kClassId,
        Abc::Script_NativeProcessExitEvent::Global::Name::NativeProcessExitEvent, env);
}

// ---- StorageVolumeChangeEvent ----

TaggedValue StorageVolumeChangeEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                                  bool cancelable, ScriptInstance* rootDirectory,
                                                  ScriptInstance* volume, MethodEnv* env) {
    CompiledFrame frame(env);
    kRootDirectory.set(self, nullptr);
    kVolume.set(self, nullptr);
    frame.constructSuper(self, type, bubbles, cancelable);
    kRootDirectory.set(self, rootDirectory);
    kVolume.set(self, volume);
    return kUndefinedValue;
}

TaggedValue StorageVolumeChangeEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::StorageVolumeChangeEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::STORAGE_VOLUME_MOUNT, "storageVolumeMount"},
                                        {Static::Offset::STORAGE_VOLUME_UNMOUNT, "storageVolumeUnmount"}});
}

ScriptInstance* StorageVolumeChangeEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::StorageVolumeChangeEvent::kName, kRootDirectory, kVolume);
}

String* StorageVolumeChangeEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "StorageVolumeChangeEvent",
                       {"type", "bubbles", "cancelable", "rootDirectory", "storageVolume"});
}

FIELD_GETTER(StorageVolumeChangeEvent, rootDirectory, ScriptInstance*, kRootDirectory)
FIELD_GETTER(StorageVolumeChangeEvent, storageVolume, ScriptInstance*, kVolume)

TaggedValue Script_StorageVolumeChangeEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::StorageVolumeChangeEvent::kClassId,
        Abc::Script_StorageVolumeChangeEvent::Global::Name::StorageVolumeChangeEvent, env);
}

// ---- RemoteNotificationEvent ----

TaggedValue RemoteNotificationEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                                 bool cancelable, TaggedValue data, String* tokenId,
                                                 MethodEnv* env) {
    CompiledFrame frame(env);
    kNotificationData.set(self, Nerith::kNullObjectValue);
    frame.constructSuper(self, type, bubbles, cancelable);
    kNotificationData.set(self, data);
    kTokenId.set(self, tokenId);
    return kUndefinedValue;
}

TaggedValue RemoteNotificationEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::RemoteNotificationEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
        {{Static::Offset::NOTIFICATION, "notification"}, {Static::Offset::TOKEN, "token"}});
}

FIELD_GETTER(RemoteNotificationEvent, data, TaggedValue, kNotificationData)
FIELD_GETTER(RemoteNotificationEvent, tokenId, String*, kTokenId)

TaggedValue Script_RemoteNotificationEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::RemoteNotificationEvent::kClassId,
        Abc::Script_RemoteNotificationEvent::Global::Name::RemoteNotificationEvent, env);
}

// ---- FileListEvent ----

TaggedValue FileListEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                       ScriptInstance* files, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kFiles.set(self, files);
    return kUndefinedValue;
}

TaggedValue FileListEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::FileListEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::DIRECTORY_LISTING, "directoryListing"},
                                        {Static::Offset::SELECT_MULTIPLE, "selectMultiple"}});
}

TaggedValue Script_FileListEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::FileListEvent::kClassId,
                                         Abc::Script_FileListEvent::Global::Name::FileListEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled

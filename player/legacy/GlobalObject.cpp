// The legacy global object of a security context: made on its first
// request with the classes the player itself provides (Object, Function,
// Date, System with its capabilities, NetConnection, SharedObject, XMLNode
// and XML), and the context's registry of exported symbols' classes.
#include <string>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptNameTable.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeClassTable.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/XMLNatives.h"
#include "memory/SystemMalloc.h"
#include "memory/VMPI.h"
#include "net/SecurityContext.h"
#include "platform/ios/app/PlatformCapabilities.h"
#include "player/CorePlayer.h"
#include "player/url/PlayerCapabilities.h"
#include "player/util/StringRep16.h"

namespace {

constexpr uint32_t kClassMemberFlags = kMemberDontEnum | kMemberDontDelete;
constexpr int32_t kDateClassId = 103;
constexpr intptr_t kDateClassData = 256;
constexpr int32_t kCapabilitiesClassId = 11;
constexpr int32_t kNetConnectionClassId = 2100;
// The object kind of a NetConnection.
constexpr uint8_t kNetConnectionKind = 15;
constexpr uint32_t kRegistryCapacity = 16;

// The table's dispatcher of a class id (its stand-in while not built).
NativeFunction tableDispatcher(int32_t classId) {
    for (size_t index = 0; index < nativeClassCount(); index++) {
        if (nativeClassEntries()[index].classId == classId)
            return nativeClassEntries()[index].dispatcher;
    }
    return nullptr;
}

void setMember(CorePlayer* player, ScriptObject* object, const char* name, ScriptAtom value, uint32_t flags) {
    object->setMember(player->cStringToStringAtom(name, player->getContentVersion()), value, flags);
}

void initNetConnection(NativeCallInfo* call) {
    ScriptObject* connection = call->thisAtom.objectValue();
    if (connection == nullptr)
        return;
    setMember(call->player, connection, "isConnected", ScriptAtom::boolean(false),
              kMemberDontEnum | kMemberDontDelete | kMemberReadOnly);
    connection->setKind(kNetConnectionKind);
    connection->setStringMember("contentType", "application/x-zcs");
}

void initSharedObject(NativeCallInfo*) {}

// System.privateBytes: the process's resident private memory.
void privateBytesAccessor(NativeCallInfo* call) {
    if (call->methodIndex == 0)
        call->result.setDouble(call->player, double(vmpiPrivateBytes()) * double(vmpiPageSize()));
}

void addPlatformCapabilities(CorePlayer* player, ScriptObject* capabilities) {
    const CapabilityValues values = getCapabilityValues(player->getContentVersion());
    capabilities->setStringMember("manufacturer", values.manufacturer.c_str());
    capabilities->setNumberMember("screenResolutionX", values.screenResolutionX);
    capabilities->setNumberMember("screenResolutionY", values.screenResolutionY);
    capabilities->setStringMember("screenColor", values.screenColor.c_str());
    capabilities->setNumberMember("pixelAspectRatio", values.pixelAspectRatio);
    capabilities->setStringMember("os", values.os.c_str());
    capabilities->setStringMember("cpuArchitecture", values.cpuArchitecture.c_str());
    capabilities->setStringMember("language", values.language.c_str());
    capabilities->setBoolMember("hasIME", values.hasIME);
    capabilities->setBoolMember("supports32BitProcesses", values.supports32BitProcesses);
    capabilities->setBoolMember("supports64BitProcesses", values.supports64BitProcesses);
    capabilities->setNumberMember("screenDPI", values.screenDPI);
    ScriptObject* languages = player->newArray(0);
    if (languages == nullptr)
        return;
    const std::string list = getLanguageCode();
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        ScriptAtom language;
        language.setCString(player, list.substr(start, end - start).c_str(), player->getContentVersion());
        languages->pushElement(language, 0);
        start = end + 1;
    }
    setMember(player, capabilities, "languages", ScriptAtom::ofObject(languages), 0);
}

void addSystem(CorePlayer* player, ScriptObject* global) {
    ScriptObject* system = player->newScriptObject(0);
    ScriptObject* capabilities = player->newScriptObject(0);
    if (system == nullptr || capabilities == nullptr)
        return;
    setMember(player, global, "System", ScriptAtom::ofObject(system), 0);
    setMember(player, system, "capabilities", ScriptAtom::ofObject(capabilities), 0);
    const std::pair<const char*, bool> flags[] = {
        {"hasAudio", true},         {"hasMP3", true}, {"hasAudioEncoder", true},
        {"hasVideoEncoder", true},  {"hasAccessibility", true}, {"hasTLS", false},
    };
    for (const auto& [name, value] : flags)
        setMember(player, capabilities, name, ScriptAtom::boolean(value), kClassMemberFlags);
    const std::pair<const char*, int32_t> numbers[] = {
        {"screenResolutionX", 800}, {"screenResolutionY", 600}, {"screenDPI", 72}, {"pixelAspectRatio", 1}};
    for (const auto& [name, value] : numbers)
        setMember(player, capabilities, name, ScriptAtom::integer(value), kClassMemberFlags);
    ScriptAtom color;
    color.setCString(player, "color", player->getContentVersion());
    setMember(player, capabilities, "screenColor", color, kClassMemberFlags);

    const ScriptAtom query = player->cStringToStringAtom("Query", player->getContentVersion());
    ScriptAtom queryFunction;
    player->makeNativeFunction(kCapabilitiesClassId, 0, false, &queryFunction);
    capabilities->setMember(query, queryFunction, 0);
    callScript(player, capabilities, nullptr, query, nullptr, 0);
    capabilities->deleteMember(query);
}

void addNetConnection(CorePlayer* player, ScriptObject* global) {
    ScriptAtom constructor, prototype;
    player->makeNativeClass(&initNetConnection, 0, &constructor, &prototype);
    ScriptObject* prototypeObject = prototype.objectValue();
    if (prototypeObject == nullptr)
        return;
    setMember(player, global, "NetConnection", constructor, 0);
    prototypeObject->setStringMember("proxyType", "none");
    const char* const methods[] = {"connect",  "close",     "call",     "addHeader", "connectedProxyType", "usingTLS",
                                   "protocol", "nearID",    "farID",    "nearNonce", "farNonce"};
    for (int32_t index = 0; index < int32_t(sizeof methods / sizeof methods[0]); index++) {
        ScriptAtom method;
        player->makeNativeFunction(kNetConnectionClassId, index, false, &method);
        setMember(player, prototypeObject, methods[index], method, kClassMemberFlags);
    }
}

}  // namespace

ScriptObject* CorePlayer::getGlobalObject(bool create) {
    SecurityContext* context = m_currentSecurityContext;
    if (context == nullptr)
        return nullptr;
    if (context->globalObject() == nullptr && create && !m_buildingGlobalObject)
        createGlobalObject();
    return context->globalObject();
}

bool CorePlayer::createGlobalObject() {
    SecurityContext* context = m_currentSecurityContext;
    if (context == nullptr)
        return false;
    // The global object's own timeline: a content that is never shown (it
    // has no node on the stage) and that paths and scope lists pass over by
    // its layer number. Without a display list there is none to attach.
    DisplayList* list = m_displayList;
    if (list == nullptr)
        return false;
    m_buildingGlobalObject = true;
    ScriptPlayer* hidden = ScriptPlayer::create(this);
    hidden->attachDisplayList(list, true);
    hidden->setLevelNumber(kGlobalLayer);
    hidden->setReleasesContentOnDelete(true);
    hidden->setNextLevel(m_globalContents);
    m_globalContents = hidden;
    if (ScriptObject* clipObject = hidden->legacyObject())
        clipObject->setSecurityContext(context);

    CurrentSecurityContextScope scope(this, context);
    ScriptObject* global = newScriptObject(0);
    if (global == nullptr) {
        m_buildingGlobalObject = false;
        return false;
    }
    context->setGlobalObject(global);
    const ScriptAtom globalName = internedName(kNameGlobal);
    global->setMember(globalName, ScriptAtom::ofObject(global), 0);

    for (int32_t index = 0; index < 2; index++) {
        ScriptObject* function = newScriptObject(0);
        function->setNativeFunction(&asNativeDispatcher);
        function->setNativeData(reinterpret_cast<void*>(intptr_t(index)));
        setMember(this, global, index == 0 ? "ASnative" : "ASconstructor", ScriptAtom::ofObject(function), 0);
    }
    ScriptAtom objectClass, functionClass;
    makeNativeFunction(101, 9, true, &objectClass);
    global->setMember(internedName(kNameObjectClass), objectClass, 0);
    makeNativeFunction(101, 9, true, &functionClass);
    global->setMember(internedName(kNameFunctionClass), functionClass, kMemberSwf6);
    for (ScriptAtom classValue : {objectClass, functionClass})
        setPrototypeByClassName(classValue.objectValue(), internedName(kNameFunctionClass), true);

    PlayerCapabilities record;
    makeServerString(record, &m_serverString);
    ScriptAtom notANumber, infinity;
    notANumber.setDouble(this, __builtin_nan(""));
    infinity.setDouble(this, __builtin_inf());
    setMember(this, global, "NaN", notANumber, 0);
    setMember(this, global, "Infinity", infinity, 0);
    addGlobalClasses(global);

    global->deleteMember(globalName);
    for (uint32_t position = 0; position < global->memberCapacity(); position++) {
        ScriptMember* member = global->memberAt(position);
        if (member != nullptr && !member->isEmpty())
            member->setFlags(member->getFlags() | kMemberDontEnum);
    }
    ScriptAtom system;
    if (getMemberByName(global, "System", &system, 0, nullptr) != 0 && system.objectValue() != nullptr)
        system.objectValue()->addPropertyNamed("privateBytes", &privateBytesAccessor, 0, 1, 0);
    m_buildingGlobalObject = false;
    return true;
}

ScriptPlayer* CorePlayer::findContentByLayer(int32_t layer) {
    for (ScriptPlayer* movie = m_rootPlayer; movie != nullptr; movie = movie->nextLevel()) {
        if (movie->levelNumber() == layer)
            return movie;
    }
    for (ScriptPlayer* hidden = m_globalContents; hidden != nullptr; hidden = hidden->nextLevel()) {
        if (hidden->levelNumber() == layer)
            return hidden;
    }
    return nullptr;
}

void CorePlayer::addGlobalClasses(ScriptObject* global) {
    ScriptAtom dateClass, datePrototype;
    makeNativeClass(tableDispatcher(kDateClassId), kDateClassData, &dateClass, &datePrototype);
    setMember(this, global, "Date", dateClass, 0);
    addSystem(this, global);
    addNetConnection(this, global);
    ScriptAtom sharedObjectClass, sharedObjectPrototype;
    makeNativeClass(&initSharedObject, 0, &sharedObjectClass, &sharedObjectPrototype);
    setMember(this, global, "SharedObject", sharedObjectClass, 0);
    XMLNatives::defineGlobalClasses(this, global);
}

void CorePlayer::asNativeDispatcher(NativeCallInfo* call) {
    if (call->argc != 2)
        return;
    CorePlayer* player = call->player;
    const uint32_t classId = doubleToUint32(player->atomToNumber(call->argv[0], 0));
    const uint32_t methodIndex = doubleToUint32(player->atomToNumber(call->argv[1], 0));
    player->makeNativeFunction(int32_t(classId), int32_t(methodIndex), call->methodIndex == 1, &call->result);
}

void CorePlayer::queryCapabilities(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (call->methodIndex == 1) {
        call->result.setDouble(player, double(vmpiPrivateBytes()) * double(vmpiPageSize()));
        return;
    }
    ScriptObject* capabilities = call->methodIndex == 0 ? call->thisAtom.objectValue() : nullptr;
    if (capabilities == nullptr)
        return;
    PlayerCapabilities record;
    player->fillCapabilitiesObject(record, capabilities);
    addPlatformCapabilities(player, capabilities);
}

HeapScriptNameHashTable* CorePlayer::getClassRegistry() {
    SecurityContext* context = m_currentSecurityContext;
    if (context == nullptr)
        return nullptr;
    if (context->classRegistry() == nullptr)
        context->setClassRegistry(HeapScriptNameHashTable::create(m_gc, kRegistryCapacity, true));
    return context->classRegistry();
}

int CorePlayer::registerClass(const char* symbolName, ScriptObject* constructor) {
    HeapScriptNameHashTable* registry = getClassRegistry();
    if (registry == nullptr || symbolName == nullptr)
        return 0;
    const bool caseSensitive = isCaseSensitive();
    StringRep16* name = cStringToStringAtom(symbolName, getContentVersion()).stringRecord();
    void* previous = nullptr;
    if (registry->table().get(name, &previous, caseSensitive) != 0) {
        if (previous != nullptr)
            static_cast<ScriptObject*>(previous)->setLinkageName(nullptr);
        registry->table().remove(name, caseSensitive);
    }
    if (constructor == nullptr)
        return 1;
    registry->table().insert(name, constructor, caseSensitive);
    constructor->setLinkageName(symbolName);
    return 1;
}

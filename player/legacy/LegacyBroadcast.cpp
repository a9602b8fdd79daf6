// Broadcasts of legacy events to the listeners of a class object in every
// legacy global object, the class names of legacy objects, and native
// function members.
#include <cstdlib>
#include <cstring>
#include <string>

#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

constexpr int32_t kLegacyGlobalCount = 2;
// Objects a class-name search visits, at most: cycles and wide graphs stop.
constexpr int32_t kClassSearchVisits = 127;
// Listeners copied for one broadcast sit in the frame up to this many.
constexpr int32_t kFrameListeners = 64;

// The member `name` (8-bit text) of `object` as an object, or null.
ScriptObject* objectMember(ScriptObject* object, const char* name) {
    ScriptMember* member = object != nullptr ? object->findMemberByName(name) : nullptr;
    return member != nullptr ? ScriptAtom(member->value).objectValue() : nullptr;
}

// Walks a dotted class path from the global object.
ScriptObject* findClassObject(ScriptObject* global, const char* className) {
    ScriptObject* object = global;
    const char* part = className;
    while (object != nullptr) {
        const char* dot = std::strchr(part, '.');
        if (dot == nullptr)
            return objectMember(object, part);
        object = objectMember(object, std::string(part, dot).c_str());
        part = dot + 1;
    }
    return nullptr;
}

std::string memberNameText(ScriptMember* member) {
    StringRep16* name = member->nameRecord();
    char* text = name != nullptr ? name->toUTF8Copy() : nullptr;
    std::string out = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return out;
}

// Depth-first search from `object` for a member whose value is `wanted`;
// the dotted path to it in *path. `visited` (on the caller's frame) stops
// cycles.
bool findPathTo(ScriptObject* object, ScriptObject* wanted, std::string* path, ScriptObject** visited,
                int32_t* visitedCount) {
    for (int32_t i = 0; i < *visitedCount; i++) {
        if (visited[i] == object)
            return false;
    }
    if (*visitedCount >= kClassSearchVisits)
        return false;
    visited[(*visitedCount)++] = object;
    for (uint32_t position = 0; position < object->memberCapacity(); position++) {
        ScriptMember* member = object->memberAt(position);
        if (member == nullptr || member->isEmpty())
            continue;
        ScriptObject* value = ScriptAtom(member->value).objectValue();
        if (value == nullptr)
            continue;
        if (value == wanted) {
            *path = memberNameText(member);
            return true;
        }
        std::string inner;
        if (findPathTo(value, wanted, &inner, visited, visitedCount)) {
            *path = memberNameText(member) + "." + inner;
            return true;
        }
    }
    return false;
}

const char* kindClassName(uint8_t kind) {
    switch (kind) {
        case 1: case 40: return "XMLSocket";
        case 2: return "TextField";
        case 3: return "Button";
        case 4: return "Number";
        case 5: return "Boolean";
        case 6: return "String";
        case 7: return "Array";
        case 8: return "Date";
        case 9: return "Sound";
        case 10: return "XML";
        case 11: return "XMLNode";
        case 12: return "Camera";
        case 13: return "Microphone";
        case 14: return "Communication";
        case 15: return "Connection";
        case 16: return "Stream";
        case 17: return "Video";
        case 18: return "TextFormat";
        case 19: return "SharedObject";
        case 20: return "SharedObjectData";
        case 22: return "MovieClipLoader";
        case 23: return "StyleSheet";
        case 24: return "FapPacket";
        case 25: return "LoadVars";
        case 26: return "TextSnapshot";
        case 27: return "BitmapData";
        case 28: return "DropShadowFilter";
        case 29: return "BlurFilter";
        case 30: return "GlowFilter";
        case 31: return "BevelFilter";
        case 32: return "GradientGlowFilter";
        case 33: return "GradientBevelFilter";
        case 34: return "ConvolutionFilter";
        case 35: return "ColorMatrixFilter";
        case 36: return "DisplacementMapFilter";
        case 37: return "ColorTransform";
        case 38: return "Transform";
        case 41: return "NetGroup";
        case 45: return "FileReference";
        case 46: return "LocalConnection";
        default: return "Object";
    }
}

}  // namespace

bool CorePlayer::broadcastLegacyEvent(const char* className, const char* method, const ScriptAtom* arguments,
                                      int32_t count, int flags, bool filter, DisplayList* filterList) {
    if (m_actionCallDepth == 0)
        m_scriptStartTimeMs = getTimeMs();
    if (filter && globalSecurityContext() != nullptr && filterList != m_displayList)
        return false;
    const ScriptAtom methodName = internText(method);
    bool queued = false;
    auto broadcastIn = [&](ScriptObject* global) {
        if (global == nullptr)
            return;
        CurrentSecurityContextScope scope(this, global->securityContext());
        ScriptObject* classObject = findClassObject(global, className);
        ScriptObject* listeners = objectMember(classObject, "_listeners");
        if (listeners == nullptr)
            return;
        // The listeners of the moment: a call may change the list.
        const int32_t length = listeners->getArrayLength();
        ScriptAtom frameListeners[kFrameListeners];
        const int32_t copied = length < kFrameListeners ? length : kFrameListeners;
        for (int32_t i = 0; i < copied; i++)
            listeners->getElement(i, &frameListeners[i]);
        for (int32_t i = 0; i < copied; i++) {
            ScriptObject* listener = frameListeners[i].objectValue();
            if (listener == nullptr)
                continue;
            ActionScriptStack& stack = m_legacyStacks[0];
            for (int32_t argument = count - 1; argument >= 0; argument--)
                stack.push(arguments[argument]);
            if (callFunction(listener, nullptr, methodName, count, false, nullptr, flags, false) == 1)
                queued = true;
            stack.pop();
        }
    };
    for (int32_t index = 0; index < kLegacyGlobalCount; index++)
        broadcastIn(m_legacyGlobals[index].atom().objectValue());
    // Each security context's own global object too.
    for (SecurityContext* context = m_securityContexts.firstContext(); context != nullptr;
         context = context->nextInTable())
        broadcastIn(context->globalObject());
    return queued;
}

void CorePlayer::getLegacyClassName(ScriptAtom* out, ScriptObject* object) {
    std::string name = "Object";
    if (object->kind() != kObjectKindPlain) {
        name = kindClassName(object->kind());
    } else if (object->isFunction()) {
        name = "Function";
    } else if (ScriptObject* constructor = objectMember(object, "__constructor__")) {
        ScriptObject* visited[kClassSearchVisits];
        for (int32_t index = 0; index < kLegacyGlobalCount; index++) {
            ScriptObject* global = m_legacyGlobals[index].atom().objectValue();
            int32_t visitedCount = 0;
            std::string path;
            if (global != nullptr && findPathTo(global, constructor, &path, visited, &visitedCount)) {
                name = path;
                break;
            }
        }
    }
    *out = newStringAtom(name.c_str());
}

void CorePlayer::defineNativeFunction(ScriptObject* object, const char* name, NativeFunction callback,
                                      intptr_t data) {
    ScriptObject* function = newScriptObject(0);
    function->setNativeFunction(callback);
    function->setNativeData(reinterpret_cast<void*>(data));
    object->setMemberByName(name, ScriptAtom::ofObject(function), 0);
}

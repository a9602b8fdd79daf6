// Variables read and written through the running code's scope list, names
// that carry a target path before their last separator, frame references,
// and the interned names of texts and array indices.
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "content/ScriptPlayer.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/NumberParsing.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipNames.h"

namespace {

// The scope list holds this many objects at most.
constexpr int32_t kMaxScopeEntries = 16;
// A write's search for an inherited accessor gives up after this many
// prototypes.
constexpr int32_t kMaxAccessorSearch = 256;

bool endsWith(const char* text, size_t length, const char* suffix, bool caseSensitive) {
    const size_t suffixLength = std::strlen(suffix);
    if (length < suffixLength)
        return false;
    const char* tail = text + length - suffixLength;
    return caseSensitive ? std::strcmp(tail, suffix) == 0 : strcasecmp(tail, suffix) == 0;
}

// Where the path part of a variable name ends, or -1.
int32_t findVariableSeparator(const char* name, bool slashSyntax, bool caseSensitive) {
    const size_t length = std::strlen(name);
    if (slashSyntax) {
        for (const char* suffix : {".scroll", ".maxscroll"}) {
            if (endsWith(name, length, suffix, caseSensitive))
                return int32_t(length - std::strlen(suffix));
        }
    }
    for (size_t index = length; index > 0; index--) {
        const char c = name[index - 1];
        if (c == ':' || (!slashSyntax && c == '.'))
            return int32_t(index - 1);
    }
    return -1;
}

struct VariableName {
    std::string path;
    std::string name;
    bool hasPath = false;
};

VariableName splitName(const char* text, bool slashSyntax, bool caseSensitive) {
    VariableName split;
    const int32_t separator = findVariableSeparator(text, slashSyntax, caseSensitive);
    if (separator < 0) {
        split.name = text;
        return split;
    }
    split.hasPath = true;
    split.path.assign(text, size_t(separator));
    split.name.assign(text + separator + 1);
    return split;
}

}  // namespace

// The objects a variable is looked for in, innermost first; returns their
// count.
int32_t CorePlayer::buildScopeList(ScriptThread* clip, ScriptObject** out) {
    if (clip == nullptr)
        clip = m_rootPlayer;
    ScriptObject* clipObject = clip != nullptr ? clipObjectOf(clip) : nullptr;
    const ActionContext* context = m_actionContext;
    if (context != nullptr && context->slashSyntax != 0) {
        out[0] = clipObject;
        return clipObject != nullptr ? 1 : 0;
    }
    int32_t count = 0;
    if (context != nullptr && context->scopeDepth > 0) {
        for (int32_t index = 0; index < context->scopeDepth && count < kMaxScopeEntries; index++) {
            ScriptObject* entry = context->scopeChain[index];
            out[count++] = entry != nullptr ? entry : placeholderObject();
        }
        if (count >= 3) {
            ScriptObject* replaced = out[count - 2];
            const bool ownTimeline = replaced != nullptr && replaced->getScriptThread() == clip;
            const bool globalLevel = clip != nullptr && clip->scriptPlayer() != nullptr &&
                                     clip->scriptPlayer()->levelNumber() == kGlobalLayer;
            if (!ownTimeline && !globalLevel)
                out[count - 2] = clipObject;
        }
        return count;
    }
    if (clipObject != nullptr)
        out[count++] = clipObject;
    if (ScriptObject* global = getGlobalObject(true))
        out[count++] = global;
    return count;
}

int CorePlayer::getVariable(ScriptThread* clip, const char* name, ScriptAtom* out, ScriptAtom* outOwner, int flags) {
    out->setUndefined();
    if (name == nullptr)
        return 0;
    const bool slashSyntax = m_actionContext != nullptr && m_actionContext->slashSyntax != 0;
    if (!slashSyntax && std::strchr(name, '/') != nullptr && std::strchr(name, '.') == nullptr &&
        std::strchr(name, ':') == nullptr) {
        ScriptThread* found = findAccessibleClip(clip != nullptr ? clip->rootNode() : nullptr, name, 0,
                                                 m_currentSecurityContext);
        if (found != nullptr) {
            out->setMovieClip(found);
            if (outOwner != nullptr)
                outOwner->setUndefined();
            return 1;
        }
    }
    ScriptObject* scope[kMaxScopeEntries + 1];
    const int32_t count = buildScopeList(clip, scope);
    const VariableName split = splitName(name, slashSyntax, isCaseSensitive());
    const ScriptAtom memberName = cStringToStringAtom(split.name.c_str(), getContentVersion());
    for (int32_t index = 0; index < count; index++) {
        ScriptObject* object = scope[index];
        if (object == placeholderObject())
            continue;
        if (split.hasPath)
            object = resolveTargetPath(object, split.path.c_str(), 0, m_currentSecurityContext);
        if (object == nullptr)
            continue;
        if (outOwner != nullptr)
            outOwner->setObject(object);
        const int found = isCaseSensitive() ? getMemberCaseSensitive(object, memberName, out, flags, outOwner)
                                            : getMember(object, memberName, out, flags, outOwner);
        if (found != 0)
            return 1;
    }
    return 0;
}

char* CorePlayer::getVariableText(ScriptThread* clip, const char* name) {
    ScriptAtom value;
    if (getVariable(clip, name, &value, nullptr, 0) == 0)
        return nullptr;
    return atomToCString(value);
}

void CorePlayer::setVariable(ScriptThread* clip, const char* name, ScriptAtom value) {
    if (name == nullptr)
        return;
    const bool slashSyntax = m_actionContext != nullptr && m_actionContext->slashSyntax != 0;
    ScriptObject* scope[kMaxScopeEntries + 1];
    const int32_t count = buildScopeList(clip, scope);
    const VariableName split = splitName(name, slashSyntax, isCaseSensitive());
    const ScriptAtom memberName = cStringToStringAtom(split.name.c_str(), getContentVersion());
    for (int32_t index = 0; index < count; index++) {
        ScriptObject* object = scope[index];
        if (object == placeholderObject())
            continue;
        if (split.hasPath)
            object = resolveTargetPath(object, split.path.c_str(), 0, m_currentSecurityContext);
        if (object == nullptr || canAccess(object, 1) == 0)
            continue;
        if (!slashSyntax && object->getScriptThread() != nullptr) {
            const int32_t property = findPropertyIndex(memberName);
            if (property >= 0) {
                setClipPropertyValue(object->getScriptThread(), property, value);
                return;
            }
        }
        if (index >= count - 2 || object->findMember(memberName, isCaseSensitive()) != nullptr) {
            object->setMember(memberName, value, 0);
            return;
        }
        ScriptObject* prototype = object;
        for (int32_t steps = 0;; steps++) {
            if (steps >= kMaxAccessorSearch) {
                stopScripts();
                return;
            }
            ScriptMember* link = prototype->getProto();
            prototype = link != nullptr ? link->value.atom().objectValue() : nullptr;
            if (prototype == nullptr)
                break;
            if ((prototype->objectFlags() & kObjectHasAccessors) == 0)
                continue;
            PropertyRecord* record = prototype->findMember(memberName, isCaseSensitive()) != nullptr
                                         ? prototype->findPropertyRecord(memberName)
                                         : nullptr;
            if (record != nullptr && !record->getter.atom().isUndefined()) {
                object->setMember(memberName, value, 0);
                return;
            }
        }
    }
}

void CorePlayer::setVariableText(ScriptThread* clip, const char* name, const char* text) {
    const int version = clip != nullptr && clip->scriptPlayer() != nullptr ? clip->scriptPlayer()->getSwfVersion()
                                                                           : getContentVersion();
    ScriptAtom value;
    value.setCString(this, text, version);
    setVariable(clip, name, value);
}

ScriptThread* CorePlayer::splitVariablePath(const char* text, ScriptThread* clip, std::string* name) {
    const bool slashSyntax = m_actionContext != nullptr && m_actionContext->slashSyntax != 0;
    const VariableName split = splitName(text, slashSyntax, isCaseSensitive());
    *name = split.name;
    if (clip == nullptr)
        clip = m_rootPlayer;
    if (!split.hasPath || split.path.empty())
        return clip;
    return findAccessibleClip(clip != nullptr ? clip->rootNode() : nullptr, split.path.c_str(), 0,
                              m_currentSecurityContext);
}

ScriptThread* CorePlayer::resolveFrameReference(const char* text, ScriptThread* clip, int32_t* frame) {
    if (text == nullptr)
        return nullptr;
    if (clip == nullptr)
        clip = m_rootPlayer;
    std::string framePart = text;
    ScriptThread* timeline = clip;
    const char* p = text;
    if (*p == '+' || *p == '-')
        p++;
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        timeline = splitVariablePath(text, clip, &framePart);
        if (timeline == nullptr)
            return nullptr;
    }
    ScriptObject* object = clipObjectOf(timeline);
    if (object == nullptr || canAccess(object, 1) == 0)
        return nullptr;
    int32_t number = 0;
    int32_t index = -1;
    if (parseIntRadix(framePart.c_str(), &number, 10, true) != 0)
        index = number - 1;
    else
        index = timeline->findFrameLabel(framePart.c_str(), 0, isCaseSensitive());
    if (index < 0)
        return nullptr;
    *frame = index;
    return timeline;
}

ScriptAtom CorePlayer::makeNameAtom(const char16_t* text) {
    if (text == nullptr || *text == 0)
        return internedName(kNameEmpty);
    return internString(text);
}

ScriptAtom CorePlayer::indexToName(int32_t index) {
    return intToStringAtom(index);
}

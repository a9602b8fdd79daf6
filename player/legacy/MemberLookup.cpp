// Reading a member by name with the legacy rules: scope values, version
// flags, getters, the prototype chain, the special names of clips and
// "__resolve". getMember compares names by the root content's case rule;
// its case-sensitive twin by identity, through the prototype cache.
#include "legacy/ActionScriptStack.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipNames.h"

namespace {

// Getters that read their own member stop calling themselves at this depth.
constexpr uint8_t kMaxGetterDepth = 64;
// The prototype walk gives up at this depth.
constexpr int32_t kMaxLookupDepth = 257;

// Whether the member's attribute flags hide it from code of version v.
bool hiddenForVersion(uint32_t flags, int version, bool twin) {
    if (!twin) {
        if ((flags & kMemberSwf6) != 0 && version <= 5)
            return true;
        if ((flags & kMemberSwf7) != 0 && version <= 6)
            return true;
        if ((flags & kMemberSwf5Only) != 0 && version >= 6)
            return true;
    }
    return ((flags & kMemberSwf8) != 0 && version <= 7) || ((flags & kMemberSwf9) != 0 && version <= 8) ||
           ((flags & kMemberSwf10) != 0 && version <= 9);
}

class MemberLookup {
public:
    MemberLookup(CorePlayer& player, bool twin)
        : m_player(player), m_twin(twin), m_version(player.lookupVersion()),
          m_slashSyntax(player.actionContext() != nullptr && player.actionContext()->slashSyntax != 0) {}

    int run(ScriptObject* object, ScriptAtom name, ScriptAtom* out, int flags, ScriptAtom* outOwner) {
        out->setUndefined();
        if (object == nullptr || !name.isString())
            return 0;
        ScriptObject* start = object;
        int32_t links = 0;
        for (ScriptObject* scope = object->getScopeObject(); scope != nullptr; scope = scope->getScopeObject()) {
            start = scope;
            links++;
        }
        ScriptObject* current = start;
        if (links > 0) {
            for (int32_t step = 0; step <= links && current != nullptr; step++)
                current = prototypeOf(current);
            if (current == nullptr)
                return 0;
        }
        ScriptObject* previous = nullptr;
        ScriptObject* resolver = nullptr;
        for (int32_t depth = 1; current != nullptr; depth++) {
            if (depth >= kMaxLookupDepth) {
                m_player.stopScripts();
                return 0;
            }
            const bool accessible = m_player.canAccess(current, 1) != 0;
            if (accessible) {
                if (ScriptMember* member = findOwn(current, name)) {
                    if (outOwner != nullptr && m_version > 6 && previous != nullptr)
                        outOwner->setObject(previous);
                    if (outOwner != nullptr && (flags & 2) != 0 && current != start)
                        outOwner->setObject(current);
                    readValue(current, member, name, start, out);
                    return 1;
                }
            }
            if (current->getScriptThread() != nullptr && !m_slashSyntax) {
                const int found = lookupClipName(m_player, current, name, m_version, accessible, m_twin, out);
                if (found >= 0)
                    return found;
            }
            if (m_slashSyntax)
                return 0;
            if (!accessible) {
                out->setUndefined();
                return 0;
            }
            if ((flags & 1) != 0 && resolver == nullptr &&
                (current->objectFlags() & kObjectHasResolveObject) != 0) {
                if (ScriptMember* resolve = current->findResolveMember())
                    resolver = resolve->value.atom().objectValue();
            }
            if (!m_twin && m_version > 5 && name.stringRecord() == m_player.internedName(kNameProto).stringRecord()) {
                ScriptObject* prototype = prototypeOf(current);
                if (prototype != nullptr) {
                    out->setObject(prototype);
                    return 1;
                }
            }
            previous = current;
            current = prototypeOf(current);
        }
        if (resolver == nullptr)
            return 0;
        m_player.legacyStack(0).push(name);
        const ScriptAtom functionName = m_twin ? m_player.internedName(kNameEmpty) : ScriptAtom::undefined();
        m_player.callFunctionAndRun(start, nullptr, functionName, 1, false, resolver, 0, false);
        *out = m_player.legacyStack(0).pop();
        return 1;
    }

private:
    ScriptMember* findOwn(ScriptObject* object, ScriptAtom name) {
        ScriptMember* member =
            m_twin ? object->findMemberExact(name) : object->findMember(name, m_player.isCaseSensitive());
        if (member == nullptr || hiddenForVersion(member->getFlags(), m_version, m_twin))
            return nullptr;
        return member;
    }

    ScriptObject* prototypeOf(ScriptObject* object) {
        if (m_twin)
            return object->prototypeCache();
        ScriptMember* proto = object->getProto();
        if (proto == nullptr && object->getScriptThread() != nullptr) {
            m_player.setClassByName(object, "MovieClip", false);
            proto = object->getProto();
        }
        return proto != nullptr ? proto->value.atom().objectValue() : nullptr;
    }

    void readValue(ScriptObject* owner, ScriptMember* member, ScriptAtom name, ScriptObject* start, ScriptAtom* out) {
        const uint32_t memberFlags = member->getFlags();
        PropertyRecord* record = nullptr;
        if ((memberFlags & kMemberHasPropertyRecord) != 0 || !m_twin)
            record = owner->findPropertyRecord(name);
        ScriptObject* getter = record != nullptr ? record->getter.atom().objectValue() : nullptr;
        const bool allowed = m_twin ? (memberFlags & kMemberHasPropertyRecord) != 0 : !m_player.gettersSuppressed();
        if (getter == nullptr || !allowed || record->depth >= kMaxGetterDepth || (!m_twin && m_version <= 6 && record->busy)) {
            *out = member->value.atom();
            return;
        }
        const bool counted = m_twin || m_version > 6;
        if (counted)
            record->depth++;
        else
            record->busy = 1;
        m_player.callFunctionAndRun(start, nullptr, ScriptAtom::undefined(), 0, false, getter, 0, false);
        if (counted)
            record->depth--;
        else
            record->busy = 0;
        *out = m_player.legacyStack(0).pop();
    }

    CorePlayer& m_player;
    const bool m_twin;
    const int m_version;
    const bool m_slashSyntax;
};

}  // namespace

int CorePlayer::lookupVersion() const {
    if (m_actionContext != nullptr && m_actionContext->swfVersion != 0)
        return m_actionContext->swfVersion;
    const int version = const_cast<CorePlayer*>(this)->getContentVersion();
    return version > 6 ? version : 7;
}

int CorePlayer::getMember(ScriptObject* object, ScriptAtom name, ScriptAtom* out, int flags, ScriptAtom* outOwner) {
    return MemberLookup(*this, false).run(object, name, out, flags, outOwner);
}

int CorePlayer::getMemberCaseSensitive(ScriptObject* object, ScriptAtom name, ScriptAtom* out, int flags,
                                       ScriptAtom* outOwner) {
    return MemberLookup(*this, true).run(object, name, out, flags, outOwner);
}

int CorePlayer::getMemberByName(ScriptObject* object, const char* text, ScriptAtom* out, int flags,
                                ScriptAtom* outOwner) {
    return getMember(object, internText(text), out, flags, outOwner);
}

int CorePlayer::callFunctionAndRun(ScriptObject* target, ScriptThread* timeline, ScriptAtom name, int argc,
                                   bool construct, ScriptObject* function, int flags, bool registerTimeline) {
    const int queued = callFunction(target, timeline, name, argc, construct, function, flags, registerTimeline);
    if (queued == 1)
        processActionQueues(0);
    return queued;
}

int CorePlayer::callMethodByName(ScriptObject* object, ScriptThread* timeline, const char* text, int argc) {
    return callFunction(object, timeline, internText(text), argc, false, nullptr, 0, false);
}

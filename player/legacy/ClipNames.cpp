#include "player/legacy/ClipNames.h"

#include <string_view>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "legacy/DisplayPropertyIndex.h"
#include "legacy/NameTwin.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/url/LevelNames.h"
#include "player/util/StringRep16.h"

namespace {

bool isClipKind(int32_t kind) {
    return kind == SCharacter::kButton || kind == SCharacter::kSprite || kind == SCharacter::kEditText ||
           kind == SCharacter::kEngineSprite;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

bool startsWithUnderscore(ScriptAtom name) {
    StringRep16* record = name.stringRecord();
    return record != nullptr && record->length() > 0 && record->getUTF16()[0] == u'_';
}

bool isName(CorePlayer& player, ScriptAtom name, InternedName known, bool twin) {
    return sameName(name.stringRecord(), player.internedName(known).stringRecord(), twin || player.isCaseSensitive());
}

}  // namespace

SObject* climbToRoot(CorePlayer& player, SObject* node, const SObject* above) {
    while (node != nullptr && node->parent() != nullptr && node->parent() != above) {
        if (node->hasFlag(SObject::kLockRoot) && !player.ignoresLockRoot()) {
            ScriptThread* timeline = node->thread();
            ScriptPlayer* content = timeline != nullptr ? timeline->scriptPlayer() : nullptr;
            if (content != nullptr && content->getSwfVersion() >= 7)
                break;
        }
        node = node->parent();
    }
    return node;
}

ScriptThread* clipTimelineOf(const SObject* node) {
    ScriptThread* timeline = node != nullptr ? node->thread() : nullptr;
    return timeline != nullptr && timeline->rootNode() == node ? timeline : nullptr;
}

SObject* findChildByName(CorePlayer& player, const SObject* node, ScriptAtom name) {
    StringRep16* record = name.stringRecord();
    if (node == nullptr || record == nullptr)
        return nullptr;
    char* text = record->toUTF8Copy();
    const std::string_view wanted(text != nullptr ? text : "");
    const bool caseSensitive = player.isCaseSensitive();
    SObject* found = nullptr;
    for (SObject* child = node->firstChild(); child != nullptr && found == nullptr; child = child->nextSibling()) {
        if (!isClipKind(child->characterKind()))
            continue;
        const std::string_view childName = child->name();
        if (childName.size() != wanted.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < wanted.size() && same; i++) {
            const char a = childName[i], b = wanted[i];
            same = caseSensitive ? a == b : asciiLower(a) == asciiLower(b);
        }
        if (same)
            found = child;
    }
    TXgc::systemFree(text);
    return found;
}

int lookupClipName(CorePlayer& player, ScriptObject* clip, ScriptAtom name, int version, bool accessible,
                   bool twin, ScriptAtom* out) {
    ScriptThread* timeline = clip->getScriptThread();
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    if (startsWithUnderscore(name)) {
        if (version > 5 && isName(player, name, kNameGlobal, twin)) {
            ScriptObject* global = player.getGlobalObject(true);
            if (global == nullptr)
                return 0;
            out->setObject(global);
            return 1;
        }
        if (isName(player, name, kNameParent, twin)) {
            if (!accessible)
                return 0;
            SObject* parent = node != nullptr ? node->parent() : nullptr;
            ScriptThread* parentClip = clipTimelineOf(parent);
            if (parentClip != nullptr && parent->parent() != nullptr)
                out->setMovieClip(parentClip);
            else
                out->setUndefined();
            return 1;
        }
        if (isName(player, name, kNameRoot, twin)) {
            SObject* root = climbToRoot(player, node, nullptr);
            ScriptThread* rootClip = clipTimelineOf(root);
            if (rootClip == nullptr)
                return 0;
            out->setMovieClip(rootClip);
            return 1;
        }
        const int32_t level = levelNumberOfAtom(name, false, &player);
        if (level >= 0) {
            ScriptPlayer* content = player.levelContentForPath(level);
            if (content == nullptr)
                return 0;
            out->setMovieClip(content);
            return 1;
        }
    }
    if (accessible) {
        if (SObject* child = findChildByName(player, node, name)) {
            ScriptThread* childClip = clipTimelineOf(child);
            if (childClip == nullptr)
                return 0;
            if (twin && childClip->scriptPlayer() != nullptr && childClip->scriptPlayer()->getSwfVersion() >= 8) {
                ScriptObject* object = player.clipObjectOf(childClip);
                if (object != nullptr && object->prototypeCache() == nullptr)
                    player.setClassByName(object, "MovieClip", false);
            }
            out->setMovieClip(childClip);
            return 1;
        }
    }
    const int32_t property = player.findPropertyIndex(name);
    if (property >= 0) {
        if (twin && !accessible && (property == kPropertyXMouse || property == kPropertyYMouse)) {
            out->setUndefined();
            return 0;
        }
        return player.getClipProperty(timeline, property, out) ? 1 : 0;
    }
    return -1;
}

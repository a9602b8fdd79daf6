// A clip's display properties by index as legacy values: frames, paths,
// names, URLs, the player's quality and focus-rectangle settings, and the
// numeric ones of its node.
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/FixedPoint.h"
#include "legacy/DisplayPropertyIndex.h"
#include "legacy/NameTwin.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/url/UrlResolution.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/legacy/InternedNames.h"
#include "player/util/ZarvoString.h"
#include "player/view/View.h"

namespace {

enum ClipPropertyIndex : int32_t {
    kCurrentFrame = 4,
    kTotalFrames = 5,
    kTarget = 11,
    kFramesLoaded = 12,
    kName = 13,
    kDropTarget = 14,
    kUrl = 15,
    kHighQuality = 16,
    kFocusRect = 17,
    kSoundBufferTime = 18,
    kQuality = 19,
    kLastClipProperty = 21,
};

// The kinds of the script objects of text fields and buttons.
constexpr uint8_t kTextFieldObjectKind = 2;
constexpr uint8_t kButtonObjectKind = 3;

// Quality names and their bytes: bits 0..2 level, 3 auto, 4 best, 5 linear.
struct QualityName {
    const char* name;
    uint8_t bits;
};
constexpr QualityName kQualityNames[] = {
    {"LOW", 0x00},      {"MEDIUM", 0x01},     {"HIGH", 0x02}, {"AUTOLOW", 0x08},
    {"AUTOMEDIUM", 0x09}, {"AUTOHIGH", 0x0A}, {"BEST", 0x12}, {"8X8", 0x13},
    {"16X16", 0x14},    {"8X8LINEAR", 0x33},  {"16X16LINEAR", 0x34},
};

// The content's URL as the running code may see it: a content that hides
// its URL shows code of another context without full access only
// "scheme://host/", or nothing when its URL has no such part.
std::string shownUrlOf(CorePlayer* player, ScriptPlayer* content) {
    const char* url = content->url() != nullptr ? content->url() : "";
    SecurityContext* reader = player->currentSecurityContext();
    SecurityContext* owner = content->securityContext();
    if (!content->hidesUrl() || reader == owner || (reader != nullptr && reader->getAccessLevel(owner, player) == 1))
        return url;
    UrlResolution full, schemeAndHost;
    if (!full.set(url) || !full.getSchemeAndHost(schemeAndHost) || schemeAndHost.url.c_str() == nullptr)
        return "";
    return schemeAndHost.url.c_str();
}

ScriptAtom textValue(CorePlayer* player, const char* text, int version) {
    ScriptAtom value;
    value.setCString(player, text != nullptr ? text : "", version);
    return value;
}

}  // namespace

int32_t CorePlayer::findPropertyIndex(ScriptAtom name) const {
    if (!name.isString())
        return -1;
    StringRep16* record = name.stringRecord();
    if (record == nullptr || record->length() == 0 || record->getUTF16()[0] != u'_')
        return -1;
    const int32_t exact = propertyIndex(name);
    if (exact > 0)
        return exact - 1;
    // A name that is not the interned record: by its text.
    const bool caseSensitive = isCaseSensitive();
    char* text = record->toUTF8Copy();
    int32_t found = -1;
    for (int32_t index = 0; text != nullptr && index < kPropertyNameCount && found < 0; index++) {
        const char* property = kPropertyNameTexts[index];
        if ((caseSensitive ? strcmp(text, property) : strcasecmp(text, property)) == 0)
            found = index;
    }
    TXgc::systemFree(text);
    return found;
}

bool CorePlayer::getClipProperty(ScriptThread* timeline, int32_t index, ScriptAtom* out) {
    ScriptPlayer* content = timeline != nullptr ? timeline->scriptPlayer() : nullptr;
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    if (content == nullptr || node == nullptr)
        return false;
    if (index > kLastClipProperty || index < 0) {
        out->setUndefined();
        return false;
    }
    const int version = content->getSwfVersion();
    ScriptObject* object = timeline->legacyObject();
    const uint8_t kind = object != nullptr ? object->kind() : 0;
    if ((kind == kTextFieldObjectKind || kind == kButtonObjectKind) &&
        (index == kCurrentFrame || index == kTotalFrames || index == kFramesLoaded || index == kDropTarget)) {
        out->setUndefined();
        return true;
    }
    switch (index) {
        case kCurrentFrame:
            out->setInt(this, timeline->currentFrame() + 1);
            return true;
        case kTotalFrames:
            out->setInt(this, timeline->frameCount());
            return true;
        case kFramesLoaded: {
            const int32_t total = timeline->frameCount();
            const int32_t loaded = content->framesLoaded();
            out->setInt(this, timeline == content && loaded < total ? loaded : total);
            return true;
        }
        case kPropertyVisible:
            out->setBool(getNodeProperty(node, index) != 0);
            return true;
        case kTarget: {
            ZarvoString path;
            getTargetPath(&path, timeline, '/', kHonourLockRoot);
            *out = textValue(this, path.c_str(), version);
            return true;
        }
        case kName: {
            const std::string name(node->name());
            *out = name.empty() ? internedName(kNameEmpty) : cStringToStringAtom(name.c_str(), version);
            return true;
        }
        case kDropTarget: {
            ZarvoString path;
            SObject* target = m_drag.dropOwner == node ? static_cast<SObject*>(m_drag.dropTarget) : nullptr;
            ScriptThread* targetClip = target != nullptr ? target->thread() : nullptr;
            if (targetClip != nullptr)
                getTargetPath(&path, targetClip, '/', 0);
            *out = textValue(this, path.c_str(), version);
            return true;
        }
        case kUrl:
            *out = textValue(this, shownUrlOf(this, content).c_str(), version);
            return true;
        case kHighQuality:
            out->setInt(this, m_quality == 2 ? (m_bestQuality ? 2 : 1) : 0);
            return true;
        case kFocusRect: {
            DisplayList* list = node->getDisplayList();
            const bool shown = list != nullptr && list->showFocusRect();
            if (version < 6)
                out->setInt(this, shown ? 1 : 0);
            else if (node->characterKind() == SCharacter::kRootMovie)
                out->setBool(shown);
            else if (node->focusRect() < 0)
                out->setNull();
            else
                out->setBool(node->focusRect() != 0);
            return true;
        }
        case kSoundBufferTime:
            out->setInt(this, m_soundBufferTime);
            return true;
        case kQuality:
            *out = textValue(this, getQualityName(), version);
            return true;
        default:
            out->setDouble(this, getNodeProperty(node, index));
            return true;
    }
}

void CorePlayer::setClipProperty(ScriptThread* timeline, int32_t index, double value) {
    if (std::isnan(value) || timeline == nullptr || timeline->scriptPlayer() == nullptr)
        return;
    setNodeProperty(timeline->rootNode(), index, value);
}

void CorePlayer::setClipPropertyValue(ScriptThread* timeline, int32_t index, ScriptAtom value) {
    if (timeline == nullptr)
        return;
    ScriptObject* object = timeline->legacyObject();
    SecurityContext* owner = object != nullptr ? object->securityContext() : nullptr;
    if (owner != nullptr && owner != m_currentSecurityContext && isPrivilegedContext(owner))
        return;
    SObject* node = timeline->rootNode();
    if (node == nullptr)
        return;
    ScriptPlayer* content = timeline->scriptPlayer();
    const int version = content != nullptr ? content->getSwfVersion() : getContentVersion();
    switch (index) {
        case kTarget:
        case kDropTarget:
        case kUrl:
            return;
        case kName: {
            const ScriptAtom name = toStringAtom(value);
            for (auto* context = const_cast<ActionContext*>(m_actionContext); context != nullptr;
                 context = context->next) {
                if (context->timeline == timeline)
                    context->timeline = nullptr;
            }
            if (value.isNull())
                return;
            char* text = name.isString() ? name.toUtf8Copy() : nullptr;
            node->setName(text);
            TXgc::systemFree(text);
            return;
        }
        case kFocusRect:
            if (version >= 6 && node->characterKind() != SCharacter::kRootMovie) {
                node->setFocusRect(value.isUndefined() || value.isNull() ? -1 : (atomToBool(value) ? 1 : 0));
                if (DisplayList* list = node->getDisplayList())
                    list->invalidateFocusRect();
                return;
            }
            break;
        case kQuality: {
            char* text = atomToCString(value);
            setQualityByName(text);
            TXgc::systemFree(text);
            return;
        }
        default:
            break;
    }
    const double number = atomToNumber(value, 1);
    if (!std::isnan(number))
        setClipProperty(timeline, index, number);
}

void CorePlayer::setQualityByName(const char* name) {
    if (name == nullptr)
        return;
    for (const QualityName& quality : kQualityNames) {
        if (strcasecmp(name, quality.name) != 0)
            continue;
        m_quality = quality.bits & 7;
        m_autoQuality = (quality.bits & 0x08) != 0;
        m_bestQuality = (quality.bits & 0x10) != 0;
        m_linearQuality = (quality.bits & 0x20) != 0;
        if (m_displayList != nullptr && m_displayList->view() != nullptr)
            m_displayList->view()->updateLayout(0);
        return;
    }
}

const char* CorePlayer::getQualityName() const {
    switch (m_quality) {
        case 0:
            return "LOW";
        case 1:
            return "MEDIUM";
        case 2:
            return m_bestQuality ? "BEST" : "HIGH";
        case 3:
            return "8X8";
        case 4:
            return "16X16";
        default:
            return nullptr;
    }
}

void CorePlayer::setHighQuality(double value) {
    const int32_t level = value != 0 ? 2 : 0;
    const bool best = value > 1.5;
    const bool changed = level != m_quality || best != m_bestQuality;
    m_quality = level;
    m_bestQuality = best;
    m_autoQuality = false;
    if (changed && m_displayList != nullptr && m_displayList->view() != nullptr)
        m_displayList->view()->updateLayout(0);
}

void CorePlayer::setShowFocusRect(SObject* node, double value) {
    DisplayList* list = node->getDisplayList();
    if (list == nullptr)
        return;
    list->setShowFocusRect(value != 0);
    list->invalidateFocusRect();
}

void CorePlayer::setSoundBufferTime(double value) {
    ScriptObject* root = m_rootPlayer != nullptr ? m_rootPlayer->legacyObject() : nullptr;
    if (root == nullptr || canAccess(root, 0) != 0)
        m_soundBufferTime = truncateToInt32(value);
}

// Target paths walked from a clip or object: level names, "_root",
// "_parent" and "..", "_global", children by instance name and members.
#include <strings.h>

#include <cstring>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipNames.h"
#include "player/url/LevelNames.h"

namespace {

// The longest component; a longer run of name bytes goes on as the next.
constexpr size_t kMaxComponentBytes = 127;

// Where the walk is: at a display node (clip mode) or an object.
struct PathPosition {
    SObject* node = nullptr;
    ScriptObject* object = nullptr;
};

class TargetPathWalk {
public:
    TargetPathWalk(CorePlayer& player, int flags, SObject* root, SObject* above)
        : m_player(player), m_flags(flags), m_root(root), m_above(above),
          m_slashSyntax(player.actionContext() != nullptr && player.actionContext()->slashSyntax != 0),
          m_dotSyntax(!m_slashSyntax) {}

    ScriptObject* walk(PathPosition position, const char* path) {
        const char* p = path;
        bool levelAllowed = true;
        if (*p == '/' && position.node != nullptr) {
            position.node = climbToRoot(m_player, position.node, m_above);
            p++;
            m_dotSyntax = false;
            levelAllowed = false;
        }
        char component[kMaxComponentBytes + 1];
        while (*p != 0) {
            p = readComponent(p, component);
            if (component[0] == 0)
                continue;
            if (!step(position, component, levelAllowed))
                return nullptr;
            levelAllowed = false;
        }
        return finish(position);
    }

private:
    const char* readComponent(const char* p, char* out) {
        size_t length = 0;
        if (*p == ':' && (m_flags & 1) == 0)
            p++;
        while (*p != 0 && length < kMaxComponentBytes) {
            const char c = *p;
            if (c == '/') {
                m_dotSyntax = false;
                p++;
                break;
            }
            if (c == ':' && (m_flags & 1) == 0 && p[1] != '/') {
                p++;
                break;
            }
            if (c == '.' && m_dotSyntax) {
                if (p[1] != '.') {
                    p++;
                    break;
                }
                m_dotSyntax = false;
            }
            out[length++] = c;
            p++;
        }
        out[length] = 0;
        return p;
    }

    bool sameText(const char* a, const char* b) const {
        return m_player.isCaseSensitive() ? std::strcmp(a, b) == 0 : strcasecmp(a, b) == 0;
    }

    bool memberStep(PathPosition& position, const char* component) {
        if ((m_flags & 2) != 0)
            return false;
        const ScriptAtom name = m_player.cStringToStringAtom(component, m_player.getContentVersion());
        ScriptAtom value;
        const int found = m_player.isCaseSensitive()
                              ? m_player.getMemberCaseSensitive(position.object, name, &value, 0, nullptr)
                              : m_player.getMember(position.object, name, &value, 0, nullptr);
        ScriptObject* object = found != 0 ? m_player.atomToObject(value) : nullptr;
        if (object == nullptr)
            return false;
        ScriptThread* timeline = object->getScriptThread();
        if (timeline != nullptr && object != m_player.getGlobalObject(false) && timeline->rootNode() != nullptr) {
            position.node = timeline->rootNode();
            position.object = nullptr;
        } else {
            position.object = object;
        }
        return true;
    }

    bool step(PathPosition& position, const char* component, bool levelAllowed) {
        if (position.node == nullptr)
            return memberStep(position, component);
        if (levelAllowed) {
            const int32_t level = parseLevelNumber(component, true, &m_player);
            if (level >= 0) {
                ScriptPlayer* content = m_player.levelContentForPath(level);
                if (content == nullptr || content->rootNode() == nullptr)
                    return false;
                position.node = content->rootNode();
                return true;
            }
        }
        if (!m_slashSyntax && component[0] == '_' && sameText(component, "_root")) {
            position.node = m_root != nullptr ? m_root : climbToRoot(m_player, position.node, m_above);
            return true;
        }
        if (std::strcmp(component, "..") == 0 || (!m_slashSyntax && sameText(component, "_parent"))) {
            SObject* parent = position.node->parent();
            if (position.node == m_root || parent == nullptr || clipTimelineOf(parent) == nullptr)
                return false;
            position.node = parent;
            return true;
        }
        if (m_player.lookupVersion() > 5 && sameText(component, "_global")) {
            position.object = m_player.getGlobalObject(true);
            position.node = nullptr;
            return position.object != nullptr;
        }
        const ScriptAtom name = m_player.cStringToStringAtom(component, m_player.getContentVersion());
        if (SObject* child = findChildByName(m_player, position.node, name)) {
            position.node = child;
            return true;
        }
        ScriptThread* timeline = clipTimelineOf(position.node);
        position.object = timeline != nullptr ? m_player.clipObjectOf(timeline) : nullptr;
        position.node = nullptr;
        return position.object != nullptr && memberStep(position, component);
    }

    ScriptObject* finish(const PathPosition& position) {
        ScriptObject* object = position.object;
        if (position.node != nullptr) {
            ScriptThread* timeline = clipTimelineOf(position.node);
            object = timeline != nullptr ? m_player.clipObjectOf(timeline) : nullptr;
        }
        return object != nullptr && m_player.canAccess(object, 1) != 0 ? object : nullptr;
    }

    CorePlayer& m_player;
    const int m_flags;
    SObject* const m_root;
    SObject* const m_above;
    const bool m_slashSyntax;
    bool m_dotSyntax;
};

}  // namespace

ScriptPlayer* CorePlayer::levelContentForPath(int32_t level) {
    if (level < 0 || (level > kMaxLevelNumber && !isPrivilegedContext(m_currentSecurityContext)))
        return nullptr;
    if (m_currentSecurityContext != nullptr && m_currentSecurityContext->hidesLevels())
        return nullptr;
    for (ScriptPlayer* content = m_rootPlayer; content != nullptr; content = content->nextLevel()) {
        if (content->levelNumber() == level)
            return content;
    }
    return nullptr;
}

void CorePlayer::findRootNodes(DisplayList* list, SecurityContext* context, int mode, SObject** root,
                               SObject** above) {
    ScriptPlayer* content = context != nullptr ? context->getScriptPlayer() : nullptr;
    SObject* node = content != nullptr ? content->rootNode() : nullptr;
    if (node == nullptr && mode == 1 && m_rootPlayer != nullptr)
        node = m_rootPlayer->rootNode();
    *root = node;
    *above = node != nullptr && node->parent() != nullptr ? node->parent() : (list != nullptr ? list->root() : nullptr);
}

ScriptObject* CorePlayer::resolveTargetPath(ScriptObject* start, const char* path, int flags,
                                            SecurityContext* context) {
    if (start == nullptr || path == nullptr || *path == 0)
        return nullptr;
    ScriptThread* startClip = start->getScriptThread();
    SObject* startNode = startClip != nullptr ? startClip->rootNode() : nullptr;
    DisplayList* list = startNode != nullptr && startNode->getDisplayList() != nullptr ? startNode->getDisplayList()
                                                                                         : static_cast<DisplayList*>(m_displayList);
    SObject* root = nullptr;
    SObject* above = nullptr;
    findRootNodes(list, context, 1, &root, &above);
    PathPosition position;
    if (startClip != nullptr)
        position.node = startNode != nullptr ? startNode : above;
    else
        position.object = start;
    return TargetPathWalk(*this, flags, root, above).walk(position, path);
}

ScriptThread* CorePlayer::findAccessibleClip(SObject* start, const char* path, int mode, SecurityContext* context) {
    (void)mode;
    ScriptThread* startClip = clipTimelineOf(start);
    if (startClip == nullptr)
        startClip = m_rootPlayer;
    ScriptObject* startObject = startClip != nullptr ? clipObjectOf(startClip) : nullptr;
    const int flags = m_actionContext != nullptr && m_actionContext->slashSyntax != 0 ? 1 : 0;
    ScriptObject* found = resolveTargetPath(startObject, path, flags, context);
    return found != nullptr ? found->getScriptThread() : nullptr;
}

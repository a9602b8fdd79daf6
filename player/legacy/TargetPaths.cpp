// Target paths: the text form of a timeline's place on the stage, the
// timeline a path names, and the rewriting of a getURL's load target into
// a level or clip path.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"

namespace {

// Nodes a path names at most.
constexpr int32_t kMaxPathNodes = 256;
// The character kind of the stage node.
constexpr int32_t kStageNodeKind = 98;
constexpr const char kLevelPrefix[] = "_level";

void appendLevelName(ZarvoString& out, int32_t level) {
    if (level == CorePlayer::kGlobalLayer) {
        out.append("_global");
        return;
    }
    out.append(kLevelPrefix);
    out.appendInt(level, 10);
}

// The level of "_levelN" (decimal digits only), or -1.
int32_t levelOfName(const char* path) {
    const size_t prefix = sizeof kLevelPrefix - 1;
    if (std::strncmp(path, kLevelPrefix, prefix) != 0 || path[prefix] == 0)
        return -1;
    int32_t level = 0;
    for (const char* digit = path + prefix; *digit != 0; digit++) {
        if (*digit < '0' || *digit > '9' || level > (INT32_MAX - 9) / 10)
            return -1;
        level = level * 10 + (*digit - '0');
    }
    return level;
}

}  // namespace

bool CorePlayer::getTargetPath(ZarvoString* out, ScriptThread* timeline, char separator, int flags) {
    out->clear();
    if (timeline == nullptr)
        return false;
    SObject* node = timeline->rootNode();
    if (node == nullptr) {
        const int32_t level = timeline->scriptPlayer()->levelNumber();
        if (separator == '/' && level == 0)
            out->append("/");
        else
            appendLevelName(*out, level);
        return out->length() > 0;
    }
    const bool honourLockRoot = (flags & kHonourLockRoot) != 0;
    ScriptPlayer* rootMovie = m_rootPlayer;
    const SObject* currentRoot = rootMovie != nullptr ? rootMovie->rootNode() : nullptr;
    // The path's nodes, innermost first; a deeper chain keeps its innermost.
    const SObject* collected[kMaxPathNodes];
    int32_t count = 0;
    const SObject* stop = node;
    while (stop != nullptr && stop != currentRoot && stop->characterKind() != kStageNodeKind &&
           stop->character() != nullptr && !(honourLockRoot && stop->hasFlag(SObject::kLockRoot))) {
        if (count < kMaxPathNodes)
            collected[count++] = stop;
        stop = stop->parent();
    }
    const bool dot = separator == '.';
    const bool levelRoot = stop != nullptr && stop->parent() != nullptr && stop->parent()->parent() == nullptr;
    if (levelRoot && (dot || stop->depth() != 0))
        appendLevelName(*out, stop->depth());
    if (count > 0 && dot && out->length() == 0)
        out->append("_root");
    for (int32_t i = count - 1; i >= 0; i--) {
        const char element[2] = {separator, 0};
        out->append(element);
        const std::string_view name = collected[i]->name();
        out->append(name.empty() ? "?" : std::string(name).c_str());
    }
    if (out->length() == 0)
        out->append(dot ? "_root" : "/");
    return out->length() > 0;
}

namespace {

// The timeline a node plays as a clip: a level's or a sprite's own.
ScriptThread* clipOfNode(const SObject* node) {
    ScriptThread* timeline = node != nullptr ? node->thread() : nullptr;
    return timeline != nullptr && timeline->rootNode() == node ? timeline : nullptr;
}

bool sameName(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size())
        return false;
    return caseSensitive ? a == b : strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

ScriptThread* CorePlayer::findClipForTarget(SObject* start, const char* path, SecurityContext* context) {
    (void)context;
    if (std::strcmp(path, "/") == 0 || levelOfName(path) >= 0) {
        const int32_t level = path[0] == '/' ? 0 : levelOfName(path);
        for (ScriptPlayer* movie = m_rootPlayer; movie != nullptr; movie = movie->nextLevel()) {
            if (movie->levelNumber() == level)
                return movie;
        }
        return nullptr;
    }
    ScriptPlayer* rootMovie = m_rootPlayer;
    const SObject* root = rootMovie != nullptr ? rootMovie->rootNode() : nullptr;
    const SObject* node = start != nullptr ? start : root;
    const bool caseSensitive = isCaseSensitive();
    std::string_view rest(path);
    if (!rest.empty() && rest.front() == '/') {
        node = root;
        rest.remove_prefix(1);
    }
    // Elements run between '/' and '.'; ".." and "_parent" go up a level,
    // "_root" starts again at the root, "_levelN" at that level's root.
    while (!rest.empty() && node != nullptr) {
        const size_t end = rest.find_first_of("/.", rest.substr(0, 2) == ".." ? 2 : 0);
        const std::string_view element = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (element.empty())
            continue;
        if (element == ".." || sameName(element, "_parent", caseSensitive)) {
            node = node->parent() != nullptr && node->parent()->parent() != nullptr ? node->parent() : nullptr;
            continue;
        }
        if (sameName(element, "_root", caseSensitive)) {
            node = root;
            continue;
        }
        if (const int32_t level = levelOfName(std::string(element).c_str()); level >= 0) {
            ScriptThread* levelClip = findClipForTarget(nullptr, std::string(element).c_str(), context);
            node = levelClip != nullptr ? levelClip->rootNode() : nullptr;
            continue;
        }
        const SObject* found = nullptr;
        for (const SObject* child = node->firstChild(); child != nullptr && found == nullptr;
             child = child->nextSibling()) {
            if (clipOfNode(child) != nullptr && sameName(child->name(), element, caseSensitive))
                found = child;
        }
        node = found;
    }
    return clipOfNode(node);
}

bool CorePlayer::resolveLoadTarget(std::string& target, ScriptThread* timeline, uint32_t& flags) {
    if (flags == 0)
        return true;
    const SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    bool lockRoot = false;
    if (node != nullptr) {
        if (timeline->scriptPlayer()->getSwfVersion() > 7)
            lockRoot = node->hasFlag(SObject::kLockRoot);
        else if (const SObject* parent = node->parent();
                 parent != nullptr && parent->thread() != nullptr && parent->thread()->scriptPlayer() != nullptr &&
                 parent->thread()->scriptPlayer()->getSwfVersion() >= 8)
            lockRoot = node->hasFlag(SObject::kLockRoot);
    }
    // A clip the running code may not reach is no target.
    if (!target.empty())
        timeline = findAccessibleClip(timeline != nullptr ? timeline->rootNode() : nullptr, target.c_str(), 0,
                                      m_currentSecurityContext);
    if (levelOfName(target.c_str()) >= 0) {
        flags &= ~kLoadTargetIsClip;
        return true;
    }
    if (target == "/" && !lockRoot) {
        flags &= ~kLoadTargetIsClip;
        if (timeline == nullptr || timeline->scriptPlayer()->levelNumber() <= 0) {
            target = "_level0";
            return true;
        }
        ZarvoString path;
        getTargetPath(&path, timeline, '/', 0);
        target = path.c_str() != nullptr ? path.c_str() : "";
        return true;
    }
    if (timeline == nullptr)
        return false;
    ZarvoString path;
    getTargetPath(&path, timeline, '/', 0);
    std::string text = path.c_str() != nullptr ? path.c_str() : "";
    if (text == "/") {
        flags &= ~kLoadTargetIsClip;
        text = "_level0";
    } else if (levelOfName(text.c_str()) >= 0) {
        flags &= ~kLoadTargetIsClip;
    }
    if (!text.empty())
        target = text;
    return true;
}

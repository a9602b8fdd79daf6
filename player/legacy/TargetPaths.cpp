// Target paths: the text form of a timeline's place on the stage, and the
// timeline a path names. Naming a clip inside a level from its path comes
// with the legacy object model's clip lookup.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"
#include "vm/core/NotBuiltYet.h"

namespace {

// Nodes a path names at most.
constexpr int32_t kMaxPathNodes = 256;
// The character kind of the stage node.
constexpr int32_t kStageNodeKind = 98;
// The level number of the global object's pseudo-level.
constexpr int32_t kGlobalLevel = 15999;
constexpr const char kLevelPrefix[] = "_level";

void appendLevelName(ZarvoString& out, int32_t level) {
    if (level == kGlobalLevel) {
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

ScriptThread* CorePlayer::findClipForTarget(SObject* start, const char* path, SecurityContext* context) {
    (void)start;
    (void)context;
    const int32_t level = std::strcmp(path, "/") == 0 ? 0 : levelOfName(path);
    if (level < 0)
        Nerith::notBuiltYet("target paths of clips inside a level");
    for (ScriptPlayer* movie = m_rootPlayer; movie != nullptr; movie = movie->nextLevel()) {
        if (movie->levelNumber() == level)
            return movie;
    }
    return nullptr;
}

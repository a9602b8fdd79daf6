// Target paths: the text form of a timeline's place on the stage, and the
// timeline a path names. The stage holds one node per level so far; the
// paths of clips inside a level come with the display list's clips.
#include <cstdlib>
#include <cstring>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"
#include "vm/core/NotBuiltYet.h"

namespace {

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
    (void)flags;
    out->clear();
    if (timeline == nullptr)
        return false;
    const int32_t level = timeline->scriptPlayer()->levelNumber();
    SObject* node = timeline->rootNode();
    const bool levelRoot =
        node != nullptr && node->parent() != nullptr && node->parent()->parent() == nullptr;
    if (node != nullptr && !levelRoot)
        Nerith::notBuiltYet("target paths of clips inside a level");
    if (separator == '/' && level == 0)
        out->append("/");
    else
        appendLevelName(*out, level);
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

// Target paths walked from a clip or object: level names, "_root",
// "_parent" and "..", "_global", children by instance name and members.
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"

ScriptPlayer* CorePlayer::levelContentForPath(int32_t level) {
    if (level < 0 || (level > kMaxLevelNumber && !isPrivilegedContext(m_currentSecurityContext)))
        return nullptr;
    for (ScriptPlayer* content = m_rootPlayer; content != nullptr; content = content->nextLevel()) {
        if (content->levelNumber() == level)
            return content;
    }
    return nullptr;
}

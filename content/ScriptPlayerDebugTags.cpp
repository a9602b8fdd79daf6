// The scan of a loading content's first frame for the tag that turns
// debugging on. It runs after each chunk and resumes at the first tag the
// last chunk left incomplete, so a first frame arriving in small pieces is
// read once.
#include "content/ContentDebugInfo.h"
#include "content/ContentSniffing.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"

void ScriptPlayer::scanDebuggerTags() {
    if (!m_scanDebuggerTags || m_headerCollected < 3)
        return;
    if (!contentsniffing::passesSwfSignature(m_header, size_t(m_headerCollected))) {
        m_scanDebuggerTags = false;
        return;
    }
    if (!m_headerTailRead)
        return;
    const uint8_t* data = parser().data();
    if (data == nullptr)
        return;
    const int32_t start = streamStart() + m_debugScanPosition;
    const int32_t loaded = loadedLength();
    if (start >= loaded)
        return;
    int32_t resumeAt = 0;
    const DebugTagScan found = scanForDebugTag(data + start, loaded - start, &resumeAt);
    switch (found) {
    case DebugTagScan::kMoreToRead:
        m_debugScanPosition += resumeAt;
        return;
    case DebugTagScan::kNoDebugTag:
        m_scanDebuggerTags = false;
        return;
    case DebugTagScan::kBadHeader:
        m_scanDebuggerTags = false;
        player()->setContentError(url(), "a tag header of the first frame is malformed");
        return;
    case DebugTagScan::kDebugTag:
        m_scanDebuggerTags = false;
        debugTagFound(*player(), *this);
        return;
    }
}

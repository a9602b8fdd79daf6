#include "content/ContentDebugInfo.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "diagnostics/PlayerDebugger.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"

void ContentDebugInfo::addSourceFile(std::unique_ptr<SourceFile> file) {
    if (file != nullptr)
        m_files.try_emplace(file->id, std::move(file));
}

const ContentDebugInfo::SourceFile* ContentDebugInfo::findSourceFile(uint16_t id) const {
    auto found = m_files.find(id);
    return found != m_files.end() ? found->second.get() : nullptr;
}

void ContentDebugInfo::addOffsetForLine(uint16_t file, uint16_t line, int32_t offset) {
    const uint32_t at = position(line, file);
    m_offsetsByPosition[at].insert(offset);
    m_positionsByOffset[offset] = at;
}

void ContentDebugInfo::addScriptAtOffset(int32_t offset, std::unique_ptr<ScriptRecord> record) {
    m_scriptsByOffset[offset] = std::move(record);
}

const ContentDebugInfo::ScriptRecord* ContentDebugInfo::findScriptAtOffset(int32_t offset) const {
    auto above = m_scriptsByOffset.upper_bound(offset);
    if (above == m_scriptsByOffset.begin())
        return nullptr;
    return std::prev(above)->second.get();
}

namespace {

template <typename Map>
typename Map::const_iterator entryNear(const Map& entries, int32_t offset, bool upward) {
    auto at = entries.lower_bound(offset);
    if (at != entries.end() && at->first == offset)
        return at;
    if (upward)
        return at;
    return at == entries.begin() ? entries.end() : std::prev(at);
}

}  // namespace

uint32_t ContentDebugInfo::findPositionAt(int32_t offset, bool upward) const {
    auto entry = entryNear(m_positionsByOffset, offset, upward);
    return entry != m_positionsByOffset.end() ? entry->second : 0;
}

int32_t ContentDebugInfo::entryOffsetNear(int32_t offset, bool upward) const {
    auto entry = entryNear(m_positionsByOffset, offset, upward);
    return entry != m_positionsByOffset.end() ? entry->first : -1;
}

int32_t ContentDebugInfo::setBreakpoint(uint32_t position) {
    auto offsets = m_offsetsByPosition.find(position);
    if (offsets == m_offsetsByPosition.end() || offsets->second.empty())
        return 0;
    m_breakOffsets.insert(offsets->second.begin(), offsets->second.end());
    m_breakPositions.insert(position);
    return 1;
}

int32_t ContentDebugInfo::clearBreakpoint(uint32_t position) {
    auto offsets = m_offsetsByPosition.find(position);
    if (offsets == m_offsetsByPosition.end() || offsets->second.empty())
        return 0;
    for (int32_t offset : offsets->second)
        m_breakOffsets.erase(offset);
    m_breakPositions.erase(position);
    return 1;
}

std::vector<uint32_t> ContentDebugInfo::listBreakpoints() const {
    return {m_breakPositions.begin(), m_breakPositions.end()};
}

int32_t ContentDebugInfo::checkBreak(PlayerDebugger& debugger, int32_t offset, int32_t depth,
                                     const std::vector<Frame>& frames) {
    // Script-version-3 content stops through the VM's debugger.
    if (debugger.scriptDebugState() == 1)
        return 0;
    if (m_breakOffsets.count(offset) != 0) {
        debugger.setStopState(1);
    } else {
        if (m_stepDepth <= 0 ? !debugger.isStepping() : depth > m_stepDepth)
            return 0;
        if (debugger.stopState() == 3) {
            const int32_t below = entryOffsetNear(offset, false);
            offset = below >= 0 ? below
                                : (m_positionsByOffset.empty() ? offset : m_positionsByOffset.begin()->first);
        } else {
            if (m_positionsByOffset.count(offset) == 0)
                return 0;
            if (debugger.stopState() == 0)
                debugger.setStopState(5);
        }
    }
    const uint32_t at = findPositionAt(offset, false);
    m_savedStepDepth = m_stepDepth;
    m_stepDepth = depth;
    std::vector<std::string> lines;
    lines.reserve(frames.size());
    for (const Frame& frame : frames)
        lines.push_back(frame.className + "::" + frame.functionName + "(" + frame.arguments + ")");
    debugger.stopInLegacyScript(at, std::move(lines));
    return 1;
}

void ContentDebugInfo::setStepMode(PlayerDebugger& debugger, int32_t mode) {
    switch (mode) {
        case 1:
            if (m_stepDepth > 1)
                m_stepDepth--;
            break;
        case 2:
            if (m_stepDepth == 0)
                m_stepDepth = 1;
            break;
        case 4:
            m_stepDepth = m_savedStepDepth;
            break;
        case 0:
        case 3:
            m_stepDepth = 0;
            break;
        default:
            break;
    }
    debugger.setStopState(0);
    debugger.setStepping(mode != 3 && mode != 4);
}

bool ContentDebugInfo::isSameLine() const {
    if (m_currentPosition == 0 || m_stepTarget == 0)
        return true;
    return m_currentPosition == m_stepTarget;
}

void ContentDebugInfo::reset() {
    *this = ContentDebugInfo();
}

std::optional<std::string> debugInfoUrl(const char* contentUrl) {
    static constexpr char kResourcePrefix[] = "res://RESOURCE_ID_";
    if (contentUrl == nullptr || strncasecmp(contentUrl, kResourcePrefix, sizeof kResourcePrefix - 1) == 0)
        return std::nullopt;
    std::string url(contentUrl);
    const size_t query = std::min(url.find('?'), url.size());
    if (query >= 4 && url.compare(query - 4, 4, ".swf") == 0)
        url[query - 1] = 'd';
    else
        url.insert(query, ".swd");
    return url;
}

DebugTagScan scanForDebugTag(const uint8_t* tags, int32_t length, int32_t* resumeAt) {
    int32_t at = 0;
    auto moreToRead = [&] {
        if (resumeAt != nullptr)
            *resumeAt = at;
        return DebugTagScan::kMoreToRead;
    };
    while (length - at >= 2) {
        const uint16_t header = uint16_t(tags[at] | (tags[at + 1] << 8));
        const int32_t code = header >> 6;
        int64_t bodyLength = header & 0x3F;
        int32_t headerLength = 2;
        if (bodyLength == 0x3F) {
            if (length - at < 6)
                return moreToRead();
            bodyLength = int64_t(uint32_t(tags[at + 2]) | (uint32_t(tags[at + 3]) << 8) |
                                 (uint32_t(tags[at + 4]) << 16) | (uint32_t(tags[at + 5]) << 24));
            headerLength = 6;
            if (bodyLength > INT32_MAX)
                return DebugTagScan::kBadHeader;
        }
        if (code == SwfTag::kShowFrame)
            return DebugTagScan::kNoDebugTag;
        if (code == SwfTag::kDebugId || code == SwfTag::kEnableDebugger2)
            return DebugTagScan::kDebugTag;
        const int64_t next = int64_t(at) + headerLength + bodyLength;
        if (next > length)
            return moreToRead();
        at = int32_t(next);
    }
    return moreToRead();
}

URLRequest* makeDebugInfoRequest(CorePlayer& player, ScriptPlayer& content) {
    const std::optional<std::string> url = debugInfoUrl(content.url());
    if (!url)
        return nullptr;
    auto* request = new URLRequest(&player);
    request->setUrl(url->c_str());
    request->flags = URLRequest::kDebugSymbols;
    request->setTargetObject(content.legacyObject());
    request->context = content.securityContext();
    return request;
}

void debugTagFound(CorePlayer& player, ScriptPlayer& content) {
    PlayerDebugger* debugger = player.debugger();
    if (debugger == nullptr)
        return;
    if (debugger->scriptDebugState() == 2)
        debugger->setScriptDebugState(content.isScriptVersion3() ? 1 : 0);
    if (content.isScriptVersion3() || debugger->scriptDebugState() != 0)
        return;
    URLRequest* request = makeDebugInfoRequest(player, content);
    if (request == nullptr)
        return;
    debugger->debugInfoRequested(request->url);
    player.addURLRequest(request);
    player.processURLRequests(false);
}

// ContentDebugInfo: what a legacy content keeps for the debugger. The
// debugger fills the tables while it reads the content's debug information
// (which source lines the action offsets belong to, which scripts start
// where); the content answers breakpoint and step questions from them at an
// action offset. A source position is one word: the line in the high 16
// bits, the file id in the low 16.
//
// Also here: the scan of a content's first tags for its debug tag, and the
// request of the companion ".swd" file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CorePlayer;
class PlayerDebugger;
class ScriptPlayer;
class URLRequest;

class ContentDebugInfo {
public:
    struct SourceFile {
        uint16_t id = 0;
        std::string name;
    };
    struct ScriptRecord {
        int32_t id = 0;
        std::string name;
    };
    // One frame of the legacy call stack, from the innermost.
    struct Frame {
        std::string className;
        std::string functionName;
        std::string arguments;
    };

    static uint32_t position(uint16_t line, uint16_t file) { return (uint32_t(line) << 16) | file; }

    // ---- The debugger's add operations ----
    // Kept unless a file with that id is known already.
    void addSourceFile(std::unique_ptr<SourceFile> file);
    const SourceFile* findSourceFile(uint16_t id) const;
    void addOffsetForLine(uint16_t file, uint16_t line, int32_t offset);
    void addScriptAtOffset(int32_t offset, std::unique_ptr<ScriptRecord> record);
    // The script of the greatest offset not above `offset`; null when none.
    const ScriptRecord* findScriptAtOffset(int32_t offset) const;
    // The position of the entry at `offset`, or else of the nearest one
    // above (upward) or below; 0 when there is none.
    uint32_t findPositionAt(int32_t offset, bool upward) const;
    // That entry's offset, or -1.
    int32_t entryOffsetNear(int32_t offset, bool upward) const;

    // ---- Breakpoints ----
    // A position without offsets takes no breakpoint (0); else 1.
    int32_t setBreakpoint(uint32_t position);
    int32_t clearBreakpoint(uint32_t position);
    std::vector<uint32_t> listBreakpoints() const;

    // ---- Stopping and stepping ----
    // Whether script stops at `offset` (at call depth `depth`); a stop is
    // handed to the debugger with the call stack's text. 1 when it stopped.
    int32_t checkBreak(PlayerDebugger& debugger, int32_t offset, int32_t depth,
                       const std::vector<Frame>& frames);
    // 1 steps out a level (not below 1), 2 steps in, 4 restores the depth
    // saved at the last stop, 0 and 3 go without a depth.
    void setStepMode(PlayerDebugger& debugger, int32_t mode);
    int32_t stepDepth() const { return m_stepDepth; }
    void setCurrentPosition(uint32_t position) { m_currentPosition = position; }
    void setStepTarget(uint32_t position) { m_stepTarget = position; }
    // With both positions known, whether they are one; else true.
    bool isSameLine() const;

    // Drops every table (the content unloads).
    void reset();

private:
    std::unordered_map<uint16_t, std::unique_ptr<SourceFile>> m_files;
    std::unordered_map<uint32_t, std::set<int32_t>> m_offsetsByPosition;
    std::set<int32_t> m_breakOffsets;
    std::set<uint32_t> m_breakPositions;
    std::map<int32_t, std::unique_ptr<ScriptRecord>> m_scriptsByOffset;
    std::map<int32_t, uint32_t> m_positionsByOffset;
    int32_t m_stepDepth = 0;
    int32_t m_savedStepDepth = 0;
    uint32_t m_currentPosition = 0;
    uint32_t m_stepTarget = 0;
};

// The URL of a content's debug information: its ".swf" before the query
// becomes ".swd", any other path gets ".swd" inserted before the query.
// None for no URL and for a resource of the application.
std::optional<std::string> debugInfoUrl(const char* contentUrl);

// What the scan of a content's tags found.
enum class DebugTagScan {
    kMoreToRead,  // the loaded tags end before a decision
    kNoDebugTag,  // the first frame ended, or the bytes are no SWF
    kDebugTag,    // a debug id or EnableDebugger2 tag
    kBadHeader,
};
// Scans the tags from `tags` (the bytes after the SWF header) up to
// `length` for a debug tag before the first ShowFrame. With more to read,
// `resumeAt` (when given) receives the offset of the first tag not wholly
// loaded, so the next chunk's scan need not read the earlier tags again.
DebugTagScan scanForDebugTag(const uint8_t* tags, int32_t length, int32_t* resumeAt = nullptr);

// A debug tag was found: the debugger, when not decided, serves the VM for
// script-version-3 content and legacy script otherwise; legacy content
// then requests its debug information. Nothing without a debugger.
void debugTagFound(CorePlayer& player, ScriptPlayer& content);
// The request of `content`'s debug information (a debug-symbols load into
// the content's legacy object); null when no URL applies.
URLRequest* makeDebugInfoRequest(CorePlayer& player, ScriptPlayer& content);

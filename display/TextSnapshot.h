// TextSnapshot: a script's read-and-select view of the static text of one
// container: the characters of its static text children (and, from SWF 10,
// of text fields that were static text when authored) concatenated in
// child order, selected, searched, hit-tested and described by character
// index. The snapshot keeps the container's path from the stage root (by
// depth, or by instance name for script), not the container, and finds it
// again for every operation: a container since removed answers empty text,
// false and -1. Range operations walk the texts by their tab indices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CorePlayer;
class ScriptObject;
class SObject;

class TextSnapshot {
public:
    // Containers deeper than this below the stage root have no snapshot.
    static constexpr int kMaxLevels = 32;

    // The snapshot of a sprite container's static texts (their selections
    // cleared); none for another kind or a container too deep.
    static std::unique_ptr<TextSnapshot> create(CorePlayer& player, SObject& container, bool byName);
    // Clears the texts' selections unless the player is quitting.
    void destroy(CorePlayer& player);

    SObject* findContainer(CorePlayer& player) const;
    int32_t charCount() const { return int32_t(m_text.size()); }

    // The first index from `begin` where the pattern fits and matches (code
    // units, or without case); -1 when either text is empty or `begin` lies
    // outside the text.
    int32_t findText(int32_t begin, const std::u16string& pattern, bool caseSensitive) const;
    // Whether a character of [begin, last] is selected.
    bool getSelected(CorePlayer& player, int32_t begin, int32_t last) const;
    void setSelected(CorePlayer& player, int32_t begin, int32_t last, bool select);
    // With line endings, each character comes from its text with "\n" at
    // its line breaks, and "\n" between characters of different texts.
    std::u16string getSelectedText(CorePlayer& player, bool lineEndings) const;
    // The characters [begin, last], last included.
    std::u16string getText(CorePlayer& player, int32_t begin, int32_t last, bool lineEndings) const;
    // The character whose glyph holds the point (container pixels), else
    // the nearest within maxDistance pixels (0: exact hits only), else -1.
    int32_t hitTestTextNearPos(CorePlayer& player, double x, double y, double maxDistance) const;
    // Every text's highlight colour (ARGB); answers the number of texts.
    int32_t setSelectColor(CorePlayer& player, uint32_t argb);
    // Empties the array (one of the legacy script model) and appends an
    // object per character of [begin, last]; false when a text fails.
    bool getTextRunInfo(CorePlayer& player, int32_t begin, int32_t last, ScriptObject* array) const;

private:
    struct Level {
        int32_t depth;
        std::string name;
    };
    struct Entry {
        int32_t count;
        int32_t depth;
        int32_t tabIndex;
        std::string name;
    };
    // One entry's part of a range, in the entry's own character indices.
    struct Part {
        const Entry* entry;
        SObject* node;  // null when the text is gone
        int32_t first;
        int32_t last;
    };

    explicit TextSnapshot(bool byName) : m_byName(byName) {}
    SObject* findEntryNode(SObject& container, const Entry& entry) const;
    // The parts of [begin, last] (clamped to the text) in tab order.
    std::vector<Part> partsOf(SObject& container, int32_t begin, int32_t last) const;
    // A part's characters with "\n" at its text's line breaks; empty when
    // the text is gone or cannot be read.
    static std::u16string partCharacters(const Part& part);
    void clearSelections(CorePlayer& player);

    bool m_byName;
    std::vector<Level> m_levels;  // from the stage root's child down
    std::vector<Entry> m_entries;  // in tab order
    std::u16string m_text;         // in child order
};

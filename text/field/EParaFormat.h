// EParaFormat: the paragraph format of a text field: tab stops (pixels, as
// given), alignment, margins, first-line indent, leading and block indent
// (twips) and the bullet mark. A value type with deep copies.
#pragma once

#include <cstdint>

class ZarvoString;

class EParaFormat {
public:
    enum Alignment : int32_t { kLeft = 0, kRight = 1, kCenter = 2, kJustify = 3 };

    EParaFormat() = default;
    EParaFormat(const EParaFormat& other) { *this = other; }
    EParaFormat& operator=(const EParaFormat& other);
    ~EParaFormat();

    // Every field, tab stops element by element.
    bool equals(const EParaFormat& other) const;
    // Equal formats hash alike.
    uint32_t hash() const;
    // All numbers 0 and no tab stops.
    bool isEmpty() const;
    // Back to the empty format.
    void clear();

    int32_t tabStopCount() const { return m_tabStopCount; }
    const int32_t* tabStops() const { return m_tabStops; }
    void setTabStops(const int32_t* stops, int32_t count);
    // The stops as decimal numbers separated by commas.
    void tabStopsToString(ZarvoString& out) const;
    // One stop per comma-separated item, each built from its decimal digits
    // alone (every other character is ignored); a value that passes 2^31 - 1
    // stays there.
    void parseTabStops(const char* text);

    int32_t alignment = kLeft;
    int32_t leftMargin = 0;
    int32_t rightMargin = 0;
    int32_t indent = 0;
    int32_t leading = 0;
    int32_t blockIndent = 0;
    bool bullet = false;

private:
    int32_t* m_tabStops = nullptr;
    int32_t m_tabStopCount = 0;
};

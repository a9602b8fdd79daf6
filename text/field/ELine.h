// ELine: one laid-out line of a text field: its characters (a final CR or
// LF included), its vertical metrics once computed, and the widths of its
// runs once measured. The field owns its lines and keeps its text length
// from the changes the line reports.
#pragma once

#include <cstdint>

#include "text/field/EChar.h"
#include "text/field/RunWidths.h"

class ELine {
public:
    // Room beyond the length that growth and shrinking leave.
    static constexpr int32_t kSlack = 64;

    ELine() = default;
    ~ELine();
    ELine(const ELine&) = delete;
    ELine& operator=(const ELine&) = delete;

    int32_t length() const { return m_length; }
    const EChar* chars() const { return m_chars; }
    EChar& at(int32_t offset) { return m_chars[offset]; }
    const EChar& at(int32_t offset) const { return m_chars[offset]; }
    bool isEmpty() const { return m_length == 0; }
    bool endsWithBreak() const { return m_length > 0 && isLineBreak(m_chars[m_length - 1].code); }
    // Without a final CR or LF.
    int32_t lengthWithoutBreak() const { return endsWithBreak() ? m_length - 1 : m_length; }

    // Inserts at the position (clamped to 0..length); in overwrite mode the
    // characters replace those at a position inside the line that is not a
    // line break. False, with nothing inserted, when the line cannot grow.
    bool insertChars(int32_t position, const EChar* chars, int32_t count, bool overwrite);
    // Removes up to `count` characters from the position; returns how many.
    int32_t removeChars(int32_t position, int32_t count);

    // ---- Caches ----
    // Drops the metrics and the run widths.
    void invalidateMetrics();
    bool metricsValid() const { return m_metricsValid; }
    void setMetrics(int32_t ascent, int32_t descent, int32_t leading, int32_t height);
    int32_t ascent() const { return m_ascent; }
    int32_t descent() const { return m_descent; }
    int32_t leading() const { return m_leading; }
    int32_t height() const { return m_height; }
    bool hasRuns() const { return m_runsValid; }
    int32_t runCount() const { return m_runCount; }
    const RunWidth* runs() const { return m_runs; }
    // A compact copy of the list (no array for an empty one).
    void setRuns(const RunWidthList& runs);

    // ---- Room beside inline images ----
    // Twips on each side (0 beside none); a change drops the run widths,
    // which were measured from the line's start.
    int32_t imageMarginLeft() const { return m_imageMarginLeft; }
    int32_t imageMarginRight() const { return m_imageMarginRight; }
    void setImageMargins(int32_t left, int32_t right);

private:
    bool reserve(int32_t length);
    void freeRuns();

    EChar* m_chars = nullptr;
    int32_t m_length = 0;
    int32_t m_capacity = 0;
    bool m_metricsValid = false;
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    int32_t m_leading = 0;
    int32_t m_height = 0;
    bool m_runsValid = false;
    RunWidth* m_runs = nullptr;
    int32_t m_runCount = 0;
    int32_t m_imageMarginLeft = 0;
    int32_t m_imageMarginRight = 0;
};

// DisplayFilter: one bitmap effect of a display object's filter list, with
// the parameters a SWF filter record or a script gives it. Filters are
// linked into the FilterList that owns them. Nothing draws filtered yet:
// a filter holds its parameters, copies itself and compares itself.
#pragma once

#include <cstdint>

class SwfStreamParser;

namespace Nerith {
class ScriptInstance;
}
namespace PlayerScript {
class PlayerToplevel;
}

class DisplayFilter {
public:
    // The kind identifiers; the SWF filter id is the same number for the
    // kinds a SWF can carry (0 to 7).
    enum Kind : int32_t {
        kDropShadow = 0,
        kBlur = 1,
        kGlow = 2,
        kBevel = 3,
        kGradientGlow = 4,
        kConvolution = 5,
        kColorMatrix = 6,
        kGradientBevel = 7,
    };

    virtual ~DisplayFilter();
    DisplayFilter(const DisplayFilter&) = delete;
    DisplayFilter& operator=(const DisplayFilter&) = delete;

    virtual int32_t filterType() const = 0;
    // The script class that shows this kind ("zarvo.filters.BlurFilter", ...).
    virtual const char* scriptClassName() const = 0;
    // A new unlinked filter of the same kind with the same parameters.
    virtual DisplayFilter* clone() const = 0;
    // Same kind and same parameters.
    virtual bool equals(const DisplayFilter& other) const = 0;

    // A new script object of the filter's class (every constructor default
    // applied) carrying a copy of this filter (FilterObjects.cpp). Error
    // 1001 for a kind whose script class is not built yet.
    Nerith::ScriptInstance* createScriptObject(PlayerScript::PlayerToplevel* toplevel) const;

    // The filter of the SWF filter id read from the record at the parser's
    // position, or null for an id no SWF record has.
    static DisplayFilter* readRecord(int32_t filterId, SwfStreamParser& in);

    DisplayFilter* nextFilter() const { return m_next; }
    DisplayFilter* prevFilter() const { return m_prev; }

protected:
    DisplayFilter() = default;

    // Field readers of the records: a value past the data reads 0 and sets
    // the parser's overrun flag.
    static double readFixedUnsigned(SwfStreamParser& in);
    static double readFixedSigned(SwfStreamParser& in);
    static float readFloat(SwfStreamParser& in);
    // RGBA bytes as 0xAARRGGBB.
    static uint32_t readRgba(SwfStreamParser& in);

private:
    friend class FilterList;

    DisplayFilter* m_next = nullptr;
    DisplayFilter* m_prev = nullptr;
};

#include "vm/strings/XMLName.h"

#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

struct UnitRange {
    char16_t first;
    char16_t last;
};

// NameStartChar of XML 1.0, fifth edition, without ':' and within UTF-16
// units (surrogates are not name characters on their own).
constexpr UnitRange kNameStart[] = {
    {u'A', u'Z'},         {u'_', u'_'},         {u'a', u'z'},         {0xC0, 0xD6},
    {0xD8, 0xF6},         {0xF8, 0x2FF},        {0x370, 0x37D},       {0x37F, 0x1FFF},
    {0x200C, 0x200D},     {0x2070, 0x218F},     {0x2C00, 0x2FEF},     {0x3001, 0xD7FF},
    {0xF900, 0xFDCF},     {0xFDF0, 0xFFFD},
};
// What NameChar adds to NameStartChar.
constexpr UnitRange kNameMore[] = {
    {u'-', u'.'}, {u'0', u'9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
};

template <size_t N>
bool inRanges(const UnitRange (&ranges)[N], char16_t unit) {
    for (const UnitRange& range : ranges) {
        if (unit >= range.first && unit <= range.last)
            return true;
    }
    return false;
}

}  // namespace

bool isValidXmlName(const String* text) {
    if (text == nullptr || text->length() == 0)
        return false;
    if (!inRanges(kNameStart, text->charAt(0)))
        return false;
    for (int32_t i = 1; i < text->length(); i++) {
        const char16_t unit = text->charAt(i);
        if (!inRanges(kNameStart, unit) && !inRanges(kNameMore, unit))
            return false;
    }
    return true;
}

}  // namespace Nerith

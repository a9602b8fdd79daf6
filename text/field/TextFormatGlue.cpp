#include "text/field/TextFormatGlue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "legacy/TextFormatData.h"
#include "text/field/EParaFormat.h"
#include "text/field/RichEdit.h"
#include "text/field/TextCursor.h"
#include "text/field/device/ECharFormat.h"
#include "vm/strings/Utf8.h"

namespace {

constexpr int32_t kTwipsPerPixel = 20;
constexpr int32_t kLargestCappedHeight = 2536;
constexpr int32_t kCappedHeight = 2540;

std::string utf8Of(const std::u16string& units) {
    const int64_t needed = Nerith::utf16ToUtf8(units.data(), units.size(), nullptr, 0);
    std::string bytes(size_t(std::max<int64_t>(needed, 0)), '\0');
    Nerith::utf16ToUtf8(units.data(), units.size(), reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

std::u16string unitsOf(const char* text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text != nullptr ? text : "");
    const size_t length = std::char_traits<char>::length(reinterpret_cast<const char*>(bytes));
    const int64_t needed = Nerith::utf8ToUtf16(bytes, length, nullptr, 0, false);
    std::u16string units(size_t(std::max<int64_t>(needed, 0)), u'\0');
    Nerith::utf8ToUtf16(bytes, length, units.data(), units.size(), false);
    return units;
}

int32_t toTwips(int32_t pixels) {
    return int32_t(std::clamp<int64_t>(int64_t(pixels) * kTwipsPerPixel, INT32_MIN, INT32_MAX));
}

// Applies one record to the formats of a range or of the text to come.
class RecordEdit final : public FormatEdit {
public:
    RecordEdit(const TextFormatData& data, const TextFormatContext& context)
        : m_data(data), m_context(context) {}
    void editChar(ECharFormat& format) const override { applyToCharFormat(m_data, format, m_context); }
    void editPara(EParaFormat& format) const override { applyToParaFormat(m_data, format); }

private:
    const TextFormatData& m_data;
    const TextFormatContext& m_context;
};

// Merges one character's record into the range's: a property seen first is
// taken, one that differs is unset and not looked at again.
class RangeMerge {
public:
    explicit RangeMerge(TextFormatData& into) : m_into(into) {}

    void add(const TextFormatData& next) {
        merge(TextFormatData::kFont, &TextFormatData::font, next);
        merge(TextFormatData::kSize, &TextFormatData::size, next);
        merge(TextFormatData::kColor, &TextFormatData::color, next);
        merge(TextFormatData::kBold, &TextFormatData::bold, next);
        merge(TextFormatData::kItalic, &TextFormatData::italic, next);
        merge(TextFormatData::kUnderline, &TextFormatData::underline, next);
        merge(TextFormatData::kUrl, &TextFormatData::url, next);
        merge(TextFormatData::kTarget, &TextFormatData::target, next);
        merge(TextFormatData::kAlign, &TextFormatData::align, next);
        merge(TextFormatData::kLeftMargin, &TextFormatData::leftMargin, next);
        merge(TextFormatData::kRightMargin, &TextFormatData::rightMargin, next);
        merge(TextFormatData::kIndent, &TextFormatData::indent, next);
        merge(TextFormatData::kLeading, &TextFormatData::leading, next);
        merge(TextFormatData::kBlockIndent, &TextFormatData::blockIndent, next);
        merge(TextFormatData::kTabStops, &TextFormatData::tabStops, next);
        merge(TextFormatData::kBullet, &TextFormatData::bullet, next);
        merge(TextFormatData::kKerning, &TextFormatData::kerning, next);
        merge(TextFormatData::kLetterSpacing, &TextFormatData::letterSpacing, next);
    }

private:
    template <class Value>
    void merge(uint32_t property, Value TextFormatData::*member, const TextFormatData& next) {
        if (m_differs & property)
            return;
        if (!(m_seen & property)) {
            m_seen |= property;
            m_into.*member = next.*member;
            m_into.mark(property, true);
        } else if (!(m_into.*member == next.*member)) {
            m_differs |= property;
            m_into.mark(property, false);
        }
    }

    TextFormatData& m_into;
    uint32_t m_seen = 0;
    uint32_t m_differs = 0;
};

}  // namespace

void applyToCharFormat(const TextFormatData& data, ECharFormat& format, const TextFormatContext& context) {
    const int version = context.swfVersion;
    if (data.has(TextFormatData::kFont))
        format.setFaceName(utf8Of(data.font).c_str(), version);
    if (data.has(TextFormatData::kSize)) {
        int32_t twips = toTwips(data.size);
        if (context.capLargeSizes && twips > kLargestCappedHeight)
            twips = kCappedHeight;
        format.height = -std::max(twips, kTwipsPerPixel);
        format.invalidateMetrics();
    }
    const auto style = [&](uint32_t property, bool value, uint32_t bit) {
        if (data.has(property))
            format.flags = value ? format.flags | bit : format.flags & ~bit;
    };
    style(TextFormatData::kBold, data.bold, ECharFormat::kBold);
    style(TextFormatData::kItalic, data.italic, ECharFormat::kItalic);
    style(TextFormatData::kUnderline, data.underline, ECharFormat::kUnderline);
    style(TextFormatData::kKerning, data.kerning, ECharFormat::kKerning);
    if (data.has(TextFormatData::kLetterSpacing)) {
        format.letterSpacing = int32_t(std::lrint(data.letterSpacing * kTwipsPerPixel));
        format.invalidateMetrics();
    }
    if (data.has(TextFormatData::kColor))
        format.color = 0xFF000000u | (uint32_t(data.color) & 0xFFFFFF);
    // An empty link or target clears the format's from SWF 7; older content
    // keeps what the format had.
    if (data.has(TextFormatData::kUrl) && (!data.url.empty() || version > 6))
        format.setUrl(utf8Of(data.url).c_str(), version > 7);
    if (data.has(TextFormatData::kTarget) && (!data.target.empty() || version > 6))
        format.setTarget(utf8Of(data.target).c_str());
}

void applyToParaFormat(const TextFormatData& data, EParaFormat& format) {
    const auto twips = [&](uint32_t property, int32_t value, int32_t& out) {
        if (data.has(property))
            out = toTwips(value);
    };
    if (data.has(TextFormatData::kAlign))
        format.alignment = data.align;
    twips(TextFormatData::kLeftMargin, data.leftMargin, format.leftMargin);
    twips(TextFormatData::kRightMargin, data.rightMargin, format.rightMargin);
    twips(TextFormatData::kIndent, data.indent, format.indent);
    twips(TextFormatData::kLeading, data.leading, format.leading);
    twips(TextFormatData::kBlockIndent, data.blockIndent, format.blockIndent);
    if (data.has(TextFormatData::kBullet))
        format.bullet = data.bullet;
    if (data.has(TextFormatData::kTabStops))
        format.setTabStops(data.tabStops.data(), int32_t(data.tabStops.size()));
}

void fillFromFormats(TextFormatData& data, const ECharFormat& format, const EParaFormat& paraFormat,
                     int swfVersion) {
    data.font = unitsOf(format.font().nameForVersion(swfVersion));
    data.size = format.height >= 0 ? format.height / 10 : -format.height / kTwipsPerPixel;
    data.color = int32_t(format.color & 0xFFFFFF);
    data.bold = (format.flags & ECharFormat::kBold) != 0;
    data.italic = (format.flags & ECharFormat::kItalic) != 0;
    data.underline = (format.flags & ECharFormat::kUnderline) != 0;
    data.kerning = (format.flags & ECharFormat::kKerning) != 0;
    data.letterSpacing = double(format.letterSpacing) / kTwipsPerPixel;
    data.url = unitsOf(format.url().c_str());
    data.target = unitsOf(format.target());
    data.align = paraFormat.alignment;
    data.leftMargin = paraFormat.leftMargin / kTwipsPerPixel;
    data.rightMargin = paraFormat.rightMargin / kTwipsPerPixel;
    data.indent = paraFormat.indent / kTwipsPerPixel;
    data.leading = paraFormat.leading / kTwipsPerPixel;
    data.blockIndent = paraFormat.blockIndent / kTwipsPerPixel;
    data.bullet = paraFormat.bullet;
    data.tabStops.assign(paraFormat.tabStops(), paraFormat.tabStops() + paraFormat.tabStopCount());
    data.flags = TextFormatData::kFont | TextFormatData::kSize | TextFormatData::kColor |
                 TextFormatData::kBold | TextFormatData::kItalic | TextFormatData::kUnderline |
                 TextFormatData::kUrl | TextFormatData::kTarget | TextFormatData::kAlign |
                 TextFormatData::kLeftMargin | TextFormatData::kRightMargin | TextFormatData::kIndent |
                 TextFormatData::kLeading | TextFormatData::kBlockIndent | TextFormatData::kTabStops |
                 TextFormatData::kBullet | TextFormatData::kKerning | TextFormatData::kLetterSpacing;
}

void collectRange(TextFormatData& data, RichEdit& field, int32_t from, int32_t to) {
    RangeMerge merge(data);
    const int version = field.swfVersion();
    // Characters that share both formats with the one before add nothing.
    bool first = true;
    EChar previous{0, 0, 0};
    for (TextCursor cursor(field, from, to); !cursor.atEnd(); cursor.advance()) {
        const EChar& c = cursor.current();
        if (!first && c.format == previous.format && c.paraFormat == previous.paraFormat)
            continue;
        first = false;
        previous = c;
        TextFormatData one;
        fillFromFormats(one, *field.getCharFormat(c.format), *field.getParaFormat(c.paraFormat), version);
        merge.add(one);
    }
}

void applyToRange(const TextFormatData& data, RichEdit& field, int32_t from, int32_t to,
                  const TextFormatContext& context) {
    field.changeFormats(from, to, RecordEdit(data, context));
}

void applyToCurrentFormat(const TextFormatData& data, RichEdit& field, const TextFormatContext& context) {
    field.changeCurrentFormats(RecordEdit(data, context));
}

void fillFromCurrentFormat(TextFormatData& data, RichEdit& field) {
    fillFromFormats(data, field.currentFormat(), field.currentParaFormat(), field.swfVersion());
}

// Between text-format records (TextFormatData) and a text field's formats:
// a record's set properties applied to character and paragraph formats, to
// a range of text or to the text to come, and records filled from a range
// or from the field's current formats.
#pragma once

#include <cstdint>

class ECharFormat;
class EParaFormat;
class RichEdit;
struct TextFormatData;

// What a field does with a record beyond its values.
struct TextFormatContext {
    int swfVersion = 0;
    // Sizes above 126.8 points become 127 (content whose code lacks the
    // large-size compatibility).
    bool capLargeSizes = false;
};

// Only the set properties change the formats; a new height or letter
// spacing drops the cached metrics.
void applyToCharFormat(const TextFormatData& data, ECharFormat& format, const TextFormatContext& context);
void applyToParaFormat(const TextFormatData& data, EParaFormat& format);

// Every property of the formats, set.
void fillFromFormats(TextFormatData& data, const ECharFormat& format, const EParaFormat& paraFormat,
                     int swfVersion);

// The properties every character of from .. to - 1 agrees on are set, the
// others unset (an empty range sets nothing).
void collectRange(TextFormatData& data, RichEdit& field, int32_t from, int32_t to);
void applyToRange(const TextFormatData& data, RichEdit& field, int32_t from, int32_t to,
                  const TextFormatContext& context);
// The field's current (default) formats.
void applyToCurrentFormat(const TextFormatData& data, RichEdit& field, const TextFormatContext& context);
void fillFromCurrentFormat(TextFormatData& data, RichEdit& field);

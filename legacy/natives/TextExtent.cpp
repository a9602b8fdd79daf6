#include "legacy/natives/TextExtent.h"

#include <algorithm>
#include <string>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/TextFormatData.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeTextSupport.h"
#include "legacy/natives/ScriptTextFields.h"
#include "player/CorePlayer.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"
#include "text/field/device/ECharFormat.h"

namespace {

// From this version the measuring field stands in the calling timeline and
// the answer also gives the field's size, ascent and descent.
constexpr int kPlacedFieldVersion = 7;
// Before this version every measure is a whole pixel.
constexpr int kFractionalVersion = 8;
// Far above anything a content places itself.
constexpr int32_t kMeasuringDepth = 0x7EFFFFF0;
constexpr int32_t kExtentTwipsPerPixel = 20;
constexpr int32_t kMeasuringHeight = 2000;
// The gutter a field keeps around its text, on both sides together.
constexpr double kFieldGutter = 4;

struct Extent {
    double width = 0;
    double height = 0;
    double ascent = 0;
    double descent = 0;
};

// The measuring field's matrix is the identity: a metric in twips maps to
// pixels by the twips per pixel alone.
double metricToPixels(int32_t twips) {
    return double(twips) / kExtentTwipsPerPixel;
}

Extent measureDetached(NativeCallInfo* call, const TextFormatData& record, const std::string& text) {
    CorePlayer* player = call->player;
    ScriptThread* timeline = call->timeline != nullptr ? call->timeline : player->rootPlayer();
    ECharFormat format;
    applyToCharFormat(record, format, textFormatContextOf(call));
    SObject* node = SObject::create(player->gc());
    node->setThread(timeline);
    RichEdit* field = RichEdit::create(player, node, format);
    field->setPlainText(text.c_str());
    return {metricToPixels(field->textWidth()), metricToPixels(field->textHeight()), 0, 0};
}

bool knowsFont(ScriptPlayer* content, const TextFormatData& record, const TextFormatContext& context) {
    if (content == nullptr || !record.has(TextFormatData::kFont))
        return false;
    ECharFormat format;
    applyToCharFormat(record, format, context);
    const uint8_t style =
        uint8_t((record.bold ? FontCharacter::kBold : 0) | (record.italic ? FontCharacter::kItalic : 0));
    const FontCharacter* font =
        content->findFontCharacter(format.font().nameForVersion(context.swfVersion), style, false);
    return font != nullptr && font->glyphCount() > 0;
}

Extent measurePlaced(NativeCallInfo* call, const TextFormatData& record, const std::string& text,
                     int32_t width) {
    CorePlayer* player = call->player;
    ScriptThread* timeline = call->timeline;
    if (timeline == nullptr || timeline->rootNode() == nullptr)
        return {};
    ScriptFieldPlacement placement;
    placement.name = "tempMetrics";
    placement.depth = kMeasuringDepth;
    placement.withTimeline = false;
    SObject* node = placeScriptTextField(player, timeline, placement);
    RichEdit* field = node != nullptr ? RichEdit::forNode(node) : nullptr;
    if (field == nullptr)
        return {};
    const TextFormatContext context = textFormatContextOf(call);
    const int32_t right = width > 0
                              ? int32_t(std::min<int64_t>(int64_t(width) * kExtentTwipsPerPixel, INT32_MAX))
                              : kExtentTwipsPerPixel;
    field->setBounds(SRECT{0, right, 0, kMeasuringHeight});
    uint32_t flags = field->flags();
    if (knowsFont(scriptFieldContentOf(player, timeline), record, context))
        flags |= RichEdit::kUseOutlines;
    if (width > 0)
        flags |= RichEdit::kWordWrap;
    field->setFlags(flags);
    applyToCurrentFormat(record, *field, context);
    field->setPlainText(text.c_str());
    applyToRange(record, *field, 0, field->textLength(), context);
    Extent extent{metricToPixels(field->textWidth()), metricToPixels(field->textHeight()), 0, 0};
    if (field->lineCount() > 0) {
        const ELine& first = field->lineMetrics(0);
        extent.ascent = metricToPixels(first.ascent());
        extent.descent = metricToPixels(first.descent());
    }
    if (DisplayList* list = player->displayList())
        list->findChildAtDepth(timeline->rootNode(), kMeasuringDepth);
    return extent;
}

}  // namespace

void measureTextExtent(NativeCallInfo* call, const TextFormatData& record) {
    CorePlayer* player = call->player;
    if (!hasArguments(call, 1) || call->argv[0].isUndefined() || call->argv[0].isNull())
        return;
    const int version = contentVersion(call);
    const int32_t width = hasArguments(call, 2) ? player->atomToInt(call->argv[1]) : 0;
    const std::string text = eightBitText(call, call->argv[0]);
    Extent extent;
    if (!text.empty())
        extent = version < kPlacedFieldVersion ? measureDetached(call, record, text)
                                               : measurePlaced(call, record, text, width);
    if (version < kFractionalVersion) {
        for (double* measure : {&extent.width, &extent.height, &extent.ascent, &extent.descent})
            *measure = double(int32_t(*measure));
    }
    ScriptObject* result = player->newScriptObject(0);
    if (result == nullptr)
        return;
    call->result.setObject(result);
    result->setNumberMember("width", extent.width);
    result->setNumberMember("height", extent.height);
    if (version < kPlacedFieldVersion)
        return;
    // An empty text measures nothing, whatever width was asked for.
    const double fieldWidth = text.empty()        ? 0
                              : width != 0        ? double(width)
                              : extent.width == 0 ? 0
                                                  : extent.width + kFieldGutter;
    const double fieldHeight = extent.height == 0 ? 0 : extent.height + kFieldGutter;
    result->setNumberMember("textFieldWidth", fieldWidth);
    result->setNumberMember("textFieldHeight", fieldHeight);
    result->setNumberMember("ascent", extent.ascent);
    result->setNumberMember("descent", extent.descent);
}

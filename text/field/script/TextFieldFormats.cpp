// TextField's format natives: the default format, the formats of ranges of
// text and the runs of equal formats, through text-format records.
#include <memory>

#include "PlayerLibraryConstants.h"
#include "memory/SystemMalloc.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/RichEdit.h"
#include "text/field/TextFormatGlue.h"
#include "text/field/script/TextFieldObject.h"
#include "text/field/script/TextFormatObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript {

namespace {

// Code without this compatibility caps text sizes at 127 points.
constexpr uint32_t kLargeTextSizes = 0x100;

TextFormatContext formatContext(RichEdit& field, Nerith::AvmCore* core) {
    return {field.swfVersion(), (core->currentCompatibilityFlags() & kLargeTextSizes) == 0};
}

TextFormatObject* formatArgument(PlayerToplevel* toplevel, Nerith::ScriptInstance* format) {
    if (format == nullptr)
        toplevel->throwNullParameterError("format");
    return static_cast<TextFormatObject*>(format);
}

}  // namespace

void TextFieldObject::formatRange(int32_t beginIndex, int32_t endIndex, int32_t* from, int32_t* to) {
    const int32_t length = field()->textLength();
    const bool valid = beginIndex >= -1 && beginIndex <= length - 1 &&
                       (endIndex == -1 || (endIndex >= 1 && endIndex <= length));
    if (!valid)
        PlayerToplevel::of(this)->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    if (beginIndex == -1 && endIndex == -1) {
        *from = 0;
        *to = length;
    } else if (endIndex == -1) {
        *from = beginIndex;
        *to = beginIndex + 1;
    } else {
        *from = std::max(beginIndex, 0);
        *to = endIndex;
    }
}

Nerith::ScriptInstance* TextFieldObject::get_defaultTextFormat() {
    TextFormatObject* format = TextFormatObject::create(PlayerToplevel::of(this));
    fillFromCurrentFormat(format->data(), *field());
    return format;
}

void TextFieldObject::set_defaultTextFormat(Nerith::ScriptInstance* format) {
    TextFormatObject* record = formatArgument(PlayerToplevel::of(this), format);
    refuseWhenStyled();
    RichEdit* f = field();
    applyToCurrentFormat(record->data(), *f, formatContext(*f, core()));
    markDirty();
}

Nerith::ScriptInstance* TextFieldObject::getTextFormat(int32_t beginIndex, int32_t endIndex) {
    int32_t from;
    int32_t to;
    formatRange(beginIndex, endIndex, &from, &to);
    TextFormatObject* format = TextFormatObject::create(PlayerToplevel::of(this));
    collectRange(format->data(), *field(), from, to);
    return format;
}

void TextFieldObject::setTextFormat(Nerith::ScriptInstance* format, int32_t beginIndex, int32_t endIndex) {
    TextFormatObject* record = formatArgument(PlayerToplevel::of(this), format);
    refuseWhenStyled();
    int32_t from;
    int32_t to;
    formatRange(beginIndex, endIndex, &from, &to);
    RichEdit* f = field();
    applyToRange(record->data(), *f, from, to, formatContext(*f, core()));
    markDirty();
    if (f->scrollV() > f->maxScrollV())
        f->setScrollV(f->maxScrollV());
}

Nerith::ScriptInstance* TextFieldObject::getTextRuns(int32_t beginIndex, int32_t endIndex) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    RichEdit* f = field();
    endIndex = std::min(endIndex, f->textLength());
    beginIndex = std::max(beginIndex, 0);
    if (beginIndex > endIndex)
        toplevel->throwArgumentError(kErrorParameterOfWrongType, toplevel->errorArg("0"),
                                     toplevel->errorArg("TextField"));
    FormatRun* runs = nullptr;
    const int32_t count = f->getFormatRuns(beginIndex, endIndex, &runs);
    const std::unique_ptr<FormatRun, decltype(&TXgc::systemFree)> owned(runs, &TXgc::systemFree);
    Nerith::ArrayObject* result = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    Nerith::ClassClosure* runClass = toplevel->playerClass(PlayerLibraryAbc::TextRun::kClassId);
    for (int32_t i = 0; i < count; i++) {
        TextFormatObject* format = TextFormatObject::create(toplevel);
        collectRange(format->data(), *f, runs[i].begin, runs[i].end);
        Nerith::TaggedValue argv[] = {runClass->toValue(), core()->intToValue(runs[i].begin),
                                      core()->intToValue(runs[i].end), format->toValue()};
        const Nerith::TaggedValue run = runClass->construct(3, argv);
        result->push(&run, 1);
    }
    return result;
}

}  // namespace PlayerScript

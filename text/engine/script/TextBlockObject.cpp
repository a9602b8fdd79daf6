#include "text/engine/script/TextBlockObject.h"

#include <cmath>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/UncaughtErrors.h"
#include "text/engine/TextEngineLock.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/script/BlockParagraph.h"
#include "text/field/script/FontObject.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/ContentElementObject.h"
#include "text/engine/script/EnumerationCodes.h"
#include "text/engine/script/FontDescriptionObject.h"
#include "text/engine/script/TabStopObject.h"
#include "text/engine/script/TextJustifierObject.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorLineInvalid = 2160;

bool isPlayerInstanceOf(Nerith::ScriptInstance* object, uint32_t classId) {
    Nerith::ClassClosure* cls = PlayerToplevel::of(object)->playerClass(classId);
    return object->traits()->subtypeof(cls->instanceTraits());
}

}  // namespace

TextBlockClass::TextBlockClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TextBlockObject>) {}

Nerith::ClassClosure* TextBlockClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextBlockClass>(classTable);
}

TextBlockObject::~TextBlockObject() {
    if (m_paragraph != nullptr)
        m_paragraph->destroy();
}

TextBlockObject::TextBlockObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate), m_fonts(gc(), 0) {}

bool TextBlockObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        m_fonts.traceExact(gc);
        gc->markReachable(m_baselineFontDescription.value());
        gc->markReachable(m_content.value());
        gc->markReachable(m_textJustifier.value());
        gc->markReachable(m_tabStops.value());
        gc->markReachable(m_textLineCreationResult.value());
        gc->markReachable(m_firstLine.value());
        gc->markReachable(m_lastLine.value());
        gc->markReachable(m_firstInvalidLine.value());
        gc->markReachable(m_lastCreatedLine.get());
        gc->markTaggedValue(m_userData.value());
    }
    return more;
}

void TextBlockObject::invalidateRange(int32_t index, int32_t count, bool full) {
    TextLineObject* from = lineAtCharIndex(index, true);
    TextLineObject* to = lineAtCharIndex(count > 0 ? index + count - 1 : index, true);
    invalidateLines(from, to != nullptr ? to : m_lastLine.value(), full);
}

void TextBlockObject::invalidateFrom(int32_t index, bool full) {
    // The line holding the index by the lines' own ranges: the edit that
    // asks may have shortened the text below the index already, and the
    // lines over the text it took away are no longer valid either. An edit
    // at or past the lines' end is the last line's: it may break otherwise,
    // and text that takes no place in the layout (a graphic element without
    // a graphic) joins no line unless the last one is made again.
    TextLineObject* from = nullptr;
    if (index >= 0) {
        from = lineEndingPast(index);
        if (from == nullptr)
            from = m_lastLine.value();
    }
    invalidateLines(from, m_lastLine.value(), full);
}

void TextBlockObject::invalidateAll() {
    invalidateLines(m_firstLine.value(), m_lastLine.value(), true);
}

Nerith::ScriptInstance* TextBlockObject::get_content() {
    return m_content.value();
}

void TextBlockObject::set_content(Nerith::ScriptInstance* value) {
    auto* content = static_cast<ContentElementObject*>(value);
    if (content != nullptr &&
        (content->kind() == ContentElementObject::Kind::kOther || content->parent() != nullptr))
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    if (m_content.value() != nullptr)
        m_content.value()->setTextBlock(nullptr);
    m_content.set(this, content);
    if (content != nullptr)
        content->setTextBlock(this);
    invalidateAll();
}

Nerith::ScriptInstance* TextBlockObject::getTextJustifier() {
    return m_textJustifier.value();
}

void TextBlockObject::setTextJustifier(Nerith::ScriptInstance* value) {
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "textJustifier");
    if (!isPlayerInstanceOf(value, PlayerLibraryAbc::SpaceJustifier::kClassId) &&
        !isPlayerInstanceOf(value, PlayerLibraryAbc::EastAsianJustifier::kClassId))
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_textJustifier.set(this, static_cast<TextJustifierObject*>(value));
    invalidateAll();
}

void TextBlockObject::setTabStops(Nerith::ScriptInstance* value) {
    if (value != nullptr) {
        auto* stops = static_cast<Nerith::ObjectVectorObject*>(value);
        double previous = 0;
        for (uint32_t i = 0; i < stops->getLength(); i++) {
            const Nerith::TaggedValue entry = stops->elementAt(i);
            if (!Nerith::isObjectValue(entry) || Nerith::isNull(entry))
                continue;
            const double position = static_cast<TabStopObject*>(Nerith::scriptObjectOf(entry))->get_position();
            if (position < previous)
                toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
            previous = position;
        }
    }
    m_tabStops.set(this, value);
    invalidateAll();
}

Nerith::String* TextBlockObject::get_lineRotation() {
    return textengine::enumerationName(core(), m_lineRotation, textengine::kFixedRotationNames);
}

void TextBlockObject::set_lineRotation(Nerith::String* value) {
    m_lineRotation = textengine::requireEnumeration(toplevel(), value, "lineRotation", textengine::kFixedRotationNames);
    invalidateAll();
}

Nerith::String* TextBlockObject::get_baselineZero() {
    return textengine::enumerationName(core(), m_baselineZero, textengine::kDominantBaselineNames);
}

void TextBlockObject::set_baselineZero(Nerith::String* value) {
    m_baselineZero =
        textengine::requireEnumeration(toplevel(), value, "baselineZero", textengine::kDominantBaselineNames);
}

void TextBlockObject::set_bidiLevel(int32_t value) {
    if (value < 0)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_bidiLevel = value;
    invalidateAll();
}

Nerith::ScriptInstance* TextBlockObject::get_baselineFontDescription() {
    return m_baselineFontDescription.value();
}

void TextBlockObject::set_baselineFontDescription(Nerith::ScriptInstance* value) {
    m_baselineFontDescription.set(this, static_cast<FontDescriptionObject*>(value));
}

void TextBlockObject::set_baselineFontSize(double value) {
    if (value < 0)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_baselineFontSize = value;
}

void TextBlockObject::releaseLineCreationData() {
    if (m_paragraph != nullptr)
        m_paragraph->destroy();
    m_paragraph = nullptr;
    m_fonts.clear();
    m_positionsBelowUnits = false;
    m_hasSoftHyphens = false;
    m_paragraphState = kParagraphStale;
}

void TextBlockObject::prepareParagraph() {
    releaseLineCreationData();
    m_positionsBelowUnits = buildBlockParagraph(this, &m_paragraph);
    m_paragraphUnbroken = true;
}

int32_t TextBlockObject::findBoundary(int32_t index, bool next, bool words) {
    ContentElementObject* content = m_content.value();
    if (index < 0 || index >= (content != nullptr ? content->textLength() : 0))
        toplevel()->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    if (TextLineObject* line = lineAtCharIndex(index, true); line != nullptr && line->validity() != TextLineObject::kValid)
        toplevel()->throwIllegalOperationError(kErrorLineInvalid);
    if (m_paragraphState == kParagraphStale) {
        TextEngineLock lock;
        auto* player = static_cast<PlayerAvmCore*>(core());
        PlayerToplevel* top = PlayerToplevel::of(this);
        Nerith::tryCatch(
            player, Nerith::TryFrame::kReportUncaught,
            [&] {
                prepareParagraph();
                m_paragraphState = kParagraphBuilt;
            },
            [&](Nerith::Exception* exception) {
                ScriptPlayer* running = runningContentOrRoot(top);
                reportUncaughtException(player, exception, running != nullptr ? running->securityContext() : nullptr,
                                        top);
            });
    }
    const int32_t found = m_paragraph == nullptr ? -1
                          : next                 ? m_paragraph->nextBoundary(index, words)
                                                 : m_paragraph->previousBoundary(index, words);
    if (found < 0)
        toplevel()->throwArgumentError(Nerith::kErrorIndexOutOfBounds);
    return found;
}

}  // namespace PlayerScript

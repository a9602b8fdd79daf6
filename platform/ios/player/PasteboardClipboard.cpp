#include "platform/ios/player/PasteboardClipboard.h"

#include <cstring>
#include <string>

#include "memory/GC.h"
#include "platform/ioskit/Pasteboard.h"
#include "player/CorePlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/ClipboardObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerAvmCoreEntryScope.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace {

// "qor:text" and every longer format that begins with it: only the first
// eight characters are compared.
bool isTextFormat(Nerith::String* format) {
    const Nerith::UTF8Text text(format);
    return std::strncmp(text.c_str(), "qor:text", 8) == 0;
}

}  // namespace

PasteboardClipboard::PasteboardClipboard(PlayerScript::ClipboardObject* owner, Kind kind)
    : PlatformClipboard(owner, kind),
      m_pasteboard(kind == kPrivate ? ioskit::Pasteboard::pasteboardWithUniqueName()
                                    : ioskit::Pasteboard::generalPasteboard()) {}

PasteboardClipboard::~PasteboardClipboard() {
    if (!m_pasteboard->isGeneral())
        ioskit::Pasteboard::removePasteboardWithName(m_pasteboard->name());
    TXgc::GCBase::clearRCField(&m_textHandler);
}

void PasteboardClipboard::traceReferences(TXgc::GCBase* gc) {
    gc->markReachable(m_textHandler);
}

Nerith::ScriptInstance* PasteboardClipboard::formats() {
    Nerith::ArrayObject* formats = Nerith::ArrayClass::ofToplevel(owner()->toplevel())->newArray();
    if (m_pasteboard->containsPasteboardTypes(ioskit::kPasteboardTypeListString)) {
        const Nerith::TaggedValue text = Nerith::stringValue(owner()->core()->internCString("qor:text"));
        formats->push(&text, 1);
    }
    return formats;
}

void PasteboardClipboard::clear() {
    m_pasteboard->setString("");
}

void PasteboardClipboard::clearData(Nerith::String* format) {
    if (isTextFormat(format))
        m_pasteboard->setString("");
}

Nerith::TaggedValue PasteboardClipboard::getObjectReference(Nerith::String*) {
    return Nerith::kUndefinedValue;
}

Nerith::String* PasteboardClipboard::getString() {
    if (m_textHandler != nullptr)
        runDeferredTextHandler();
    const std::string text = m_pasteboard->string().value_or("");
    return owner()->core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

void PasteboardClipboard::putString(Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    m_pasteboard->setString(std::string(utf8.c_str(), size_t(utf8.length())));
}

void PasteboardClipboard::setHandler(Nerith::String* format, Nerith::ScriptInstance* handler) {
    if (isTextFormat(format))
        owner()->gc()->writeBarrierRC(owner(), &m_textHandler, handler);
}

void PasteboardClipboard::runDeferredTextHandler() {
    PlayerScript::PlayerAvmCore* core = owner()->playerCore();
    // Held on the stack: the handler may replace itself while it runs.
    Nerith::ScriptInstance* handler = m_textHandler;
    // A player that must close is closed by the next entry from outside:
    // closing it here would pull the core from under the reading script.
    if (core->player()->mustClose())
        return;
    PlayerEntryGuard guard(core->player());
    guard.run([&] {
        PlayerScript::PlayerAvmCoreEntryScope entry(core);
        Nerith::CallFrameScope context(core, owner()->getCreatorCodeContext());
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&] {
                Nerith::TaggedValue argv[] = {Nerith::kNullObjectValue};
                handler->call(0, argv);
            },
            [](Nerith::Exception*) {});
    });
}

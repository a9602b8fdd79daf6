// PasteboardClipboard: this platform's PlatformClipboard, over the phone's
// pasteboard (ioskit::Pasteboard). It carries text and nothing else: the
// other kinds of data are accepted and dropped, and read back as absent.
// The general clipboard is the general pasteboard; a private one gets a
// pasteboard of its own, which goes with it. A function registered for the
// text format renders the text each time it is read.
#pragma once

#include <memory>

#include "player/script/PlatformClipboard.h"

namespace ioskit {
class Pasteboard;
}

class PasteboardClipboard final : public PlayerScript::PlatformClipboard {
public:
    // Kind 1 gets a pasteboard of a unique name; any other the general one.
    PasteboardClipboard(PlayerScript::ClipboardObject* owner, Kind kind);
    // Removes a private pasteboard from the system, never the general one.
    ~PasteboardClipboard() override;

    Nerith::ScriptInstance* formats() override;
    void clear() override;
    void clearData(Nerith::String* format) override;
    void detach() override {}
    Nerith::TaggedValue getObjectReference(Nerith::String*) override;
    void putObjectReference(Nerith::String*, Nerith::TaggedValue) override {}
    Nerith::ScriptInstance* getByteArray(Nerith::String*) override { return nullptr; }
    void putByteArray(Nerith::String*, Nerith::ScriptInstance*) override {}
    // Runs the text handler first, when one is registered.
    Nerith::String* getString() override;
    void putString(Nerith::String* text) override;
    Nerith::String* getHTML() override { return nullptr; }
    void putHTML(Nerith::String*) override {}
    Nerith::ScriptInstance* getRTF() override { return nullptr; }
    void putRTF(Nerith::ScriptInstance*) override {}
    void setHandler(Nerith::String* format, Nerith::ScriptInstance* handler) override;
    Nerith::String* getURL() override { return nullptr; }
    void putURL(Nerith::String*) override {}
    Nerith::ScriptInstance* getBitmapData() override { return nullptr; }
    void putBitmapData(Nerith::ScriptInstance*) override {}
    Nerith::ScriptInstance* getFileList() override { return nullptr; }
    void putFileList(Nerith::ScriptInstance*) override {}
    void traceReferences(TXgc::GCBase* gc) override;

    ioskit::Pasteboard& pasteboard() const { return *m_pasteboard; }

private:
    // Calls the text handler under the owner's creator's code context; what
    // it throws stays here. Nothing runs while the player must close.
    void runDeferredTextHandler();

    std::shared_ptr<ioskit::Pasteboard> m_pasteboard;
    // Counted, stored with the owner as the barrier's container.
    Nerith::ScriptInstance* m_textHandler = nullptr;
};

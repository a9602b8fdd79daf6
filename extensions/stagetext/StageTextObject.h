// The class object and instances of zarvo.text.StageText: the checks and
// errors of its members, the view port it keeps, and the events it raises
// for what the user does with its native control (through
// StageTextCallback). The native control belongs to its CTStageText, which
// the object owns until dispose; the StageTextImpl sprite stands for it on
// the stage.
#pragma once

#include <cstdint>
#include <memory>

#include "extensions/stagetext/StageTextCallback.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

class CTStageText;
struct SRECT;

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class StageObject;
class StageTextImplObject;

class StageTextClass final : public Nerith::ClassClosure {
public:
    explicit StageTextClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class StageTextObject final : public EventDispatcherObject, public StageTextCallback {
public:
    // A view-port edge not set yet.
    static constexpr double kUnsetEdge = 134217727.0;

    StageTextObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~StageTextObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Null after dispose.
    CTStageText* platformStageText() const { return m_platform.get(); }
    StageTextImplObject* implObject() const { return m_impl.value(); }
    // The stage's view changed how it shows: a full-screen view without
    // keyboard interaction stops the control's editing.
    void onDisplayStateChange();
    // The view port as the native control's integer rectangle; {0, 0, 0, 0}
    // while unset.
    SRECT viewPortRect() const;

    // ---- StageTextCallback ----
    void onFocusChange(bool gained) override;
    void onChange() override;
    bool onSoftKeyboardActivating() override;
    // "softKeyboardActivate" with the keyboard's rectangle (view pixels).
    void onSoftKeyboardActivate(const SRECT& rect) override;
    void onSoftKeyboardDeactivate(Nerith::String* triggerType) override;
    bool onKeyEvent(ZarvoKey& key, bool down) override;
    void onComplete() override;

    // ---- Natives ----
    void init(Nerith::ScriptInstance* initOptions);
    bool get_editable();
    // Also whether the sprite asks for the keyboard.
    void set_editable(bool value);
    Nerith::String* get_text();
    void set_text(Nerith::String* value);
    Nerith::String* get_fontFamily();
    void set_fontFamily(Nerith::String* value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    uint32_t get_color();
    // The control's colour is opaque.
    void set_color(uint32_t value);
    Nerith::String* get_fontWeight();
    // ArgumentError 2008 for anything but "bold" and "normal".
    void set_fontWeight(Nerith::String* value);
    Nerith::String* get_fontPosture();
    void set_fontPosture(Nerith::String* value);
    bool get_displayAsPassword();
    void set_displayAsPassword(bool value);
    int32_t get_maxChars();
    void set_maxChars(int32_t value);
    bool get_multiline() { return m_multiline; }
    Nerith::String* get_restrict();
    void set_restrict(Nerith::String* value);
    Nerith::String* get_returnKeyLabel();
    void set_returnKeyLabel(Nerith::String* value);
    Nerith::String* get_textAlign();
    void set_textAlign(Nerith::String* value);
    Nerith::String* get_softKeyboardType();
    void set_softKeyboardType(Nerith::String* value);
    Nerith::String* get_autoCapitalize();
    void set_autoCapitalize(Nerith::String* value);
    bool get_autoCorrect();
    void set_autoCorrect(bool value);
    Nerith::String* get_locale();
    void set_locale(Nerith::String* value);
    bool get_visible();
    void set_visible(bool value);
    int32_t get_selectionAnchorIndex();
    int32_t get_selectionActiveIndex();
    // Null after dispose.
    Nerith::ScriptInstance* get_stage();
    void set_stage(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* get_viewPort();
    // TypeError 2007 for null; ArgumentError 2004 for an edge that is not
    // finite or not in order, 2006 for one outside -8192..8191.
    void set_viewPort(Nerith::ScriptInstance* rect);
    void selectRange(int32_t anchorIndex, int32_t activeIndex);
    // Nothing without a stage or while not editable.
    void assignFocus();
    // ArgumentError 2004 unless the bitmap is the view port's size.
    void drawViewPortToBitmapData(Nerith::ScriptInstance* bitmap);
    // Error 3694 the second time.
    void dispose();

private:
    // Error 3694 after dispose.
    CTStageText& checkNotDisposed();
    // The impl's stage, or null.
    StageObject* implStage();
    // Takes the impl off `stage` (its full-screen listeners and the
    // control go with it).
    void detachFrom(StageObject* stage);
    void callImplMethod(const char* name);

    TXgc::RCMember<StageTextImplObject> m_impl;
    std::unique_ptr<CTStageText> m_platform;
    double m_left = kUnsetEdge;
    double m_top = kUnsetEdge;
    double m_right = kUnsetEdge;
    double m_bottom = kUnsetEdge;
    bool m_multiline = false;
};

}  // namespace PlayerScript

// CTStageText: the platform side of a StageText. It keeps what the script
// reads back (the style record, the font size, the restrict text, the last
// view port), turns the script's settings into the native control's (the
// font built from family, weight, posture, size and the stage's scale; the
// keyboard and alignment codes mapped to the control's), maps the view port
// from stage pixels to points of the stage view, and carries the control's
// notifications back into the player, inside its entry guard, as calls of
// the StageText's callback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/geometry/Rect.h"
#include "extensions/stagetext/CTStageTextCntlr.h"
#include "extensions/stagetext/StageTextStyle.h"
#include "extensions/stagetext/TextControlImage.h"
#include "platform/ios/player/CTNativeControls.h"

class BitmapDataImpl;
class StageTextCallback;

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {
class PlayerAvmCore;
class PlayerToplevel;
class StageObject;
}  // namespace PlayerScript

class CTStageText final : public CTNativeControl {
public:
    // The compatibility bits of the making code that this side reads.
    static constexpr uint32_t kCompatVisibleAtStart = 1u << 20;
    static constexpr uint32_t kCompatLimitEveryEdit = 1u << 23;
    static constexpr uint32_t kCompatClearKeyboardRectOnRemove = 1u << 25;
    static constexpr uint32_t kCompatSingleLineSelectAll = 1u << 27;
    static constexpr uint32_t kCompatAlwaysReportKeyboardHide = 1u << 31;

    // `compatibility` is the player compatibility word of the code that
    // makes the StageText.
    CTStageText(StageTextCallback* callback, PlayerScript::PlayerAvmCore* core,
                PlayerScript::PlayerToplevel* toplevel, bool multiline, uint32_t compatibility);
    ~CTStageText();
    CTStageText(const CTStageText&) = delete;
    CTStageText& operator=(const CTStageText&) = delete;

    CTStageTextCntlr& controller() { return m_controller; }
    const StageTextStyle& style() const { return m_style; }
    uint32_t compatibility() const { return m_compatibility; }
    PlayerScript::PlayerAvmCore* core() const { return m_core; }
    // The StageText's object forgets this side (dispose).
    void clearCallback() { m_callback = nullptr; }

    // ---- What script sets and reads ----
    void setDisableInteraction(bool disable) { m_controller.setDisableInteraction(disable); }
    // Draws the control into the bitmap at stage resolution; false (the
    // bitmap keeping its pixels) when the bitmap has no pixels.
    bool drawViewPortToBitmapData(BitmapDataImpl& bitmap);
    void setBorder(bool on);
    bool border() const { return m_style.has(StageTextStyle::kBorder); }
    void setBorderColor(uint32_t argb);
    uint32_t borderColor() const { return m_style.borderColor; }
    void setBackground(bool on);
    bool background() const { return m_style.has(StageTextStyle::kBackground); }
    void setBackgroundColor(uint32_t argb);
    uint32_t backgroundColor() const { return m_style.backgroundColor; }
    void setText(Nerith::String* text);
    Nerith::String* text();
    void setFontFamily(Nerith::String* family);
    Nerith::String* fontFamily() const { return m_style.fontFamily; }
    void setFontSize(int32_t size);
    int32_t fontSize() const { return m_fontSize; }
    void setColor(uint32_t argb);
    uint32_t color() const { return m_style.color; }
    void setBold(bool bold);
    bool bold() const { return m_style.has(StageTextStyle::kBold); }
    void setItalic(bool italic);
    bool italic() const { return m_style.has(StageTextStyle::kItalic); }
    void setDisplayAsPassword(bool on) { m_controller.textView().setSecureTextEntry(on); }
    bool displayAsPassword() { return m_controller.textView().secureTextEntry(); }
    void setMaxChars(int32_t maxChars) { m_style.maxChars = maxChars; }
    int32_t maxChars() const { return m_style.maxChars; }
    // Null clears it (and reads back null); the empty text allows nothing.
    void setRestrict(Nerith::String* restrict);
    Nerith::String* restrict();
    void setReturnKeyLabel(int32_t code);
    int32_t returnKeyLabel() const { return m_style.returnKeyLabel; }
    void setTextAlign(int32_t code);
    int32_t textAlign() const { return m_style.textAlign; }
    void setSoftKeyboardType(int32_t code);
    int32_t softKeyboardType() const { return m_style.softKeyboardType; }
    void setAutoCapitalize(int32_t code);
    int32_t autoCapitalize() const { return m_style.autoCapitalize; }
    void setLocale(Nerith::String* locale) { m_style.setLocale(locale); }
    Nerith::String* locale() const { return m_style.locale; }
    bool editable() { return m_controller.editable(); }
    void setEditable(bool editable) { m_controller.setEditable(editable); }
    bool autoCorrect() const { return m_style.has(StageTextStyle::kAutoCorrect); }
    void setAutoCorrect(bool on);
    bool visible() const { return m_style.has(StageTextStyle::kVisible); }
    void setVisible(bool visible);

    // ---- The stage ----
    void setStage(PlayerScript::StageObject* stage);
    // The control is the platform's, not the content's: the StageText's
    // sprite is left out of the stage's children as script sees them.
    bool isHiddenFromStageChildren() const { return true; }
    void removeFromStage(PlayerScript::StageObject* stage);
    // Stores the view port (stage pixels) and, on a stage, moves the
    // control there; "complete" follows.
    void updateViewPort(PlayerScript::StageObject* stage, const SRECT& rect);
    // Clips the control to a rectangle of view pixels, or no more.
    void clipToRect(const SRECT& pixels);
    void removeClip() { m_controller.removeClip(); }

    // ---- Editing ----
    void beginEditing() { m_controller.beginEditing(); }
    void endEditing() { m_controller.endEditing(); }
    void selectRange(int32_t anchor, int32_t active) { m_controller.setSelectionFrom(anchor, active); }
    int32_t selectionAnchorIndex() { return m_controller.selectionStartIndex(); }
    int32_t selectionActiveIndex() { return m_controller.selectionEndIndex(); }

    // ---- The controller's notifications (each enters the player) ----
    void notifyFocusChange(bool gained);
    void notifyChange();
    // True when script prevented the keyboard (and so the editing).
    bool notifySoftKeyboardActivating();
    // The keyboard is up over `rect` (pixels of the stage view).
    void notifySoftKeyboardActivate(const SRECT& rect);
    // The keyboard went down, sent by Return ("userTriggered") or not.
    void notifySoftKeyboardDeactivate(bool userTriggered);
    // Return down, then up; true when either was prevented.
    bool notifyReturn();

    // ---- Over the stage in a window ----
    bool shownFrame(CTViewRect& frame, CTViewRect& visible) const override;
    // A field learns of touches only through its taps.
    void touchLanded(bool, float, float) override {}
    // A tap: editing begins when the control lets it.
    void touched() override { m_controller.textView().tap(); }
    // With a caret while editing.
    void drawOver(uint32_t* pixels, int32_t width, int32_t height, double pixelsPerPoint) override;

private:
    // Runs `work` inside the player's entry guard; false when the entry is
    // refused (the player closing, the heap aborting) or no callback is set.
    template <class Work>
    bool enterPlayer(Work&& work);
    void applyFont();

    StageTextCallback* m_callback;
    PlayerScript::PlayerAvmCore* const m_core;
    PlayerScript::PlayerToplevel* const m_toplevel;
    const uint32_t m_compatibility;
    StageTextStyle m_style;
    CTStageTextCntlr m_controller;
    std::string m_restrict;
    bool m_hasRestrict = false;
    SRECT m_viewPortRect = SRECT::empty();
    int32_t m_fontSize = 0;
    double m_stageScale = 1.0;
    // The glyph images of the control's drawings into bitmaps.
    TextControlImageCache m_imageCache;
    // And of its drawings over the window's frames, at their scale.
    TextControlImageCache m_windowImageCache;
};

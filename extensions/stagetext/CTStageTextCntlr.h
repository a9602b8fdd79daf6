// CTStageTextCntlr: the controller of a StageText's native control. It makes
// the control (a single-line field or a multi-line view) on first use, is
// its delegate, decides whether editing may begin and whether each edit is
// accepted (the length limit and the restrict map), turns Return in a
// single-line field into key events, and places the control in the stage
// view. It observes the soft keyboard's notices: the first responder
// reports the keyboard's rectangle when it shows, and a control that was
// editing when the keyboard began to hide reports the hide. Every outcome
// the user causes goes back through its CTStageText. While the keyboard is
// up the stage view is panned so that the control shows above it, unless
// the application asks for no panning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extensions/stagetext/RestrictMap.h"
#include "platform/ioskit/SoftKeyboard.h"
#include "platform/ioskit/TextControl.h"

namespace ioskit {
class PropertyListValue;
}  // namespace ioskit

class CTStageText;
class CTStageView;

namespace coreplayer {
class View;
}  // namespace coreplayer

class CTStageTextCntlr final : public ioskit::TextControlDelegate {
public:
    CTStageTextCntlr(CTStageText* stageText, bool multiline);
    ~CTStageTextCntlr() override;
    // Forgets the CTStageText and stops observing the keyboard: called
    // before the CTStageText goes, so that no notice reaches it after.
    void detach();

    // The control, made on first use.
    ioskit::TextControl& textView();

    // ---- Forwarders to the control ----
    void beginEditing() { textView().becomeFirstResponder(); }
    void endEditing() { textView().resignFirstResponder(); }
    // A single-line control shows tabs as spaces.
    void setText(std::u16string text);
    std::u16string text() { return textView().text(); }
    void setAutoCorrect(bool on) { textView().setAutocorrectionType(on ? 2 : 1); }
    void setVisible(bool visible) { textView().setHidden(!visible); }
    // A one-point border in the border colour, or none.
    void setBorder(bool on) { textView().setBorderWidth(on ? 1.0 : 0.0); }

    // ---- State ----
    // False while the control is in a stage view whose interaction is off.
    bool editable();
    void setEditable(bool editable);
    void setDisableInteraction(bool disable);
    // The map is kept; the previous one goes.
    void setRestrictMap(std::unique_ptr<RestrictMap> map) { m_restrictMap = std::move(map); }
    // Shows the control in `view` (the stage's view), or takes it out for
    // null.
    void setStage(coreplayer::View* view);
    bool willDispatchSoftKeyboardDeactivateEvent() const { return m_dispatchSoftKeyboardDeactivateEvent; }

    // ---- Geometry, in stage-view points ----
    void updateViewPort(const ioskit::TextControl::Frame& frame) { textView().setFrame(convertRectFromGlobal(frame)); }
    // Shows the control only inside the rectangle: a clipping view made on
    // first use takes the control in, which keeps its place on the stage.
    void clipToRect(const ioskit::TextControl::Frame& rect);
    // The control goes back into the stage view, at the same place.
    void removeClip();
    bool isClipped() const { return m_clippingView != nullptr; }
    // While the control is in a stage view and not hidden: its frame in the
    // stage view's points and the part of it its clip leaves visible.
    bool shownFrame(ioskit::TextControl::Frame& frame, ioskit::TextControl::Frame& visible) const;
    const ioskit::TextControl::Frame* clipRect() const {
        return m_clippingView != nullptr ? &m_clippingView->frame : nullptr;
    }
    // Between the stage view's points and the clipping view's (the same
    // without one).
    ioskit::TextControl::Frame convertRectFromGlobal(ioskit::TextControl::Frame rect) const;
    ioskit::TextControl::Frame convertRectToGlobal(ioskit::TextControl::Frame rect) const;

    // ---- Selection ----
    // -1 for a single-line control.
    int32_t selectionStartIndex();
    int32_t selectionEndIndex();
    // A single-line control only selects all of a non-empty text, and only
    // where the content's level allows it.
    void setSelectionFrom(int32_t from, int32_t to);

    // ---- The control's delegate ----
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(size_t start, size_t length, const std::u16string& replacement) override;
    void didChangeText() override;
    bool shouldReturn() override;

    // ---- The soft keyboard's notices ----
    void keyboardDidShow(const ioskit::PropertyListValue* userInfo);
    void keyboardWillHide();
    void keyboardDidHide();

private:
    // The platform's view of the stage the control is shown in, or null.
    CTStageView* stageView() const;
    // Asks the stage view's controller to bring the control into the part
    // of the view the keyboard leaves (keyboard frame in points).
    void panStageForVisibility(const ioskit::KeyboardFrame& keyboard);

    // The view that clips the control: its frame in the stage view, and
    // the view it is shown in.
    struct ClippingView {
        ioskit::TextControl::Frame frame;
        const void* superview = nullptr;
    };

    CTStageText* m_stageText;
    std::unique_ptr<ClippingView> m_clippingView;
    std::unique_ptr<ioskit::TextControl> m_textView;
    coreplayer::View* m_stageView = nullptr;
    const bool m_multiline;
    bool m_editable = true;
    // Whether the next keyboard hide is reported.
    bool m_dispatchSoftKeyboardDeactivateEvent = true;
    // 1 when Return sent the keyboard down ("userTriggered").
    int32_t m_softKeyboardDeactivateTriggerType = 0;
    std::vector<uint64_t> m_keyboardObservers;
    bool m_disableInteraction = false;
    // Off when the application descriptor's soft-keyboard behaviour is
    // "none".
    const bool m_softKeyboardPanningEnabled;
    // The keyboard went down while the view turned: it rises again.
    bool m_softKeyboardOrientationChanging = false;
    std::unique_ptr<RestrictMap> m_restrictMap;
};

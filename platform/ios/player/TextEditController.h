// TextEditController: classic input text fields edited through a native
// control. One per stage view's client: when the focused input field asks
// for the soft keyboard it lays a hidden native control (a single-line
// field or a multi-line view, each made on first use) exactly over the
// field, copies the field's text, font, colour, alignment and selection
// into it and shows it with the keyboard; every native edit is copied back
// into the field (which raises "change"), Return ends the editing as a key
// press, and the stage view pans so that the field stays above the
// keyboard. It is also the text-input controller the field reports its
// caret and bounds to, so the field and its editor know one object.
//
// The field's edits obey the field's own rules in the control's questions
// (maxChars, restrict). Every path that touches the player goes through the
// player's entry guard. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ioskit/TextControl.h"
#include "platform/ioskit/TextInputController.h"

class CTPlayer;
class CTStageView;
class RichEdit;

namespace TXgc {
class GCRoot;
class GCWeakRef;
}  // namespace TXgc

namespace ioskit {
class PropertyListValue;
}  // namespace ioskit

class TextEditController final : public ioskit::TextInputController, private ioskit::TextControlDelegate {
public:
    // The stage view is the player's, asked for each time (it may come and
    // go while the controller lives).
    explicit TextEditController(CTPlayer* player);
    ~TextEditController() override;
    TextEditController(const TextEditController&) = delete;
    TextEditController& operator=(const TextEditController&) = delete;

    // ---- What the view client asks ----
    // Shows the native editor over the focused input field with the
    // keyboard (true), or ends the editing (false). False only when the
    // view is full screen without keyboard interaction.
    bool showSoftKeyboard(bool show);
    bool isKeyboardActive() const { return m_isKeyboardActive; }
    // The edited field moved on the stage: the editor follows.
    void onEditTextGlobalBoundsChanged(RichEdit* field);
    bool editTextNeedsNewGlobalBounds(const RichEdit* field) const;
    // The field's selection changed (`fromEditor`: the editor caused it).
    void onEditTextSelectionChanged(bool fromEditor);
    // Pans the stage view so that the edited field shows above the
    // keyboard, or back when nothing is edited.
    void scrollEditTextIntoView();
    // Whether a point's y (stage-view points) lies on the keyboard.
    bool isTouchPointInsideSoftKeyboardViewArea(double y) const;

    // ---- The editing session, as tests see it ----
    // The editor in use for the field being edited (else the single-line
    // one), made on first use.
    ioskit::TextControl& editor(bool multiline);
    // The field being edited, or null.
    RichEdit* editedField() const;
    const std::string& textFontName() const { return m_textFontName; }
    double textFontSize() const { return m_textFontSize; }
    // The full-screen factor that scales the editor and its font, and
    // whether it applies: below 1 the factor itself, else its integer part.
    double fullScreenScale(bool* applies) const;

private:
    CTStageView* stageView() const;
    // The control that edits the current field (null before the first).
    ioskit::TextControl* activeEditor() const;
    // Runs `work` inside the player's entry guard with the script core
    // entered; false when the entry was refused or the work said so.
    template <class Work>
    bool enterPlayer(Work&& work);

    // ---- Field geometry and formats ----
    // Bounds over content size of the stage view, per axis.
    void scaleFactor(double* sx, double* sy) const;
    // The field's frame in stage-view points.
    ioskit::TextControl::Frame editFieldFrame(RichEdit& field) const;
    void applyFieldStyle(RichEdit& field, ioskit::TextControl& editor);
    void setNativeEditorFrame(const ioskit::TextControl::Frame& frame, RichEdit& field);
    // 2 × the product of the scales of the field and its parents, short of
    // the root.
    void gutterPoint(RichEdit& field, double* gx, double* gy) const;
    uint32_t compatibilityWord(RichEdit& field, uint16_t* extraWord = nullptr) const;

    // ---- Copying back ----
    bool setTextAndDispatchEvents();
    void startEditingSession(bool multiline);
    void endEditingSession();

    // ---- The soft keyboard's notices ----
    void keyboardDidShow(const ioskit::PropertyListValue* userInfo);
    void keyboardWillHide();
    void keyboardDidHide();
    // The field's script object raises the keyboard event (activating
    // answers whether it was prevented); the stage's softKeyboardRect
    // follows.
    bool raiseKeyboardEvent(int32_t kind, bool userTriggered, const int32_t* rect);

    // ---- The controls' delegate ----
    bool shouldBeginEditing() override { return true; }
    void didBeginEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(size_t start, size_t length, const std::u16string& replacement) override;
    void didChangeText() override;
    bool shouldReturn() override;

    CTPlayer* m_player;
    std::unique_ptr<ioskit::TextControl> m_textInputField;
    std::unique_ptr<ioskit::TextControl> m_textInputView;
    bool m_isKeyboardActive = false;
    bool m_controllerShouldPan = false;
    bool m_suppressSelectionChange = false;
    double m_textInputViewLeftMargin = 0;
    double m_textInputViewTopMargin = 0;
    const bool m_softKeyboardPanningEnabled;
    bool m_softKeyboardHidingPanningEnabled = false;
    double m_cachedKeyboardHeight = 0;
    double m_cachedKeyboardWidth = 0;
    int32_t m_editFieldMaxChars = 0;
    ioskit::TextControl::Frame m_cachedEditFieldBounds;
    // The editor's last selection; start -1 while unknown.
    int64_t m_selectionStart = -1;
    int64_t m_selectionLength = 0;
    RichEdit* m_focusedRichEdit = nullptr;
    bool m_focusedMultiline = false;
    bool m_editSessionEnded = true;
    std::string m_textFontName;
    double m_textFontSize = 17;
    // The field being edited, weakly; the root keeps the reference object
    // itself alive.
    TXgc::GCWeakRef* m_editFieldObject = nullptr;
    std::unique_ptr<TXgc::GCRoot> m_editFieldRoot;
    // The field whose script object heard the keyboard rise: it hears the
    // hide even when the focus left it meanwhile.
    TXgc::GCWeakRef* m_keyboardOwner = nullptr;
    std::unique_ptr<TXgc::GCRoot> m_keyboardOwnerRoot;
    bool m_keyboardHideOnOrientationChange = false;
    // 1 when Return ended the editing session.
    int32_t m_triggerType = 0;
    std::vector<uint64_t> m_keyboardObservers;
};

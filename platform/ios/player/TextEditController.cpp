#include "platform/ios/player/TextEditController.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "display/geometry/Matrix.h"
#include "memory/GCBase.h"
#include "memory/GCRoot.h"
#include "memory/GCWeakRef.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/CTPlayerConfiguration.h"
#include "platform/ios/app/CTUtilities.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTStageViewController.h"
#include "platform/ios/player/CTViewInput.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/FontFamilies.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/SoftKeyboard.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerAvmCoreEntryScope.h"
#include "player/script/PlayerCompatibilityFlags.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/InputEventDispatch.h"
#include "player/util/ZarvoKey.h"
#include "player/view/View.h"
#include "text/field/EChar.h"
#include "text/field/ELine.h"
#include "text/field/EParaFormat.h"
#include "text/field/RichEdit.h"
#include "text/field/device/DeviceFontNames.h"
#include "text/field/device/ECharFormat.h"

namespace {

// The multi-line editor's inset of its text from its frame, and the
// narrowest single-line editor that shows a clear button (points).
constexpr double kTextViewLeftInset = 6;
constexpr double kTextViewLeftInsetRetina = 7;
constexpr double kTextViewTopInset = 7;
constexpr double kTextViewTopInsetRetina = 8.5;
constexpr double kClearButtonMinWidth = 80;
constexpr int32_t kClearButtonNever = 0;
constexpr int32_t kClearButtonAlways = 3;
// Compatibility: a single-line field whose whole text is selected shows
// it selected (level 6); every keyboard hide is reported (level 7, in the
// 16-bit word).
constexpr uint32_t kCompatSingleLineSelectAll = 1u << 27;
constexpr uint16_t kCompatAlwaysReportKeyboardHide = 1u << 4;

enum KeyboardEventKind : int32_t { kActivating, kActivate, kDeactivate };

ioskit::TextControl::Color colorOf(uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

// The field's text as the editor shows it: line breaks as line feeds.
// Read line by line: finding each character's line would cost the number
// of lines per character.
std::u16string fieldText(RichEdit& field) {
    std::u16string text;
    text.reserve(size_t(std::max(field.textLength(), 0)));
    for (int32_t i = 0; i < field.lineCount(); i++) {
        const ELine& line = field.line(i);
        for (int32_t k = 0; k < line.length(); k++) {
            const uint16_t code = line.at(k).code;
            text.push_back(code == kCarriageReturn ? u'\n' : char16_t(code));
        }
    }
    text.resize(size_t(std::max(field.textLength(), 0)), u'\0');
    return text;
}

}  // namespace

TextEditController::TextEditController(CTPlayer* player)
    : m_player(player),
      m_softKeyboardPanningEnabled(CTAppDescriptor::activeDescriptor().softKeyboardBehavior() != "none") {
    ioskit::NotificationCenter& center = ioskit::NotificationCenter::defaultCenter();
    m_keyboardObservers = {
        center.addObserver(
            ioskit::SoftKeyboard::kDidShowNotification,
            [this](const void*, const ioskit::PropertyListValue* info) { keyboardDidShow(info); }),
        center.addObserver(ioskit::SoftKeyboard::kWillHideNotification,
                           [this](const void*) { keyboardWillHide(); }),
        center.addObserver(ioskit::SoftKeyboard::kDidHideNotification,
                           [this](const void*) { keyboardDidHide(); }),
        // Resigning active ends the editing: nothing is copied back after.
        center.addObserver(ioskit::kWillResignActiveNotification,
                           [this](const void*) {
                               if (ioskit::TextControl* control = activeEditor())
                                   control->resignFirstResponder();
                           }),
    };
}

TextEditController::~TextEditController() {
    for (uint64_t token : m_keyboardObservers)
        ioskit::NotificationCenter::defaultCenter().removeObserver(token);
    for (ioskit::TextControl* editor : {m_textInputField.get(), m_textInputView.get()}) {
        if (editor != nullptr)
            editor->setDelegate(nullptr);
    }
}

CTStageView* TextEditController::stageView() const {
    return m_player != nullptr ? m_player->getStageView() : nullptr;
}

ioskit::TextControl& TextEditController::editor(bool multiline) {
    std::unique_ptr<ioskit::TextControl>& slot = multiline ? m_textInputView : m_textInputField;
    if (slot == nullptr) {
        slot = std::make_unique<ioskit::TextControl>(multiline ? ioskit::TextControl::Kind::kMultiLine
                                                               : ioskit::TextControl::Kind::kSingleLine);
        ioskit::TextControl& control = *slot;
        control.setHidden(true);
        control.setBackgroundColor({0, 0, 0, 0});
        control.setDelegate(this);
        control.setKeyboardType(0);
        control.setAutocapitalizationType(0);
        control.setTextColor({0, 0, 0, 1});
        control.setFont(ioskit::kSystemFontFamily, 17);
        if (multiline) {
            control.setAutocorrectionType(2);
            control.setReturnKeyType(0);
            control.setScrollEnabled(false);
        } else {
            control.setClearButtonMode(kClearButtonAlways);
            control.setReturnKeyType(9);
        }
        control.setSuperview(stageView());
    }
    return *slot;
}

ioskit::TextControl* TextEditController::activeEditor() const {
    return (m_focusedMultiline ? m_textInputView : m_textInputField).get();
}

RichEdit* TextEditController::editedField() const {
    return m_editFieldObject != nullptr ? m_editFieldObject->getAs<RichEdit>() : nullptr;
}

template <class Work>
bool TextEditController::enterPlayer(Work&& work) {
    if (m_player == nullptr)
        return false;
    bool result = false;
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
        if (core == nullptr) {
            result = work();
            return;
        }
        PlayerScript::PlayerAvmCoreEntryScope scope(core);
        result = work();
    });
    return result;
}

// ---- Showing and hiding ----

bool TextEditController::showSoftKeyboard(bool show) {
    DisplayList* list = m_player != nullptr ? m_player->displayList() : nullptr;
    coreplayer::View* view = list != nullptr ? list->view() : nullptr;
    if (view != nullptr && view->isFullScreen() && !view->isFullScreenInteractive())
        return false;
    SObject* focus = list != nullptr ? list->textFocus() : nullptr;
    RichEdit* field =
        focus != nullptr && DisplayList::isInputText(focus) ? RichEdit::forNode(focus) : nullptr;
    if (show == m_isKeyboardActive && field == m_focusedRichEdit)
        return true;
    ioskit::TextControl* shown = activeEditor();
    if (shown != nullptr && !shown->hidden()) {
        m_editSessionEnded = true;
        shown->resignFirstResponder();
    }
    m_focusedRichEdit = field;
    m_editFieldObject = nullptr;
    m_editFieldRoot.reset();
    if (!show || field == nullptr || raiseKeyboardEvent(kActivating, false, nullptr)) {
        m_focusedRichEdit = nullptr;
        return true;
    }
    // The activating listeners may have taken the field away.
    if (list->textFocus() != focus || RichEdit::forNode(focus) != field) {
        m_focusedRichEdit = nullptr;
        return true;
    }
    m_softKeyboardHidingPanningEnabled = false;
    m_suppressSelectionChange = false;
    m_keyboardHideOnOrientationChange = false;
    m_triggerType = 0;
    m_editFieldRoot = std::make_unique<TXgc::GCRoot>(TXgc::GCBase::gcOf(field), &m_editFieldObject,
                                                     sizeof m_editFieldObject);
    m_editFieldObject = TXgc::GCBase::of(field)->getWeakRef(field);

    m_focusedMultiline = field->isMultiline();
    ioskit::TextControl& control = editor(m_focusedMultiline);
    m_editFieldMaxChars = field->maxChars();
    applyFieldStyle(*field, control);
    control.setText(fieldText(*field));
    control.setSecureTextEntry(field->isPassword());
    const int32_t start = std::min(field->selectionStart(), field->selectionEnd());
    const int32_t end = std::max(field->selectionStart(), field->selectionEnd());
    setNativeEditorFrame(editFieldFrame(*field), *field);
    if (m_focusedMultiline) {
        double sx = 1, sy = 1;
        scaleFactor(&sx, &sy);
        const double lineHeight =
            field->lineCount() > 0 ? field->lineMetrics(0).height() / 20.0 * sy / CTUtilities::scale() : 0;
        control.setContentOffset(
            {m_textInputViewLeftMargin, m_textInputViewTopMargin + lineHeight * field->scrollV()});
        control.select(size_t(start), size_t(end));
        control.becomeFirstResponder();
    } else {
        control.becomeFirstResponder();
        const int32_t length = field->textLength();
        if ((compatibilityWord(*field) & kCompatSingleLineSelectAll) != 0 && length > 0 && start == 0 &&
            end == length)
            control.selectAll();
    }
    m_softKeyboardHidingPanningEnabled = true;
    return true;
}

void TextEditController::applyFieldStyle(RichEdit& field, ioskit::TextControl& control) {
    // The format of the first character, else the one new text takes.
    EChar first{0, 0, 0};
    const ECharFormat* format = field.charAt(0, &first) ? field.getCharFormat(first.format) : nullptr;
    if (format == nullptr)
        format = &field.currentFormat();
    bool fullScreen = false;
    const double factor = fullScreenScale(&fullScreen);
    // The format's height is negated twips of stage pixels.
    const double pixels = std::abs(format->height) / 20.0;
    const double size = fullScreen ? pixels * factor : pixels / CTUtilities::scale();
    double sx = 1, sy = 1;
    scaleFactor(&sx, &sy);
    const char* name = format->font().nameForVersion(field.swfVersion());
    std::string family = mapDeviceFontName(name != nullptr && *name != 0 ? name : "_sans");
    const bool bold = (format->flags & ECharFormat::kBold) != 0;
    const bool italic = (format->flags & ECharFormat::kItalic) != 0;
    // A family the system lacks shows in the system font.
    if (ioskit::fontNamesForFamilyName(family).empty())
        family = ioskit::kSystemFontFamily;
    m_textFontName = ioskit::faceForStyle(family, bold, italic);
    m_textFontSize = std::floor(size * sy + 0.5);
    control.setFont(m_textFontName, m_textFontSize);
    control.setTextColor(colorOf(format->color));
    // Centre 2 → 1, right 1 → 2, the rest left.
    const int32_t alignment = field.currentParaFormat().alignment;
    control.setTextAlignment(alignment == EParaFormat::kCenter  ? 1
                             : alignment == EParaFormat::kRight ? 2
                                                                : 0);
}

// ---- Geometry ----

void TextEditController::scaleFactor(double* sx, double* sy) const {
    CTStageView* view = stageView();
    *sx = view != nullptr ? view->scaleFactorX() : 1;
    *sy = view != nullptr ? view->scaleFactorY() : 1;
}

double TextEditController::fullScreenScale(bool* applies) const {
    *applies = false;
    CTStageView* view = stageView();
    if (view == nullptr || !view->isFullScreen() ||
        m_player->engineType() == CTPlayerConfiguration::kEngineGpu)
        return 1.0;
    const SRECT& source = m_player->stageRect();
    if (source.xmin == CorePlayer::kNoRootBound || source.xmax <= source.xmin || source.ymax <= source.ymin)
        return 1.0;
    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    const double factor = std::min(double(device.screenWidth) / (source.xmax - source.xmin),
                                   double(device.screenHeight) / (source.ymax - source.ymin));
    *applies = true;
    // A source larger than the screen shrinks by the factor itself: its
    // integer part would be 0 and hide the editor.
    return factor < 1 ? factor : std::floor(factor);
}

ioskit::TextControl::Frame TextEditController::editFieldFrame(RichEdit& field) const {
    SObject* node = field.displayObject();
    if (node == nullptr)
        return {};
    // Stage twips, then screen points.
    MATRIX global;
    node->getGlobalMatrix(global);
    SRECT twips;
    global.transformRect(field.bounds(), twips);
    bool fullScreen = false;
    const double factor = fullScreenScale(&fullScreen);
    const double scale = fullScreen ? factor : 1.0 / CTUtilities::scale();
    const auto scaled = [&](int32_t edge) { return int32_t(std::trunc(edge * scale)); };
    const SRECT rect{scaled(twips.xmin), scaled(twips.xmax), scaled(twips.ymin), scaled(twips.ymax)};
    if (field.swfVersion() < 8) {
        return {rect.xmin / 20.0, rect.ymin / 20.0, (rect.xmax - rect.xmin) / 20.0,
                (rect.ymax - rect.ymin) / 20.0};
    }
    double sx = 1, sy = 1;
    scaleFactor(&sx, &sy);
    const double x = sx * (rect.xmin / 20);
    const double y = sy * (rect.ymin / 20);
    return {x, y, sx * (rect.xmax / 20) - x, sy * (rect.ymax / 20) - y};
}

void TextEditController::gutterPoint(RichEdit& field, double* gx, double* gy) const {
    *gx = *gy = 2;
    SObject* node = field.displayObject();
    DisplayList* list = node != nullptr ? node->getDisplayList() : nullptr;
    if (list == nullptr || node == list->root())
        return;
    for (; node != nullptr && node != list->root(); node = node->parent()) {
        const MATRIX& m = node->matrix();
        *gx *= std::hypot(m.getA(), m.getB());
        *gy *= std::hypot(m.getC(), m.getD());
    }
}

void TextEditController::setNativeEditorFrame(const ioskit::TextControl::Frame& frame, RichEdit& field) {
    m_cachedEditFieldBounds = frame;
    const double s = CTUtilities::scale();
    const bool retina = s > 1;
    double sx = 1, sy = 1;
    scaleFactor(&sx, &sy);
    const double m = field.scrollH() / 20.0 * sx / s;
    const int32_t alignment = field.currentParaFormat().alignment;
    const double f = alignment == EParaFormat::kCenter  ? (retina ? -3.0 : 4.0)
                     : alignment == EParaFormat::kRight ? (retina ? -4.5 : 8.0)
                                                        : 0.0;
    double gx = 2, gy = 2;
    gutterPoint(field, &gx, &gy);
    const double l = (2 - gx) / s;
    const double t = (2 - gy) / s;
    if (field.isMultiline()) {
        ioskit::TextControl& view = editor(true);
        view.setFrame(frame);
        m_textInputViewLeftMargin = l + f + (retina ? kTextViewLeftInsetRetina : kTextViewLeftInset) - m;
        m_textInputViewTopMargin = t + (retina ? kTextViewTopInsetRetina : kTextViewTopInset);
        view.setContentInset({-m_textInputViewTopMargin, -m_textInputViewLeftMargin, 0, 0});
    } else {
        ioskit::TextControl& text = editor(false);
        const double left = l - (retina ? 1 : 2) - m;
        const double top = retina ? t + 0.2 : t - 1;
        const double width = frame.width + left;
        text.setFrame({frame.x - left, frame.y - top, width, frame.height + top});
        text.setClearButtonMode(width < kClearButtonMinWidth ? kClearButtonNever : kClearButtonAlways);
    }
    if (m_softKeyboardPanningEnabled)
        scrollEditTextIntoView();
}

void TextEditController::onEditTextGlobalBoundsChanged(RichEdit* field) {
    if (field == nullptr || field != editedField())
        return;
    setNativeEditorFrame(editFieldFrame(*field), *field);
}

bool TextEditController::editTextNeedsNewGlobalBounds(const RichEdit* field) const {
    return field != nullptr && field == editedField();
}

bool TextEditController::isTouchPointInsideSoftKeyboardViewArea(double y) const {
    CTStageView* view = stageView();
    return m_isKeyboardActive && view != nullptr && y >= view->bounds().height - m_cachedKeyboardHeight;
}

void TextEditController::scrollEditTextIntoView() {
    CTStageView* view = stageView();
    if (view == nullptr || view->viewController() == nullptr)
        return;
    CTViewRect visible = view->bounds();
    CTViewRect target = visible;
    if (!m_editSessionEnded && m_isKeyboardActive && m_focusedRichEdit != nullptr) {
        visible.height -= float(m_cachedKeyboardHeight);
        const ioskit::TextControl::Frame& field = m_cachedEditFieldBounds;
        target = {float(field.x), float(field.y), float(field.width),
                  std::min(float(field.height), visible.height)};
    }
    view->viewController()->scrollRectIntoView(target, visible);
}

uint32_t TextEditController::compatibilityWord(RichEdit& field, uint16_t* extraWord) const {
    const PlayerScript::PlayerCompatibilityFlags flags =
        PlayerScript::PlayerCompatibilityFlags::forLevel(field.swfVersion());
    if (extraWord != nullptr)
        *extraWord = flags.extraWord;
    return flags.word;
}

// ---- Selection ----

void TextEditController::onEditTextSelectionChanged(bool fromEditor) {
    RichEdit* field = editedField();
    ioskit::TextControl* control = activeEditor();
    if (m_editSessionEnded || field == nullptr || field != m_focusedRichEdit || control == nullptr)
        return;
    const int32_t length = int32_t(control->text().size());
    const int32_t start = std::min(field->selectionStart(), field->selectionEnd());
    const int32_t end = std::max(field->selectionStart(), field->selectionEnd());
    if (m_focusedMultiline) {
        if (control->hidden() || fromEditor || m_suppressSelectionChange)
            return;
        const int32_t from = std::min(start, length);
        if (from != m_selectionStart || end - start != m_selectionLength) {
            m_selectionStart = from;
            m_selectionLength = end - start;
            control->select(size_t(from), size_t(from + (end - start)));
        }
        return;
    }
    if ((compatibilityWord(*field) & kCompatSingleLineSelectAll) != 0 && start == 0 && end == length &&
        length > 0)
        control->selectAll();
}

// ---- Copying edits back ----

bool TextEditController::setTextAndDispatchEvents() {
    ioskit::TextControl* control = activeEditor();
    if (control == nullptr)
        return false;
    m_selectionStart = int64_t(control->selectionStart());
    m_selectionLength = int64_t(control->selectionEnd() - control->selectionStart());
    const std::u16string text = control->text();
    return enterPlayer([&] {
        RichEdit* field = editedField();
        if (!m_editSessionEnded && field != nullptr && m_focusedRichEdit != nullptr) {
            field->takeNativeEdit(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
            // The change listeners may have taken the field away.
            field = editedField();
            if (field != nullptr && m_selectionStart >= 0)
                field->setSelection(int32_t(m_selectionStart), int32_t(m_selectionStart + m_selectionLength),
                                    true, false, false, false);
        }
        return true;
    });
}

bool TextEditController::shouldChangeText(size_t, size_t length, const std::u16string& replacement) {
    ioskit::TextControl* control = activeEditor();
    if (control == nullptr)
        return false;
    const size_t current = control->text().size();
    return enterPlayer([&] {
        RichEdit* field = editedField();
        if (field == nullptr || m_focusedRichEdit == nullptr)
            return false;
        if (m_editFieldMaxChars >= 1 &&
            int64_t(m_editFieldMaxChars) < int64_t(current) + int64_t(replacement.size()) - int64_t(length))
            return false;
        return field->isTextAllowed(reinterpret_cast<const uint16_t*>(replacement.data()),
                                    int32_t(replacement.size()), 1) != 0;
    });
}

void TextEditController::didChangeText() {
    setTextAndDispatchEvents();
}

bool TextEditController::shouldReturn() {
    setTextAndDispatchEvents();
    if (editedField() != nullptr) {
        enterPlayer([&] {
            if (m_focusedRichEdit == nullptr)
                return false;
            const bool noFlags[4] = {false, false, false, false};
            const bool noMoreFlags[2] = {false, false};
            ZarvoKey key(ZarvoKey::kEnterKey, true, noFlags, false, noMoreFlags, 0);
            bool prevented = false;
            m_player->viewInput().handleKeyDown(key, &prevented);
            m_player->viewInput().handleKeyUp(key);
            m_triggerType = 1;
            m_player->changeFocus(m_player->displayList(), nullptr, true);
            return true;
        });
    }
    m_editFieldObject = nullptr;
    m_editFieldRoot.reset();
    if (ioskit::TextControl* control = activeEditor())
        control->resignFirstResponder();
    return true;
}

// ---- Editing sessions ----

void TextEditController::didBeginEditing() {
    startEditingSession(m_focusedMultiline);
}

void TextEditController::didEndEditing() {
    endEditingSession();
}

void TextEditController::startEditingSession(bool multiline) {
    m_editSessionEnded = false;
    ioskit::TextControl& control = editor(multiline);
    control.setHidden(false);
    if (multiline)
        control.setScrollEnabled(true);
    enterPlayer([&] {
        if (RichEdit* field = editedField()) {
            field->setFlags(field->flags() | RichEdit::kEditedNatively);
            if (SObject* node = field->displayObject())
                node->setDirty(SObject::kNeedsRedraw);
        }
        return true;
    });
}

void TextEditController::endEditingSession() {
    m_editSessionEnded = true;
    ioskit::TextControl* control = activeEditor();
    enterPlayer([&] {
        RichEdit* field = editedField();
        if (field == nullptr)
            return false;
        field->setFlags(field->flags() & ~RichEdit::kEditedNatively);
        if (SObject* node = field->displayObject())
            node->setDirty(SObject::kNeedsRedraw);
        if (field->isMultiline() && control != nullptr && field->lineCount() > 0) {
            // The view's scroll becomes the field's first shown line.
            double sx = 1, sy = 1;
            scaleFactor(&sx, &sy);
            const int32_t lineHeight =
                int32_t(field->lineMetrics(0).height() / 20.0 * sy / CTUtilities::scale());
            if (lineHeight > 0) {
                const int32_t first =
                    int32_t(std::lround((control->contentOffset().y - kTextViewTopInset) / lineHeight));
                field->setScrollV(std::clamp(first, 0, field->maxScrollV()));
            }
        }
        return true;
    });
    if (control != nullptr) {
        control->setHidden(true);
        if (m_focusedMultiline)
            control->setScrollEnabled(false);
    }
    m_focusedRichEdit = nullptr;
}

// ---- The keyboard ----

bool TextEditController::raiseKeyboardEvent(int32_t kind, bool userTriggered, const int32_t* rect) {
    return enterPlayer([&] {
        DisplayList* list = m_player->displayList();
        SObject* focus = list != nullptr ? list->textFocus() : nullptr;
        if (kind == kDeactivate && m_keyboardOwner != nullptr) {
            focus = m_keyboardOwner->getAs<SObject>();
            m_keyboardOwner = nullptr;
            m_keyboardOwnerRoot.reset();
        } else if (kind == kActivate && focus != nullptr) {
            m_keyboardOwnerRoot = std::make_unique<TXgc::GCRoot>(TXgc::GCBase::gcOf(focus), &m_keyboardOwner,
                                                                 sizeof m_keyboardOwner);
            m_keyboardOwner = TXgc::GCBase::of(focus)->getWeakRef(focus);
        }
        auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
        Nerith::ScriptInstance* object = focus != nullptr ? focus->scriptObject() : nullptr;
        auto* stage =
            list != nullptr ? static_cast<PlayerScript::StageObject*>(list->stageObject()) : nullptr;
        if (core == nullptr || object == nullptr)
            return false;
        if (stage != nullptr) {
            PlayerScript::PlayerToplevel* toplevel = PlayerScript::PlayerToplevel::of(stage);
            stage->setSoftKeyboardRect(rect != nullptr
                                           ? toplevel->newRectangle(rect[0], rect[1], rect[2], rect[3])
                                           : toplevel->newRectangle(0, 0, 0, 0));
        }
        using namespace PlayerScript;
        const PlayerStringId type = kind == kActivating ? kPlayerStringSoftKeyboardActivating
                                    : kind == kActivate ? kPlayerStringSoftKeyboardActivate
                                                        : kPlayerStringSoftKeyboardDeactivate;
        return dispatchSoftKeyboardEvent(
            static_cast<EventDispatcherObject*>(object), core->playerString(type), true, kind == kActivating,
            nullptr,
            core->playerString(userTriggered ? kPlayerStringUserTriggered : kPlayerStringContentTriggered));
    });
}

void TextEditController::keyboardDidShow(const ioskit::PropertyListValue* userInfo) {
    ioskit::KeyboardFrame frame;
    if (!ioskit::SoftKeyboard::frameOf(userInfo, frame))
        frame = {};
    m_cachedKeyboardHeight = frame.height;
    m_cachedKeyboardWidth = frame.width;
    m_isKeyboardActive = true;
    if (m_focusedRichEdit == nullptr || activeEditor() == nullptr || !activeEditor()->isFirstResponder())
        return;
    if (m_keyboardHideOnOrientationChange) {
        m_keyboardHideOnOrientationChange = false;
        raiseKeyboardEvent(kActivating, false, nullptr);
    }
    CTStageView* view = stageView();
    const double s = CTUtilities::scale();
    const double boundsHeight = view != nullptr ? view->bounds().height : frame.y + frame.height;
    const int32_t rect[4] = {0, int32_t(s * std::trunc(boundsHeight - frame.height)),
                             int32_t(s * frame.width), int32_t(s * frame.height)};
    raiseKeyboardEvent(kActivate, false, rect);
    if (m_softKeyboardPanningEnabled)
        scrollEditTextIntoView();
}

void TextEditController::keyboardWillHide() {
    m_controllerShouldPan = m_focusedRichEdit != nullptr;
}

void TextEditController::keyboardDidHide() {
    RichEdit* field = editedField();
    uint16_t extra = 0;
    if (field != nullptr) {
        compatibilityWord(*field, &extra);
        if ((extra & kCompatAlwaysReportKeyboardHide) != 0)
            m_controllerShouldPan = true;
    }
    m_isKeyboardActive = false;
    m_cachedKeyboardHeight = 0;
    if (!m_controllerShouldPan)
        return;
    m_controllerShouldPan = false;
    raiseKeyboardEvent(kDeactivate, m_triggerType == 1, nullptr);
    m_triggerType = 0;
    if (m_softKeyboardPanningEnabled && m_softKeyboardHidingPanningEnabled)
        scrollEditTextIntoView();
    CTStageView* view = stageView();
    m_keyboardHideOnOrientationChange = view != nullptr && view->isReorienting();
}

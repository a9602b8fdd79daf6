#include "extensions/stagetext/CTStageTextCntlr.h"

#include <algorithm>

#include "extensions/stagetext/CTStageText.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/CTUtilities.h"
#include "player/CorePlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTStageViewController.h"
#include "player/script/PlayerAvmCore.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/SoftKeyboard.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"

CTStageTextCntlr::CTStageTextCntlr(CTStageText* stageText, bool multiline)
    : m_stageText(stageText),
      m_multiline(multiline),
      m_softKeyboardPanningEnabled(CTAppDescriptor::activeDescriptor().softKeyboardBehavior() != "none") {
    ioskit::NotificationCenter& center = ioskit::NotificationCenter::defaultCenter();
    m_keyboardObservers = {
        center.addObserver(ioskit::SoftKeyboard::kDidShowNotification,
                           [this](const void*, const ioskit::PropertyListValue* info) { keyboardDidShow(info); }),
        center.addObserver(ioskit::SoftKeyboard::kWillHideNotification, [this](const void*) { keyboardWillHide(); }),
        center.addObserver(ioskit::SoftKeyboard::kDidHideNotification, [this](const void*) { keyboardDidHide(); }),
        // The application going to the background ends the editing.
        center.addObserver(ioskit::kWillResignActiveNotification,
                           [this](const void*) {
                               if (m_textView != nullptr)
                                   m_textView->resignFirstResponder();
                           }),
    };
}

CTStageTextCntlr::~CTStageTextCntlr() {
    detach();
}

void CTStageTextCntlr::detach() {
    for (uint64_t token : m_keyboardObservers)
        ioskit::NotificationCenter::defaultCenter().removeObserver(token);
    m_keyboardObservers.clear();
    if (m_textView != nullptr)
        m_textView->setDelegate(nullptr);
    m_stageText = nullptr;
}

ioskit::TextControl& CTStageTextCntlr::textView() {
    if (m_textView == nullptr) {
        m_textView = std::make_unique<ioskit::TextControl>(m_multiline ? ioskit::TextControl::Kind::kMultiLine
                                                                       : ioskit::TextControl::Kind::kSingleLine);
        m_textView->setDelegate(this);
        m_textView->setBackgroundColor({0, 0, 0, 0});
        if (m_multiline) {
            // The phone's text view answers this inset whatever is set.
            m_textView->setContentInset({-4, -8, 0, 0});
        } else {
            // The clear button shows while the field edits.
            m_textView->setClearButtonMode(1);
        }
        m_textView->setAutocapitalizationType(0);
        m_textView->setAutocorrectionType(1);
        m_textView->setReturnKeyType(0);
        m_textView->setTextColor({0, 0, 0, 1});
        m_textView->setFont("Helvetica Neue", 12);
    }
    return *m_textView;
}

void CTStageTextCntlr::setText(std::u16string text) {
    if (!m_multiline)
        std::replace(text.begin(), text.end(), u'\t', u' ');
    textView().setText(text);
}

bool CTStageTextCntlr::editable() {
    if (m_textView != nullptr && m_stageView != nullptr &&
        (m_disableInteraction || (m_stageView->isFullScreen() && !m_stageView->isFullScreenInteractive())))
        return false;
    return m_editable;
}

void CTStageTextCntlr::setEditable(bool editable) {
    if (m_multiline)
        textView().setEditable(editable && !m_disableInteraction);
    m_editable = editable;
    if (!editable)
        endEditing();
}

void CTStageTextCntlr::setDisableInteraction(bool disable) {
    m_disableInteraction = disable;
    if (disable)
        endEditing();
}

void CTStageTextCntlr::setStage(coreplayer::View* view) {
    m_stageView = view;
    if (m_clippingView != nullptr)
        m_clippingView->superview = view;
    else
        textView().setSuperview(view);
}

ioskit::TextControl::Frame CTStageTextCntlr::convertRectFromGlobal(ioskit::TextControl::Frame rect) const {
    if (m_clippingView != nullptr) {
        rect.x -= m_clippingView->frame.x;
        rect.y -= m_clippingView->frame.y;
    }
    return rect;
}

ioskit::TextControl::Frame CTStageTextCntlr::convertRectToGlobal(ioskit::TextControl::Frame rect) const {
    if (m_clippingView != nullptr) {
        rect.x += m_clippingView->frame.x;
        rect.y += m_clippingView->frame.y;
    }
    return rect;
}

bool CTStageTextCntlr::shownFrame(ioskit::TextControl::Frame& frame, ioskit::TextControl::Frame& visible) const {
    if (m_stageView == nullptr || m_textView == nullptr || m_textView->hidden())
        return false;
    frame = convertRectToGlobal(m_textView->frame());
    visible = m_clippingView != nullptr ? m_clippingView->frame : frame;
    return true;
}

void CTStageTextCntlr::clipToRect(const ioskit::TextControl::Frame& rect) {
    ioskit::TextControl& control = textView();
    const ioskit::TextControl::Frame global = convertRectToGlobal(control.frame());
    if (m_clippingView == nullptr) {
        m_clippingView = std::make_unique<ClippingView>();
        m_clippingView->superview = control.superview();
        control.setSuperview(m_clippingView.get());
    }
    m_clippingView->frame = rect;
    control.setFrame(convertRectFromGlobal(global));
}

void CTStageTextCntlr::removeClip() {
    ioskit::TextControl& control = textView();
    const ioskit::TextControl::Frame global = convertRectToGlobal(control.frame());
    if (m_clippingView != nullptr) {
        control.setSuperview(m_clippingView->superview);
        m_clippingView.reset();
    }
    control.setFrame(global);
}

int32_t CTStageTextCntlr::selectionStartIndex() {
    if (!m_multiline)
        return -1;
    return int32_t(textView().selectionStart());
}

int32_t CTStageTextCntlr::selectionEndIndex() {
    if (!m_multiline)
        return -1;
    return int32_t(textView().selectionEnd());
}

void CTStageTextCntlr::setSelectionFrom(int32_t from, int32_t to) {
    ioskit::TextControl& control = textView();
    const size_t length = control.text().size();
    // Compared as unsigned: a negative index is past the end.
    const size_t a = std::min<size_t>(uint32_t(from), length);
    const size_t b = std::min<size_t>(uint32_t(to), length);
    const size_t low = std::min(a, b);
    const size_t high = std::max(a, b);
    if (m_multiline) {
        control.select(low, high);
        return;
    }
    if (low == 0 && high == length && length != 0 && m_stageText != nullptr &&
        (m_stageText->compatibility() & CTStageText::kCompatSingleLineSelectAll) != 0)
        control.select(0, length);
}

bool CTStageTextCntlr::shouldBeginEditing() {
    if (!m_editable || m_stageText == nullptr)
        return false;
    if (m_stageView != nullptr && m_stageView->isFullScreen() && !m_stageView->isFullScreenInteractive())
        return false;
    // Script hears that the keyboard is about to rise, unless a classic
    // field's keyboard is up already.
    if (m_stageView != nullptr && m_stageView->client() != nullptr && m_stageView->client()->isKeyboardActive())
        return true;
    return !m_stageText->notifySoftKeyboardActivating();
}

void CTStageTextCntlr::didBeginEditing() {
    if (m_stageText != nullptr)
        m_stageText->notifyFocusChange(true);
}

void CTStageTextCntlr::didEndEditing() {
    if (m_stageText != nullptr)
        m_stageText->notifyFocusChange(false);
}

bool CTStageTextCntlr::shouldChangeText(size_t, size_t length, const std::u16string& replacement) {
    if (m_stageText == nullptr)
        return false;
    const int32_t maxChars = m_stageText->maxChars();
    if (maxChars != 0) {
        const int64_t growth = int64_t(replacement.size()) - int64_t(length);
        const bool limitEveryEdit = (m_stageText->compatibility() & CTStageText::kCompatLimitEveryEdit) != 0;
        // Unsigned, as the control counts: a negative limit never refuses.
        if ((growth > 0 || limitEveryEdit) &&
            uint32_t(growth + int64_t(textView().text().size())) > uint32_t(maxChars))
            return false;
    }
    if (replacement.empty() || m_restrictMap == nullptr)
        return true;
    return std::all_of(replacement.begin(), replacement.end(),
                       [&](char16_t unit) { return m_restrictMap->isCharAvailable(uint16_t(unit), false); });
}

void CTStageTextCntlr::didChangeText() {
    if (m_stageText != nullptr)
        m_stageText->notifyChange();
}

bool CTStageTextCntlr::shouldReturn() {
    if (m_stageText == nullptr)
        return false;
    const bool prevented = m_stageText->notifyReturn();
    if (!prevented) {
        m_softKeyboardDeactivateTriggerType = 1;
        textView().resignFirstResponder();
    }
    return !prevented;
}

void CTStageTextCntlr::keyboardDidShow(const ioskit::PropertyListValue* userInfo) {
    ioskit::KeyboardFrame frame;
    if (m_stageView == nullptr || !ioskit::SoftKeyboard::frameOf(userInfo, frame))
        frame = {};
    // Pixels of the stage view: the integer part of the screen's scale, as
    // the keyboard's rectangle always was.
    const int32_t scale = int32_t(CTUtilities::scale());
    SRECT rect;
    rect.xmin = int32_t(frame.x) * scale;
    rect.xmax = int32_t(frame.x + frame.width) * scale;
    rect.ymin = int32_t(frame.y) * scale;
    rect.ymax = int32_t(frame.y + frame.height) * scale;
    if (rect.xmin > rect.xmax || rect.ymin > rect.ymax)
        rect = SRECT::empty();
    if (m_stageText == nullptr || m_textView == nullptr || !m_textView->isFirstResponder())
        return;
    if (m_softKeyboardOrientationChanging) {
        m_softKeyboardOrientationChanging = false;
        m_stageText->notifySoftKeyboardActivating();
    }
    panStageForVisibility(frame);
    m_stageText->notifySoftKeyboardActivate(rect);
}

CTStageView* CTStageTextCntlr::stageView() const {
    if (m_stageView == nullptr || m_stageText == nullptr)
        return nullptr;
    CorePlayer* player = m_stageText->core()->player();
    return player != nullptr ? player->getStageView() : nullptr;
}

void CTStageTextCntlr::panStageForVisibility(const ioskit::KeyboardFrame& keyboard) {
    CTStageView* view = stageView();
    if (!m_softKeyboardPanningEnabled || view == nullptr || view->viewController() == nullptr)
        return;
    CTViewRect visible = view->bounds();
    visible.height -= float(keyboard.height);
    const ioskit::TextControl::Frame frame = convertRectToGlobal(m_textView->frame());
    const CTViewRect target{float(frame.x), float(frame.y), float(frame.width),
                            std::min(float(frame.height), visible.height)};
    view->viewController()->scrollRectIntoView(target, visible);
}

void CTStageTextCntlr::keyboardWillHide() {
    m_dispatchSoftKeyboardDeactivateEvent = m_textView != nullptr && m_textView->isFirstResponder();
}

void CTStageTextCntlr::keyboardDidHide() {
    if (m_stageText == nullptr)
        return;
    if ((m_stageText->compatibility() & CTStageText::kCompatAlwaysReportKeyboardHide) != 0)
        m_dispatchSoftKeyboardDeactivateEvent = true;
    if (!m_dispatchSoftKeyboardDeactivateEvent)
        return;
    const bool userTriggered = m_softKeyboardDeactivateTriggerType == 1;
    m_softKeyboardDeactivateTriggerType = 0;
    // The stage goes back before script hears of the hide: a listener may
    // dispose of the StageText, and this controller with it.
    if (CTStageView* view = stageView()) {
        if (m_softKeyboardPanningEnabled && view->viewController() != nullptr)
            view->viewController()->scrollRectIntoView(view->bounds(), view->bounds());
        m_softKeyboardOrientationChanging = view->isReorienting();
    }
    m_stageText->notifySoftKeyboardDeactivate(userTriggered);
}

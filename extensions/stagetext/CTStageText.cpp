#include "extensions/stagetext/CTStageText.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "display/geometry/Matrix.h"
#include "extensions/stagetext/StageTextCallback.h"
#include "extensions/stagetext/TextControlImage.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "platform/ios/app/CTUtilities.h"
#include "platform/ioskit/FontFamilies.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerAvmCoreEntryScope.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/ZarvoKey.h"
#include "player/view/View.h"
#include "text/field/device/DeviceFontNames.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace {

// The stored codes as the control's values; any other code gives 0.
int32_t mapCode(const int32_t* table, int32_t count, int32_t code) {
    return code >= 0 && code < count ? table[code] : 0;
}
constexpr int32_t kKeyboardTypes[] = {0, 2, 3, 4, 6, 7};
constexpr int32_t kReturnKeyTypes[] = {0, 9, 1, 4, 6};
constexpr int32_t kAutocapitalizationTypes[] = {0, 1, 2, 3};
// "justify" and "start" show left, "end" right.
constexpr int32_t kAlignments[] = {0, 2, 1, 0, 0, 2};

ioskit::TextControl::Color colorOf(uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

std::u16string unitsOf(Nerith::String* text) {
    if (text == nullptr)
        return {};
    const Nerith::UTF16Text units(text);
    return std::u16string(units.units(), size_t(units.length()));
}

}  // namespace

CTStageText::CTStageText(StageTextCallback* callback, PlayerScript::PlayerAvmCore* core,
                         PlayerScript::PlayerToplevel* toplevel, bool multiline, uint32_t compatibility)
    : m_callback(callback),
      m_core(core),
      m_toplevel(toplevel),
      m_compatibility(compatibility),
      m_style(core->gc(), (compatibility & kCompatVisibleAtStart) != 0),
      m_controller(this, multiline) {
    ctnativecontrols::add(this);
}

CTStageText::~CTStageText() {
    ctnativecontrols::remove(this);
    // The control goes with the controller after this: no notice of its
    // going may reach this object.
    m_controller.detach();
}

bool CTStageText::shownFrame(CTViewRect& frame, CTViewRect& visible) const {
    ioskit::TextControl::Frame shown, clip;
    if (!m_controller.shownFrame(shown, clip))
        return false;
    frame = {float(shown.x), float(shown.y), float(shown.width), float(shown.height)};
    visible = {float(clip.x), float(clip.y), float(clip.width), float(clip.height)};
    return true;
}

void CTStageText::drawOver(uint32_t* pixels, int32_t width, int32_t height, double pixelsPerPoint) {
    drawTextControl(m_controller.textView(), pixelsPerPoint, {pixels, width, height, width, true},
                    m_windowImageCache, true);
}

bool CTStageText::drawViewPortToBitmapData(BitmapDataImpl& bitmap) {
    if (bitmap.canvas() == nullptr || bitmap.pixels() == nullptr)
        return false;
    // Points of the control to pixels of the stage.
    const double screenScale = CTUtilities::scale();
    const double scale = m_stageScale != 0 ? screenScale / m_stageScale : screenScale;
    drawTextControl(m_controller.textView(), scale,
                    {bitmap.pixels(), bitmap.width(), bitmap.height(), bitmap.rowStride(), bitmap.isTransparent()},
                    m_imageCache);
    bitmap.keepOpaque(bitmap.bounds());
    bitmap.markChanged(bitmap.bounds(), true);
    return true;
}

void CTStageText::setBorder(bool on) {
    m_style.set(StageTextStyle::kBorder, on);
    m_controller.setBorder(on);
}

void CTStageText::setBorderColor(uint32_t argb) {
    m_style.borderColor = argb;
    m_controller.textView().setBorderColor(colorOf(argb));
}

void CTStageText::setBackground(bool on) {
    m_style.set(StageTextStyle::kBackground, on);
    if (on)
        setBackgroundColor(m_style.backgroundColor);
    else
        m_controller.textView().setBackgroundColor({0, 0, 0, 0});
}

void CTStageText::setBackgroundColor(uint32_t argb) {
    m_style.backgroundColor = argb;
    if (background())
        m_controller.textView().setBackgroundColor(colorOf(argb));
}

void CTStageText::setText(Nerith::String* text) {
    m_controller.setText(unitsOf(text));
}

Nerith::String* CTStageText::text() {
    const std::u16string units = m_controller.text();
    return m_core->newStringUTF16(units.data(), int32_t(units.size()));
}

void CTStageText::setFontFamily(Nerith::String* family) {
    m_style.setFontFamily(family);
    applyFont();
}

void CTStageText::setFontSize(int32_t size) {
    m_fontSize = size;
    applyFont();
}

void CTStageText::setColor(uint32_t argb) {
    m_style.color = argb;
    applyFont();
}

void CTStageText::setBold(bool bold) {
    m_style.set(StageTextStyle::kBold, bold);
    applyFont();
}

void CTStageText::setItalic(bool italic) {
    m_style.set(StageTextStyle::kItalic, italic);
    applyFont();
}

void CTStageText::setRestrict(Nerith::String* restrict) {
    m_hasRestrict = restrict != nullptr;
    m_restrict = restrict != nullptr ? Nerith::UTF8Text(restrict).c_str() : "";
    const std::u16string pattern = unitsOf(restrict);
    m_controller.setRestrictMap(std::make_unique<RestrictMap>(pattern.c_str(), m_hasRestrict));
}

Nerith::String* CTStageText::restrict() {
    if (!m_hasRestrict)
        return nullptr;
    return m_core->newStringUTF8(m_restrict.c_str(), int32_t(m_restrict.size()));
}

void CTStageText::setReturnKeyLabel(int32_t code) {
    m_style.returnKeyLabel = code;
    m_controller.textView().setReturnKeyType(mapCode(kReturnKeyTypes, 5, code));
}

void CTStageText::setTextAlign(int32_t code) {
    m_style.textAlign = uint8_t(code);
    m_controller.textView().setTextAlignment(mapCode(kAlignments, 6, code));
}

void CTStageText::setSoftKeyboardType(int32_t code) {
    m_style.softKeyboardType = code;
    m_controller.textView().setKeyboardType(mapCode(kKeyboardTypes, 6, code));
}

void CTStageText::setAutoCapitalize(int32_t code) {
    m_style.autoCapitalize = code;
    m_controller.textView().setAutocapitalizationType(mapCode(kAutocapitalizationTypes, 4, code));
}

void CTStageText::setAutoCorrect(bool on) {
    m_style.set(StageTextStyle::kAutoCorrect, on);
    m_controller.setAutoCorrect(on);
}

void CTStageText::setVisible(bool visible) {
    m_style.set(StageTextStyle::kVisible, visible);
    m_controller.setVisible(visible);
}

void CTStageText::applyFont() {
    std::string family = m_style.fontFamily != nullptr ? Nerith::UTF8Text(m_style.fontFamily).c_str() : "";
    if (family.empty())
        family = ioskit::kSystemFontFamily;
    family = mapDeviceFontName(family);
    // A bold or italic style takes the family's first face whose name says
    // so; without one the family's own name stands.
    const std::string face = ioskit::faceForStyle(family, m_style.has(StageTextStyle::kBold),
                                                  m_style.has(StageTextStyle::kItalic));
    // Whole points at the stage's scale: a font size of script pixels is
    // divided by the screen's scale first.
    const double screenScale = CTUtilities::scale();
    const double points = std::floor(m_stageScale * std::floor(float(m_fontSize) / float(screenScale)) + 0.5);
    ioskit::TextControl& control = m_controller.textView();
    control.setFont(face, points);
    control.setTextColor(colorOf(m_style.color));
}

void CTStageText::setStage(PlayerScript::StageObject* stage) {
    DisplayList* list = stage != nullptr ? stage->displayList() : nullptr;
    m_controller.setStage(list != nullptr ? list->view() : nullptr);
    updateViewPort(stage, m_viewPortRect);
}

void CTStageText::removeFromStage(PlayerScript::StageObject* stage) {
    if (stage != nullptr && (m_compatibility & kCompatClearKeyboardRectOnRemove) != 0 &&
        m_controller.willDispatchSoftKeyboardDeactivateEvent())
        stage->setSoftKeyboardRect(m_toplevel->newRectangle(0, 0, 0, 0));
    m_controller.setStage(nullptr);
}

void CTStageText::clipToRect(const SRECT& pixels) {
    const double s = CTUtilities::scale();
    m_controller.clipToRect({pixels.xmin / s, pixels.ymin / s, (pixels.xmax - pixels.xmin) / s,
                             (pixels.ymax - pixels.ymin) / s});
}

void CTStageText::updateViewPort(PlayerScript::StageObject* stage, const SRECT& rect) {
    m_viewPortRect = rect;
    DisplayList* list = stage != nullptr ? stage->displayList() : nullptr;
    if (list == nullptr)
        return;
    // The display matrix maps twips to the view's pixels times the stage's
    // anti-aliasing factor; scaled by 20 over the factor it maps stage
    // pixels to view pixels.
    MATRIX matrix = list->getDisplayMatrix();
    const double toViewPixels = 20.0 / list->antialiasFactor();
    matrix.setA(matrix.getA() * toViewPixels);
    matrix.setB(matrix.getB() * toViewPixels);
    matrix.setC(matrix.getC() * toViewPixels);
    matrix.setD(matrix.getD() * toViewPixels);
    SRECT view;
    matrix.transformRect(m_viewPortRect, view);
    const double screenScale = CTUtilities::scale();
    m_controller.updateViewPort({view.xmin / screenScale, view.ymin / screenScale,
                                 (view.xmax - view.xmin) / screenScale, (view.ymax - view.ymin) / screenScale});
    const double verticalScale = matrix.getD();
    if (verticalScale != m_stageScale) {
        m_stageScale = verticalScale;
        applyFont();
    }
    if (m_callback != nullptr)
        m_callback->onComplete();
}

template <class Work>
bool CTStageText::enterPlayer(Work&& work) {
    if (m_callback == nullptr)
        return false;
    bool result = false;
    PlayerEntryGuard guard(m_core->player());
    guard.run([&] {
        PlayerScript::PlayerAvmCoreEntryScope scope(m_core);
        if (m_callback != nullptr)
            result = work(*m_callback);
    });
    return result;
}

void CTStageText::notifyFocusChange(bool gained) {
    enterPlayer([&](StageTextCallback& callback) {
        callback.onFocusChange(gained);
        return false;
    });
}

void CTStageText::notifyChange() {
    enterPlayer([&](StageTextCallback& callback) {
        callback.onChange();
        return false;
    });
}

bool CTStageText::notifySoftKeyboardActivating() {
    return enterPlayer([&](StageTextCallback& callback) { return callback.onSoftKeyboardActivating(); });
}

void CTStageText::notifySoftKeyboardActivate(const SRECT& rect) {
    enterPlayer([&](StageTextCallback& callback) {
        callback.onSoftKeyboardActivate(rect);
        return false;
    });
}

void CTStageText::notifySoftKeyboardDeactivate(bool userTriggered) {
    enterPlayer([&](StageTextCallback& callback) {
        callback.onSoftKeyboardDeactivate(
            m_core->playerString(userTriggered ? PlayerScript::kPlayerStringUserTriggered
                                               : PlayerScript::kPlayerStringContentTriggered));
        return false;
    });
}

bool CTStageText::notifyReturn() {
    return enterPlayer([&](StageTextCallback& callback) {
        const bool noFlags[4] = {false, false, false, false};
        const bool noMoreFlags[2] = {false, false};
        ZarvoKey key(ZarvoKey::kEnterKey, true, noFlags, false, noMoreFlags, 0);
        const bool downPrevented = callback.onKeyEvent(key, true);
        const bool upPrevented = callback.onKeyEvent(key, false);
        return downPrevented || upPrevented;
    });
}

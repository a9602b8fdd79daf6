#include "extensions/stagetext/StageTextObject.h"

#include <cmath>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/Rect.h"
#include "extensions/stagetext/CTStageText.h"
#include "extensions/stagetext/StageTextImplObject.h"
#include "extensions/stagetext/StageTextInitOptionsObject.h"
#include "extensions/stagetext/StageTextTeardown.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/InputEventDispatch.h"
#include "player/util/ZarvoKey.h"
#include "player/view/View.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorStageTextDisposed = 3694;
// The view port's edges stay inside the control's coordinate range.
constexpr double kMinEdge = -8192;
constexpr double kMaxEdge = 8191;

// The names an enumerated property accepts, by stored code; the first is
// what an unknown code reads as.
struct EnumNames {
    const char* property;
    const char* const* names;
    int32_t count;
    int32_t fallback;
};
constexpr const char* kReturnKeyLabels[] = {"default", "done", "go", "next", "search"};
constexpr const char* kTextAligns[] = {"left", "right", "center", "justify", "start", "end"};
constexpr const char* kSoftKeyboardTypes[] = {"default", "punctuation", "url", "number", "contact", "email"};
constexpr const char* kAutoCapitalizes[] = {"none", "word", "sentence", "all"};
constexpr EnumNames kReturnKeyLabelNames{"returnKeyLabel", kReturnKeyLabels, 5, 0};
constexpr EnumNames kTextAlignNames{"textAlign", kTextAligns, 6, 4};
constexpr EnumNames kSoftKeyboardTypeNames{"softKeyboardType", kSoftKeyboardTypes, 6, 0};
constexpr EnumNames kAutoCapitalizeNames{"autoCapitalize", kAutoCapitalizes, 4, 0};

bool isText(Nerith::String* value, const char* text) {
    return value != nullptr && Nerith::UTF8Text::equals(value, text);
}

// The code of `value` (exact case); ArgumentError 2008 naming the property
// otherwise.
int32_t codeOf(StageTextObject* self, const EnumNames& names, Nerith::String* value) {
    for (int32_t code = 0; code < names.count; code++)
        if (isText(value, names.names[code]))
            return code;
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorParameterNotAcceptedValue,
                                      {toplevel->errorArg(names.property)});
}

Nerith::String* nameOf(StageTextObject* self, const EnumNames& names, int32_t code) {
    const int32_t index = code >= 0 && code < names.count ? code : names.fallback;
    return self->core()->internCString(names.names[index]);
}

// The compatibility word of the running code; without one, the library's.
uint32_t runningCompatibility(PlayerAvmCore* core) {
    PlayerCodeContext* context = PlayerCodeContext::from(core->currentCodeContext());
    return context != nullptr ? context->playerFlags().word
                              : PlayerCompatibilityFlags::forLevel(Nerith::kBuiltinCompatibilityVersion).word;
}

// Truncated toward zero, as the control takes them.
SRECT integerRect(double left, double top, double right, double bottom) {
    return {int32_t(std::trunc(left)), int32_t(std::trunc(right)), int32_t(std::trunc(top)),
            int32_t(std::trunc(bottom))};
}

}  // namespace

StageTextClass::StageTextClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<StageTextObject>) {}

Nerith::ClassClosure* StageTextClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StageTextClass>(classTable);
}

StageTextObject::StageTextObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

StageTextObject::~StageTextObject() {
    // A StageText on a stage is held by its sprite there, so one collected
    // is off every stage; the sprite may be dying too and is not touched.
    if (m_platform != nullptr)
        m_platform->clearCallback();
    m_platform.reset();
}

bool StageTextObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_impl.value());
    return more;
}

CTStageText& StageTextObject::checkNotDisposed() {
    if (m_platform == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorStageTextDisposed);
    return *m_platform;
}

StageObject* StageTextObject::implStage() {
    StageTextImplObject* impl = m_impl.value();
    return impl != nullptr ? static_cast<StageObject*>(impl->stageObject()) : nullptr;
}

SRECT StageTextObject::viewPortRect() const {
    if (m_left == kUnsetEdge || m_top == kUnsetEdge || m_right == kUnsetEdge || m_bottom == kUnsetEdge)
        return {0, 0, 0, 0};
    return integerRect(m_left, m_top, m_right, m_bottom);
}

void StageTextObject::callImplMethod(const char* name) {
    StageTextImplObject* impl = m_impl.value();
    Nerith::AvmCore* avm = core();
    // What the listeners' registration throws does not stop the change.
    Nerith::tryCatch(
        avm, Nerith::TryFrame::kCatchAll,
        [&] { Nerith::callPublicMethod(impl->toplevel(), impl->toValue(), name, 0, nullptr); },
        [](Nerith::Exception*) {});
}

// ---- Natives ----

void StageTextObject::init(Nerith::ScriptInstance* initOptions) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* avm = playerCore();
    StageTextImplObject* impl =
        StageTextImplObject::create(toplevel->playerClass(PlayerLibraryAbc::StageTextImpl::kClassId));
    m_impl = impl;
    impl->setStageTextObject(this);
    impl->set_width(0);
    impl->set_height(0);
    m_multiline = initOptions != nullptr && static_cast<StageTextInitOptionsObject*>(initOptions)->get_multiline();
    m_platform = std::make_unique<CTStageText>(this, avm, toplevel, m_multiline, runningCompatibility(avm));
    m_platform->setLocale(avm->internCString("en"));
    m_platform->setFontSize(12);
    checkNotDisposed().setEditable(true);
    impl->set_needsSoftKeyboard(true);
}

bool StageTextObject::get_editable() {
    return checkNotDisposed().editable();
}

void StageTextObject::set_editable(bool value) {
    checkNotDisposed().setEditable(value);
    m_impl.value()->set_needsSoftKeyboard(value);
}

Nerith::String* StageTextObject::get_text() {
    return checkNotDisposed().text();
}

void StageTextObject::set_text(Nerith::String* value) {
    checkNotDisposed().setText(value);
}

Nerith::String* StageTextObject::get_fontFamily() {
    return checkNotDisposed().fontFamily();
}

void StageTextObject::set_fontFamily(Nerith::String* value) {
    checkNotDisposed().setFontFamily(value);
}

int32_t StageTextObject::get_fontSize() {
    return checkNotDisposed().fontSize();
}

void StageTextObject::set_fontSize(int32_t value) {
    checkNotDisposed().setFontSize(value);
}

uint32_t StageTextObject::get_color() {
    return checkNotDisposed().color() & 0xFFFFFF;
}

void StageTextObject::set_color(uint32_t value) {
    checkNotDisposed().setColor(value | 0xFF000000);
}

Nerith::String* StageTextObject::get_fontWeight() {
    return core()->internCString(checkNotDisposed().bold() ? "bold" : "normal");
}

void StageTextObject::set_fontWeight(Nerith::String* value) {
    CTStageText& platform = checkNotDisposed();
    static constexpr const char* kWeights[] = {"normal", "bold"};
    platform.setBold(codeOf(this, {"fontWeight", kWeights, 2, 0}, value) == 1);
}

Nerith::String* StageTextObject::get_fontPosture() {
    return core()->internCString(checkNotDisposed().italic() ? "italic" : "normal");
}

void StageTextObject::set_fontPosture(Nerith::String* value) {
    CTStageText& platform = checkNotDisposed();
    static constexpr const char* kPostures[] = {"normal", "italic"};
    platform.setItalic(codeOf(this, {"fontPosture", kPostures, 2, 0}, value) == 1);
}

bool StageTextObject::get_displayAsPassword() {
    return checkNotDisposed().displayAsPassword();
}

void StageTextObject::set_displayAsPassword(bool value) {
    checkNotDisposed().setDisplayAsPassword(value);
}

int32_t StageTextObject::get_maxChars() {
    return checkNotDisposed().maxChars();
}

void StageTextObject::set_maxChars(int32_t value) {
    checkNotDisposed().setMaxChars(value);
}

Nerith::String* StageTextObject::get_restrict() {
    return checkNotDisposed().restrict();
}

void StageTextObject::set_restrict(Nerith::String* value) {
    checkNotDisposed().setRestrict(value);
}

Nerith::String* StageTextObject::get_returnKeyLabel() {
    return nameOf(this, kReturnKeyLabelNames, checkNotDisposed().returnKeyLabel());
}

void StageTextObject::set_returnKeyLabel(Nerith::String* value) {
    CTStageText& platform = checkNotDisposed();
    platform.setReturnKeyLabel(codeOf(this, kReturnKeyLabelNames, value));
}

Nerith::String* StageTextObject::get_textAlign() {
    return nameOf(this, kTextAlignNames, checkNotDisposed().textAlign());
}

void StageTextObject::set_textAlign(Nerith::String* value) {
    CTStageText& platform = checkNotDisposed();
    platform.setTextAlign(codeOf(this, kTextAlignNames, value));
}

Nerith::String* StageTextObject::get_softKeyboardType() {
    return nameOf(this, kSoftKeyboardTypeNames, checkNotDisposed().softKeyboardType());
}

void StageTextObject::set_softKeyboardType(Nerith::String* value) {
    CTStageText& platform = checkNotDisposed();
    platform.setSoftKeyboardType(codeOf(this, kSoftKeyboardTypeNames, value));
}

Nerith::String* StageTextObject::get_autoCapitalize() {
    return nameOf(this, kAutoCapitalizeNames, checkNotDisposed().autoCapitalize());
}

void StageTextObject::set_autoCapitalize(Nerith::String* value) {
    CTStageText& platform = checkNotDisposed();
    platform.setAutoCapitalize(codeOf(this, kAutoCapitalizeNames, value));
}

bool StageTextObject::get_autoCorrect() {
    return checkNotDisposed().autoCorrect();
}

void StageTextObject::set_autoCorrect(bool value) {
    checkNotDisposed().setAutoCorrect(value);
}

Nerith::String* StageTextObject::get_locale() {
    return checkNotDisposed().locale();
}

void StageTextObject::set_locale(Nerith::String* value) {
    checkNotDisposed().setLocale(value);
}

bool StageTextObject::get_visible() {
    return checkNotDisposed().visible();
}

void StageTextObject::set_visible(bool value) {
    checkNotDisposed().setVisible(value);
}

int32_t StageTextObject::get_selectionAnchorIndex() {
    return checkNotDisposed().selectionAnchorIndex();
}

int32_t StageTextObject::get_selectionActiveIndex() {
    return checkNotDisposed().selectionActiveIndex();
}

Nerith::ScriptInstance* StageTextObject::get_stage() {
    // After dispose the sprite is gone: no stage.
    return m_platform != nullptr ? implStage() : nullptr;
}

void StageTextObject::detachFrom(StageObject* stage) {
    callImplMethod("removeFullScreenListeners");
    m_platform->removeFromStage(stage);
    StageTextImplObject* impl = m_impl.value();
    stage->removeChild(impl);
    if (SObject* node = impl->node())
        node->setFlag(SObject::kHiddenFromChildList, false);
}

void StageTextObject::set_stage(Nerith::ScriptInstance* value) {
    checkNotDisposed();
    auto* stage = static_cast<StageObject*>(value);
    StageObject* current = implStage();
    if (stage == current)
        return;
    StageTextImplObject* impl = m_impl.value();
    if (current != nullptr) {
        detachFrom(current);
        if (stage == nullptr) {
            impl->setStageTextObject(nullptr);
            return;
        }
    } else {
        impl->setStageTextObject(this);
    }
    stage->addChild(impl);
    if (SObject* node = impl->node(); node != nullptr && m_platform->isHiddenFromStageChildren()) {
        node->setFlag(SObject::kHiddenFromChildList, true);
        if (SObject* stageNode = stage->node())
            stageNode->invalidateChildIndex();
    }
    m_platform->setStage(stage);
    callImplMethod("addFullScreenListeners");
}

Nerith::ScriptInstance* StageTextObject::get_viewPort() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (m_left == kUnsetEdge || m_top == kUnsetEdge || m_right == kUnsetEdge || m_bottom == kUnsetEdge)
        return newScriptRectangle(toplevel, 0, 0, 0, 0);
    return newScriptRectangle(toplevel, m_left, m_top, m_right - m_left, m_bottom - m_top);
}

void StageTextObject::set_viewPort(Nerith::ScriptInstance* rect) {
    checkNotDisposed();
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(rect, "rect");
    double x = 0, y = 0, width = 0, height = 0;
    scriptRectangleValues(rect, x, y, width, height);
    const auto invalid = [&] {
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    };
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        invalid();
    if (x < kMinEdge || x > kMaxEdge || y < kMinEdge || y > kMaxEdge || x + width > kMaxEdge ||
        y + height > kMaxEdge)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorIndexOutOfBounds);
    const double left = x, top = y, right = x + width, bottom = y + height;
    if (left == kUnsetEdge || top == kUnsetEdge || right == kUnsetEdge || bottom == kUnsetEdge || left > right ||
        top > bottom)
        invalid();
    if (left == m_left && top == m_top && right == m_right && bottom == m_bottom)
        return;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_platform->updateViewPort(implStage(), integerRect(left, top, right, bottom));
}

void StageTextObject::selectRange(int32_t anchorIndex, int32_t activeIndex) {
    checkNotDisposed().selectRange(anchorIndex, activeIndex);
}

void StageTextObject::assignFocus() {
    CTStageText& platform = checkNotDisposed();
    if (!platform.editable())
        return;
    StageObject* stage = implStage();
    if (stage == nullptr)
        return;
    stage->_assignFocus(m_impl.value(), nullptr);
    platform.beginEditing();
}

void StageTextObject::drawViewPortToBitmapData(Nerith::ScriptInstance* bitmap) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(bitmap, "bitmap");
    CTStageText& platform = checkNotDisposed();
    auto* data = static_cast<BitmapDataObject*>(bitmap);
    // An unset view port is 0 × 0 (its edges are all the same value).
    if (double(data->get_height()) != m_bottom - m_top || double(data->get_width()) != m_right - m_left)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    // A bitmap without pixels answers false and keeps what it has.
    if (BitmapDataImpl* pixels = data->impl()) {
        pixels->resolvePendingSource();
        platform.drawViewPortToBitmapData(*pixels);
    }
}

void StageTextObject::dispose() {
    checkNotDisposed();
    StageTextImplObject* impl = m_impl.value();
    if (StageObject* stage = implStage())
        detachFrom(stage);
    m_platform->clearCallback();
    // A listener may dispose inside a control callback, with the controller
    // on the stack: the platform side goes on the next timer pass.
    StageTextTeardown::schedule(playerCore()->player(), std::move(m_platform));
    impl->setStageTextObject(nullptr);
    m_impl = nullptr;
}

// ---- What the control reports ----

void StageTextObject::onFocusChange(bool gained) {
    if (!gained)
        return;
    StageTextImplObject* impl = m_impl.value();
    StageObject* stage = implStage();
    if (stage != nullptr && stage->displayList()->focusNode() != impl->node()) {
        impl->set_softKeyboardInputAreaOfInterest(get_viewPort());
        stage->set_focus(impl);
    }
    PlayerAvmCore* avm = playerCore();
    dispatchNativeViewFocusEvent(this, avm->playerString(kPlayerStringFocusIn), false, false, nullptr);
}

void StageTextObject::onChange() {
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringChange), false, false);
}

bool StageTextObject::onSoftKeyboardActivating() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (StageObject* stage = implStage())
        stage->setSoftKeyboardRect(toplevel->newRectangle(0, 0, 0, 0));
    PlayerAvmCore* avm = playerCore();
    return dispatchSoftKeyboardEvent(this, avm->playerString(kPlayerStringSoftKeyboardActivating), false, true,
                                     nullptr, avm->playerString(kPlayerStringContentTriggered));
}

void StageTextObject::onSoftKeyboardActivate(const SRECT& rect) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (StageObject* stage = implStage())
        stage->setSoftKeyboardRect(
            toplevel->newRectangle(rect.xmin, rect.ymin, rect.xmax - rect.xmin, rect.ymax - rect.ymin));
    PlayerAvmCore* avm = playerCore();
    dispatchSoftKeyboardEvent(this, avm->playerString(kPlayerStringSoftKeyboardActivate), false, false, nullptr,
                              avm->playerString(kPlayerStringContentTriggered));
}

void StageTextObject::onSoftKeyboardDeactivate(Nerith::String* triggerType) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (StageObject* stage = implStage())
        stage->setSoftKeyboardRect(toplevel->newRectangle(0, 0, 0, 0));
    PlayerAvmCore* avm = playerCore();
    dispatchSoftKeyboardEvent(
        this, avm->playerString(kPlayerStringSoftKeyboardDeactivate), false, false, nullptr,
        triggerType != nullptr ? triggerType : avm->playerString(kPlayerStringContentTriggered));
}

bool StageTextObject::onKeyEvent(ZarvoKey& key, bool down) {
    PlayerAvmCore* avm = playerCore();
    const uint32_t charCode = key.isSpecialKey ? 0 : uint32_t(key.key);
    return dispatchKeyboardEvent(this, avm->playerString(down ? kPlayerStringKeyDown : kPlayerStringKeyUp), false,
                                 down, charCode, uint32_t(key.getKeyCode()), key.isKeypad ? 3 : 0, nullptr);
}

void StageTextObject::onComplete() {
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringComplete), false, false);
}

void StageTextObject::onDisplayStateChange() {
    if (m_platform == nullptr)
        return;
    StageObject* stage = implStage();
    coreplayer::View* view = stage != nullptr ? stage->displayList()->view() : nullptr;
    m_platform->setDisableInteraction(view != nullptr && view->isFullScreen() && !view->isFullScreenInteractive());
}

}  // namespace PlayerScript

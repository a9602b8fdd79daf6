// The compiled bodies of the HTML classes. No HTML engine stands behind
// them here: HTMLLoader is not supported and answers empty values (a size
// of 0 whatever it is given), HTMLHost is never asked anything, and the
// record classes keep what they are made with.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

namespace HistoryOffset = Abc::HTMLHistoryItem::Instance::Offset;
constexpr auto kUrl =
    Nerith::slotField<String*>(Abc::HTMLHistoryItem::Instance::kAnchor, HistoryOffset::_url);
constexpr auto kOriginalUrl =
    Nerith::slotField<String*>(Abc::HTMLHistoryItem::Instance::kAnchor, HistoryOffset::_originalUrl);
constexpr auto kIsPost =
    Nerith::slotField<bool>(Abc::HTMLHistoryItem::Instance::kAnchor, HistoryOffset::_isPost);
constexpr auto kTitle =
    Nerith::slotField<String*>(Abc::HTMLHistoryItem::Instance::kAnchor, HistoryOffset::_title);

namespace OptionsOffset = Abc::HTMLWindowCreateOptions::Instance::Offset;
constexpr auto kOptionX =
    Nerith::slotField<double>(Abc::HTMLWindowCreateOptions::Instance::kAnchor, OptionsOffset::x);
constexpr auto kOptionY =
    Nerith::slotField<double>(Abc::HTMLWindowCreateOptions::Instance::kAnchor, OptionsOffset::y);
constexpr auto kOptionWidth =
    Nerith::slotField<double>(Abc::HTMLWindowCreateOptions::Instance::kAnchor, OptionsOffset::width);
constexpr auto kOptionHeight =
    Nerith::slotField<double>(Abc::HTMLWindowCreateOptions::Instance::kAnchor, OptionsOffset::height);
constexpr auto kScrollBarsVisible = Nerith::slotField<bool>(Abc::HTMLWindowCreateOptions::Instance::kAnchor,
                                                            OptionsOffset::scrollBarsVisible);

}  // namespace

// ---- HTMLHistoryItem ----

TaggedValue HTMLHistoryItem::constructor(ScriptInstance* self, String* url, String* originalUrl, bool isPost,
                                         String* title, MethodEnv* env) {
    kUrl.set(self, url);
    kOriginalUrl.set(self, originalUrl);
    kIsPost.set(self, isPost);
    kTitle.set(self, title);
    return Nerith::constructBase(self, env);
}

TaggedValue HTMLHistoryItem::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

String* HTMLHistoryItem::get_url(ScriptInstance* self, MethodEnv*) {
    return kUrl.get(self);
}

String* HTMLHistoryItem::get_originalUrl(ScriptInstance* self, MethodEnv*) {
    return kOriginalUrl.get(self);
}

bool HTMLHistoryItem::get_isPost(ScriptInstance* self, MethodEnv*) {
    return kIsPost.get(self);
}

String* HTMLHistoryItem::get_title(ScriptInstance* self, MethodEnv*) {
    return kTitle.get(self);
}

// ---- HTMLWindowCreateOptions ----

// x = y = width = height = NaN; scrollBarsVisible = true; super();
TaggedValue HTMLWindowCreateOptions::constructor(ScriptInstance* self, MethodEnv* env) {
    const double unset = std::nan("");
    kOptionX.set(self, unset);
    kOptionY.set(self, unset);
    kOptionWidth.set(self, unset);
    kOptionHeight.set(self, unset);
    kScrollBarsVisible.set(self, true);
    return Nerith::constructBase(self, env);
}

TaggedValue HTMLWindowCreateOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// ---- The capability constants ----

ENUMERATION_CLASS_BODIES(HTMLPDFCapability, NumberConstant, {Offset::STATUS_OK, 0},
                         {Offset::ERROR_INSTALLED_READER_NOT_FOUND, 3201},
                         {Offset::ERROR_INSTALLED_READER_TOO_OLD, 3202},
                         {Offset::ERROR_PREFERRED_READER_TOO_OLD, 3203},
                         {Offset::ERROR_CANNOT_LOAD_READER, 3204})
ENUMERATION_CLASS_BODIES(HTMLSWFCapability, NumberConstant, {Offset::STATUS_OK, 0},
                         {Offset::ERROR_INSTALLED_PLAYER_NOT_FOUND, 3221},
                         {Offset::ERROR_INSTALLED_PLAYER_TOO_OLD, 3222})

// ---- HTMLLoader and HTMLHost: their fixed answers ----

// super();
TaggedValue HTMLLoader::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue HTMLLoader::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// The argument is not kept.
TaggedValue HTMLHost::constructor(ScriptInstance* self, bool, MethodEnv* env) {
    return Nerith::constructBase(self, env);
}

TaggedValue HTMLHost::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue HTMLLoader::load(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLLoader::loadString(Nerith::ScriptInstance*, Nerith::String*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLLoader::reload(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLLoader::cancelLoad(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLLoader::historyBack(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLLoader::historyForward(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLLoader::historyGo(Nerith::ScriptInstance*, std::int32_t, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::ScriptInstance* HTMLLoader::getHistoryAt(Nerith::ScriptInstance*, std::uint32_t, Nerith::MethodEnv*) {
    return nullptr;
}

bool HTMLLoader::get_loaded(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

bool HTMLLoader::get_hasFocusableContent(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

Nerith::String* HTMLLoader::get_location(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::TaggedValue HTMLLoader::get_window(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return Nerith::kNullObjectValue;
}

double HTMLLoader::get_contentWidth(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

double HTMLLoader::get_contentHeight(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

std::uint32_t HTMLLoader::get_historyLength(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

double HTMLLoader::get_width(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

Nerith::TaggedValue HTMLLoader::set_width(Nerith::ScriptInstance*, double, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

double HTMLLoader::get_height(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

Nerith::TaggedValue HTMLLoader::set_height(Nerith::ScriptInstance*, double, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

double HTMLLoader::get_scrollH(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

Nerith::TaggedValue HTMLLoader::set_scrollH(Nerith::ScriptInstance*, double, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

double HTMLLoader::get_scrollV(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

Nerith::TaggedValue HTMLLoader::set_scrollV(Nerith::ScriptInstance*, double, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

double HTMLLoader::get_idleTimeout(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

Nerith::TaggedValue HTMLLoader::set_idleTimeout(Nerith::ScriptInstance*, double, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

std::uint32_t HTMLLoader::get_historyPosition(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 0;
}

Nerith::TaggedValue HTMLLoader::set_historyPosition(Nerith::ScriptInstance*, std::uint32_t,
                                                    Nerith::MethodEnv*) {
    return kUndefinedValue;
}

bool HTMLLoader::get_manageCookies(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

Nerith::TaggedValue HTMLLoader::set_manageCookies(Nerith::ScriptInstance*, bool, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

bool HTMLLoader::get_useCache(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

Nerith::TaggedValue HTMLLoader::set_useCache(Nerith::ScriptInstance*, bool, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

bool HTMLLoader::get_cacheResponse(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

Nerith::TaggedValue HTMLLoader::set_cacheResponse(Nerith::ScriptInstance*, bool, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

bool HTMLLoader::get_authenticate(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

Nerith::TaggedValue HTMLLoader::set_authenticate(Nerith::ScriptInstance*, bool, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

bool HTMLLoader::get_placeLoadStringContentInApplicationSandbox(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

Nerith::TaggedValue HTMLLoader::set_placeLoadStringContentInApplicationSandbox(Nerith::ScriptInstance*, bool,
                                                                               Nerith::MethodEnv*) {
    return kUndefinedValue;
}

bool HTMLLoader::get_paintsDefaultBackground(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

Nerith::TaggedValue HTMLLoader::set_paintsDefaultBackground(Nerith::ScriptInstance*, bool,
                                                            Nerith::MethodEnv*) {
    return kUndefinedValue;
}

bool HTMLLoader::get_navigateInSystemBrowser(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

Nerith::TaggedValue HTMLLoader::set_navigateInSystemBrowser(Nerith::ScriptInstance*, bool,
                                                            Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::String* HTMLLoader::get_userAgent(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::TaggedValue HTMLLoader::set_userAgent(Nerith::ScriptInstance*, Nerith::String*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::String* HTMLLoader::get_textEncodingOverride(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::TaggedValue HTMLLoader::set_textEncodingOverride(Nerith::ScriptInstance*, Nerith::String*,
                                                         Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::String* HTMLLoader::get_textEncodingFallback(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::TaggedValue HTMLLoader::set_textEncodingFallback(Nerith::ScriptInstance*, Nerith::String*,
                                                         Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::ScriptInstance* HTMLLoader::get_runtimeApplicationDomain(Nerith::ScriptInstance*,
                                                                 Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::TaggedValue HTMLLoader::set_runtimeApplicationDomain(Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                                             Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::ScriptInstance* HTMLLoader::get_htmlHost(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::TaggedValue HTMLLoader::set_htmlHost(Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                             Nerith::MethodEnv*) {
    return kUndefinedValue;
}

bool HTMLLoader::static_get_isSupported(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return false;
}

std::int32_t HTMLLoader::static_get_pdfCapability(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 3201;
}

std::int32_t HTMLLoader::static_get_swfCapability(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return 3221;
}

Nerith::ScriptInstance* HTMLLoader::static_createRootWindow(Nerith::ScriptInstance*, bool,
                                                            Nerith::ScriptInstance*, bool,
                                                            Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::ScriptInstance* HTMLHost::get_htmlLoader(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::ScriptInstance* HTMLHost::get_windowRect(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return nullptr;
}

Nerith::TaggedValue HTMLHost::set_windowRect(Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                             Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLHost::windowFocus(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLHost::windowBlur(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLHost::windowClose(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLHost::updateLocation(Nerith::ScriptInstance*, Nerith::String*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLHost::updateStatus(Nerith::ScriptInstance*, Nerith::String*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::TaggedValue HTMLHost::updateTitle(Nerith::ScriptInstance*, Nerith::String*, Nerith::MethodEnv*) {
    return kUndefinedValue;
}

Nerith::ScriptInstance* HTMLHost::createWindow(Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                               Nerith::MethodEnv*) {
    return nullptr;
}

// ---- The scripts ----

TaggedValue Script_HTMLHistoryItem::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::HTMLHistoryItem::kClassId,
                                       Abc::Script_HTMLHistoryItem::Global::Name::HTMLHistoryItem,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue Script_HTMLWindowCreateOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::HTMLWindowCreateOptions::kClassId,
        Abc::Script_HTMLWindowCreateOptions::Global::Name::HTMLWindowCreateOptions, {Abc::Referenced::Object},
        env);
}

TaggedValue Script_HTMLHost::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::HTMLHost::kClassId,
                                       Abc::Script_HTMLHost::Global::Name::HTMLHost,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue Script_HTMLLoader::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::HTMLLoader::kClassId, Abc::Script_HTMLLoader::Global::Name::HTMLLoader,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
         Abc::InteractiveObject::kName, Abc::DisplayObjectContainer::kName, Abc::Sprite::kName},
        env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled

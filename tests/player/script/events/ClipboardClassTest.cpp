// Clipboard over the phone's pasteboard: text only, formats and clearing,
// data handlers run on every read, the general clipboard's access rules,
// custom formats the pasteboard does not keep (and one that keeps them),
// transfer modes, file promises, a dead clipboard, the reference tables a
// drag would reset, and JSClipboard over a Clipboard.
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "net/SecurityContext.h"
#include "platform/ios/player/CTComponentFactory.h"
#include "platform/ios/player/PasteboardClipboard.h"
#include "platform/ioskit/Pasteboard.h"
#include "player/script/ClipboardObject.h"
#include "player/script/ClipboardReferenceTables.h"
#include "player/script/PlatformClipboard.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace ClipAbc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::ClipboardClass;
using PlayerScript::ClipboardObject;
using ClipboardClassTest = EventTest;

std::string textOf(EventScene& scene, Nerith::TaggedValue value) {
    if (Nerith::isNull(value))
        return "null";
    return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

ioskit::Pasteboard& pasteboardOf(ClipboardObject* clipboard) {
    return static_cast<PasteboardClipboard*>(clipboard->platform())->pasteboard();
}

// body() with code of `content` running (its security context decides the
// general clipboard's access).
template <class Body>
void asCodeOf(EventScene& scene, ScriptPlayer* content, Body&& body) {
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        &scene.core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
    Nerith::CallFrameScope scope(&scene.core, context);
    body();
}

// A private clipboard made by the test content's code (SWF 10).
ClipboardObject* newClipboard(EventScene& scene) {
    scene.block.content->securityContext()->setSwfVersion(10);
    ClipboardObject* clipboard = nullptr;
    asCodeOf(scene, scene.block.content, [&] {
        clipboard = static_cast<ClipboardObject*>(scene.construct(ClipAbc::Clipboard::kClassId, {}));
    });
    return clipboard;
}

TEST_F(ClipboardClassTest, APasteboardWithAnImageAloneHasNoFormatAndNoText) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ClipboardObject* clipboard = newClipboard(scene);
        pasteboardOf(clipboard).setItems({{{ioskit::kPasteboardTypePng, "\x89PNG"}}});
        EXPECT_EQ(clipboard->get_formats()->getLengthValue(), 0u);
        EXPECT_EQ(textOf(scene, Nerith::stringValue(clipboard->getString())), "");
        EXPECT_EQ(textOf(scene, scene.callMethod(clipboard, "getData", {scene.string("qor:text")})), "null");
    });
}

TEST_F(ClipboardClassTest, TextIsTheOneFormatAndClearingTheTextFormatEmptiesIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ClipboardObject* clipboard = newClipboard(scene);
        const struct {
            const char* clearing;  // null: clear()
            const char* left;
        } kCases[] = {{"qor:html", "kept"}, {"qor:textual", ""}, {"qor:text", ""}, {nullptr, ""}};
        for (const auto& c : kCases) {
            EXPECT_EQ(scene.callMethod(clipboard, "setData", {scene.string("qor:text"), scene.string("kept")}),
                      Nerith::kTrueValue);
            EXPECT_EQ(textOf(scene, scene.property(clipboard, "formats")), "qor:text");
            if (c.clearing != nullptr)
                scene.callMethod(clipboard, "clearData", {scene.string(c.clearing)});
            else
                scene.callMethod(clipboard, "clear");
            EXPECT_EQ(pasteboardOf(clipboard).string().value_or("(none)"), c.left)
                << (c.clearing != nullptr ? c.clearing : "clear()");
        }
        // The empty text counts as missing: no reference or copy either.
        EXPECT_EQ(textOf(scene, scene.callMethod(clipboard, "getData", {scene.string("qor:text")})), "null");
        EXPECT_EQ(scene.callMethod(clipboard, "hasFormat", {scene.string("qor:text")}), Nerith::kTrueValue);
        EXPECT_EQ(scene.callMethod(clipboard, "hasFormat", {scene.string("qor:html")}), Nerith::kFalseValue);
    });
}

TEST_F(ClipboardClassTest, OtherSystemFormatsAreDroppedAndUnknownOnesRefused) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ClipboardObject* clipboard = newClipboard(scene);
        EXPECT_EQ(scene.callMethod(clipboard, "setData", {scene.string("qor:html"), scene.string("<b/>")}),
                  Nerith::kTrueValue);
        EXPECT_EQ(scene.callMethod(clipboard, "setData", {scene.string("qor:url"), scene.string("http://a/")}),
                  Nerith::kTrueValue);
        EXPECT_EQ(scene.callMethod(clipboard, "setData", {scene.string("qor:unknown"), scene.string("v")}),
                  Nerith::kFalseValue);
        EXPECT_EQ(clipboard->get_formats()->getLengthValue(), 0u);
        EXPECT_EQ(textOf(scene, scene.callMethod(clipboard, "getData", {scene.string("qor:html")})), "null");
        EXPECT_EQ(textOf(scene, scene.callMethod(clipboard, "getData", {scene.string("qor:url")})), "null");
    });
}

TEST_F(ClipboardClassTest, ATextHandlerRendersOnEveryReadAndItsErrorsStayInside) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ClipboardObject* clipboard = newClipboard(scene);
        // Math.random renders anew on each read.
        Nerith::ClassClosure* math = scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId);
        EXPECT_EQ(scene.callMethod(clipboard, "setDataHandler",
                                   {scene.string("qor:text"), scene.property(math, "random")}),
                  Nerith::kTrueValue);
        const std::string first =
            textOf(scene, scene.callMethod(clipboard, "getData", {scene.string("qor:text")}));
        const std::string second = textOf(scene, Nerith::stringValue(clipboard->getString()));
        EXPECT_EQ(first.rfind("0.", 0), 0u) << first;
        EXPECT_NE(first, second);

        // A handler that throws (it wants an argument): the read goes on
        // with the text last stored.
        Nerith::ScriptInstance* log = scene.newLog();
        EXPECT_EQ(scene.callMethod(clipboard, "setDataHandler",
                                   {scene.string("qor:text"), scene.newLogger(log)->toValue()}),
                  Nerith::kTrueValue);
        Nerith::String* text = nullptr;
        EXPECT_EQ(raised(scene.core, [&] { text = clipboard->getString(); }).name, "");
        EXPECT_EQ(textOf(scene, Nerith::stringValue(text)), second);
    });
}

TEST_F(ClipboardClassTest, TheGeneralClipboardRefusesCodeOutsideTheApplication) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptPlayer* remote = newContent(scene.player, newSandboxDomain(scene.player, 0));
        PlayerToplevel* toplevel = nullptr;
        ASSERT_EQ(raised(scene.core, [&] { toplevel = scene.core.getToplevelForScriptPlayer(remote); }).name, "");
        asCodeOf(scene, remote, [&] {
            auto* cls = static_cast<ClipboardClass*>(toplevel->playerClass(ClipAbc::Clipboard::kClassId));
            auto* general = static_cast<ClipboardObject*>(cls->get_generalClipboard());
            EXPECT_EQ(cls->get_generalClipboard(), general);
            EXPECT_TRUE(pasteboardOf(general).isGeneral());
            EXPECT_EQ(raised(scene.core, [&] { general->getString(); }).id, 2179);
            EXPECT_EQ(raised(scene.core, [&] { general->putString(scene.core.internCString("t")); }).id, 2191);
            EXPECT_EQ(raised(scene.core, [&] { general->clear(); }).id, 2191);
            // Formats need nothing; file promises are ignored.
            EXPECT_EQ(raised(scene.core, [&] { general->get_formats(); }).name, "");
            EXPECT_FALSE(general->get_supportsFilePromise());
            EXPECT_EQ(general->nativeGetFilePromiseList(), nullptr);
        });
        asCodeOf(scene, scene.block.content, [&] {
            auto* cls = static_cast<ClipboardClass*>(scene.toplevel->playerClass(ClipAbc::Clipboard::kClassId));
            auto* general = static_cast<ClipboardObject*>(cls->get_generalClipboard());
            EXPECT_EQ(raised(scene.core, [&] { general->putString(scene.core.internCString("app")); }).name, "");
            EXPECT_EQ(textOf(scene, Nerith::stringValue(general->getString())), "app");
        });
    });
}

TEST_F(ClipboardClassTest, CustomFormatsAndTheirArgumentsAndTransferModes) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ClipboardObject* clipboard = newClipboard(scene);
        EXPECT_EQ(clipboard->get_swfVersion(), 10);
        const Raised nullData = raised(scene.core, [&] {
            scene.callMethod(clipboard, "setData", {scene.string("custom"), Nerith::kNullObjectValue});
        });
        EXPECT_EQ(nullData.id, 2007);
        EXPECT_NE(nullData.message.find("data"), std::string::npos) << nullData.message;
        Nerith::ScriptInstance* value = scene.newLog();
        EXPECT_EQ(scene.callMethod(clipboard, "setData", {scene.string("custom"), value->toValue()}),
                  Nerith::kTrueValue);
        EXPECT_EQ(textOf(scene, scene.callMethod(clipboard, "getData", {scene.string("custom")})), "null");
        EXPECT_EQ(textOf(scene, scene.callMethod(clipboard, "getData",
                                                 {scene.string("custom"), scene.string("cloneOnly")})),
                  "null");
        const Raised mode = raised(scene.core, [&] {
            scene.callMethod(clipboard, "getData", {scene.string("custom"), scene.string("x")});
        });
        EXPECT_EQ(mode.name, "Error");
        EXPECT_EQ(mode.message, "Illegal value for transferMode: x");
    });
}

// A platform clipboard that keeps object references and byte arrays (in a
// script object the test keeps alive) and nothing else.
class KeepingClipboard final : public PlayerScript::PlatformClipboard {
public:
    KeepingClipboard(ClipboardObject* owner, Nerith::ScriptInstance* holder)
        : PlatformClipboard(owner, kPrivate), m_holder(holder) {}

    Nerith::ScriptInstance* formats() override {
        return Nerith::ArrayClass::ofToplevel(owner()->toplevel())->newArray();
    }
    void clear() override {}
    void clearData(Nerith::String*) override {}
    void detach() override {}
    Nerith::TaggedValue getObjectReference(Nerith::String* format) override { return get(format); }
    void putObjectReference(Nerith::String* format, Nerith::TaggedValue value) override { put(format, value); }
    Nerith::ScriptInstance* getByteArray(Nerith::String* format) override {
        const Nerith::TaggedValue bytes = get(format);
        return Nerith::isObjectValue(bytes) ? Nerith::scriptObjectOf(bytes) : nullptr;
    }
    void putByteArray(Nerith::String* format, Nerith::ScriptInstance* bytes) override { put(format, bytes->toValue()); }
    Nerith::String* getString() override { return nullptr; }
    void putString(Nerith::String*) override {}
    Nerith::String* getHTML() override { return nullptr; }
    void putHTML(Nerith::String*) override {}
    Nerith::ScriptInstance* getRTF() override { return nullptr; }
    void putRTF(Nerith::ScriptInstance*) override {}
    void setHandler(Nerith::String*, Nerith::ScriptInstance*) override {}
    Nerith::String* getURL() override { return nullptr; }
    void putURL(Nerith::String*) override {}
    Nerith::ScriptInstance* getBitmapData() override { return nullptr; }
    void putBitmapData(Nerith::ScriptInstance*) override {}
    Nerith::ScriptInstance* getFileList() override { return nullptr; }
    void putFileList(Nerith::ScriptInstance*) override {}
    void traceReferences(TXgc::GCBase*) override {}

private:
    Nerith::TaggedValue get(Nerith::String* format) {
        return owner()->toplevel()->getPublicProperty(m_holder->toValue(), owner()->core()->internString(format));
    }
    void put(Nerith::String* format, Nerith::TaggedValue value) {
        owner()->toplevel()->setPublicProperty(m_holder->toValue(), owner()->core()->internString(format), value);
    }

    Nerith::ScriptInstance* m_holder;
};

class KeepingFactory final : public ComponentFactory {
public:
    explicit KeepingFactory(Nerith::ScriptInstance* holder) : m_holder(holder) {}
    PlayerScript::PlatformClipboard* createClipboard(ClipboardObject* owner, uint8_t) override {
        return new KeepingClipboard(owner, m_holder);
    }

private:
    Nerith::ScriptInstance* m_holder;
};

TEST_F(ClipboardClassTest, AClipboardThatKeepsReferencesGivesTheOriginalOrACopyByTransferMode) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        scene.player.setComponentFactory(new KeepingFactory(scene.newLog()));
        ClipboardObject* clipboard = newClipboard(scene);
        scene.player.setComponentFactory(new CTComponentFactory());
        Nerith::ScriptInstance* original = scene.newLog();
        const Nerith::TaggedValue item = scene.string("item");
        original->asArrayObject()->push(&item, 1);
        EXPECT_EQ(scene.callMethod(clipboard, "setData", {scene.string("custom"), original->toValue()}),
                  Nerith::kTrueValue);
        const auto get = [&](const char* mode) {
            return scene.callMethod(clipboard, "getData", {scene.string("custom"), scene.string(mode)});
        };
        EXPECT_EQ(get("originalPreferred"), original->toValue());
        EXPECT_EQ(get("originalOnly"), original->toValue());
        for (const char* mode : {"clonePreferred", "cloneOnly"}) {
            const Nerith::TaggedValue copy = get(mode);
            EXPECT_NE(copy, original->toValue()) << mode;
            EXPECT_EQ(textOf(scene, copy), "item") << mode;
        }
        // Not serializable: no copy to fall back on.
        EXPECT_EQ(scene.callMethod(clipboard, "setData",
                                   {scene.string("plain"), original->toValue(), Nerith::kFalseValue}),
                  Nerith::kTrueValue);
        EXPECT_EQ(textOf(scene, scene.callMethod(clipboard, "getData", {scene.string("plain"),
                                                                        scene.string("cloneOnly")})),
                  "null");
        EXPECT_EQ(scene.callMethod(clipboard, "getData", {scene.string("plain"), scene.string("clonePreferred")}),
                  original->toValue());
    });
}

// A player whose platform makes no clipboard keeps no data: every member
// over the data says the feature is not available.
TEST_F(ClipboardClassTest, WithoutAPlatformClipboardTheDataIsNotAvailable) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        scene.player.setComponentFactory(new ComponentFactory());
        ClipboardObject* clipboard = newClipboard(scene);
        scene.player.setComponentFactory(new CTComponentFactory());
        EXPECT_EQ(clipboard->platform(), nullptr);
        const Raised reading = raised(scene.core, [&] { clipboard->getString(); });
        EXPECT_EQ(reading.id, 2014);
        EXPECT_EQ(reading.name, "Error") << "an IllegalOperationError names itself Error";
        EXPECT_EQ(raised(scene.core, [&] { clipboard->clear(); }).id, 2014);
    });
}

TEST_F(ClipboardClassTest, FilePromisesAreCheckedButNotSupported) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ClipboardObject* clipboard = newClipboard(scene);
        EXPECT_EQ(scene.property(clipboard, "supportsFilePromise"), Nerith::kFalseValue);
        EXPECT_EQ(scene.callMethod(clipboard, "setData",
                                   {scene.string("qor:file promise list"), scene.newLog()->toValue()}),
                  Nerith::kFalseValue);
        const Raised files = raised(scene.core, [&] {
            Nerith::ScriptInstance* list = scene.newLog();
            const Nerith::TaggedValue notAFile = scene.string("a.txt");
            list->asArrayObject()->push(&notAFile, 1);
            scene.callMethod(clipboard, "setData", {scene.string("qor:file list"), list->toValue()});
        });
        EXPECT_EQ(files.message, "Data for file list format must be an array of Files");
    });
}

TEST_F(ClipboardClassTest, ADeadClipboardRefusesAccessButItsNativesWork) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ClipboardObject* clipboard = newClipboard(scene);
        clipboard->platform()->letGo();
        EXPECT_EQ(raised(scene.core, [&] { scene.property(clipboard, "formats"); }).name, "");
        const Raised dead = raised(scene.core, [&] {
            scene.callMethod(clipboard, "hasFormat", {scene.string("qor:text")});
        });
        EXPECT_EQ(dead.message, "Attempt to access a dead clipboard");
        EXPECT_EQ(dead.id, 0);
    });
}

TEST_F(ClipboardClassTest, APrivatePasteboardGoesWithItsClipboardAndTheGeneralOneStays) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ClipboardObject* clipboard = newClipboard(scene);
        const std::string name = pasteboardOf(clipboard).name();
        ASSERT_NE(ioskit::Pasteboard::pasteboardWithName(name), nullptr);
        clipboard->replacePlatform(PlayerScript::PlatformClipboard::kGeneral);
        EXPECT_EQ(ioskit::Pasteboard::pasteboardWithName(name), nullptr);
        const std::string general = pasteboardOf(clipboard).name();
        clipboard->replacePlatform(PlayerScript::PlatformClipboard::kPrivate);
        EXPECT_NE(ioskit::Pasteboard::pasteboardWithName(general), nullptr);
    });
}

TEST_F(ClipboardClassTest, AResetReferenceTableIsEmptyAgain) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::ClipboardReferenceTables* tables = scene.core.clipboardReferenceTables();
        ASSERT_NE(tables, nullptr);
        tables->table(1).add(scene.string("key"), scene.newLog()->toValue());
        tables->table(0).add(scene.string("kept"), scene.string("v"));
        PlayerScript::resetClipboardReferenceTable(tables, 1);
        EXPECT_FALSE(tables->table(1).contains(scene.string("key")));
        EXPECT_TRUE(tables->table(0).contains(scene.string("kept")));
    });
}

}  // namespace
}  // namespace player_script_testing

namespace player_script_testing {
namespace {

using JSClipboardTest = EventTest;

// A JSClipboard over a new private clipboard.
Nerith::ScriptInstance* newJSClipboard(EventScene& scene, bool writable, bool forDragging) {
    ClipboardObject* clipboard = newClipboard(scene);
    return scene.construct(ClipAbc::JSClipboard::kClassId,
                           {Nerith::booleanValue(writable), Nerith::booleanValue(forDragging), clipboard->toValue()});
}

ClipboardObject* clipboardBehind(EventScene& scene, Nerith::ScriptInstance* js) {
    return static_cast<ClipboardObject*>(Nerith::scriptObjectOf(scene.property(js, "clipboard")));
}

TEST_F(JSClipboardTest, AReadOnlyOneStoresNothingButClearsAll) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* js = newJSClipboard(scene, false, false);
        ClipboardObject* clipboard = clipboardBehind(scene, js);
        pasteboardOf(clipboard).setString("there");
        EXPECT_EQ(scene.callMethod(js, "setData", {scene.string("text/plain"), scene.string("t")}),
                  Nerith::kFalseValue);
        scene.callMethod(js, "clearData", {scene.string("text/plain")});
        EXPECT_EQ(textOf(scene, scene.callMethod(js, "getData", {scene.string("text/plain")})), "there");
        EXPECT_EQ(textOf(scene, scene.property(js, "types")), "text/plain");
        scene.callMethod(js, "clearAllData");
        EXPECT_EQ(pasteboardOf(clipboard).string().value_or("(none)"), "");
        scene.toplevel->setPublicProperty(js->toValue(), scene.core.internCString("effectAllowed"),
                                          scene.string("copy"));
        EXPECT_EQ(textOf(scene, scene.property(js, "effectAllowed")), "all");
        EXPECT_EQ(textOf(scene, scene.property(js, "dropEffect")), "null");
    });
}

TEST_F(JSClipboardTest, AURIListStoresOneURIAfterAComment) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* js = newJSClipboard(scene, true, false);
        const struct {
            const char* list;
            Nerith::TaggedValue stored;
        } kCases[] = {
            {"http://a\r\nhttp://b", Nerith::kFalseValue},
            {"#links\r\nhttp://a", Nerith::kTrueValue},
            {"http://a", Nerith::kTrueValue},
        };
        for (const auto& c : kCases)
            EXPECT_EQ(scene.callMethod(js, "setData", {scene.string("text/uri-list"), scene.string(c.list)}), c.stored)
                << c.list;
        const Raised wrong = raised(scene.core, [&] {
            scene.callMethod(js, "setData", {scene.string("text/html"), Nerith::integerValue(5)});
        });
        EXPECT_EQ(wrong.name, "TypeError");
        EXPECT_EQ(wrong.message, "Data for text/html must be of type String");
        Nerith::ClassClosure* cls = scene.toplevel->playerClass(ClipAbc::JSClipboard::kClassId);
        Nerith::ScriptInstance* uris = Nerith::scriptObjectOf(
            scene.callMethod(cls, "urisFromURIList", {scene.string("#c\nhttp://a\nhttp://b")}));
        EXPECT_EQ(textOf(scene, uris->toValue()), "http://a,http://b");
    });
}

TEST_F(JSClipboardTest, EffectsFollowTheDragOptions) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* js = newJSClipboard(scene, true, true);
        const auto set = [&](const char* name, const char* value) {
            scene.toplevel->setPublicProperty(js->toValue(), scene.core.internCString(name), scene.string(value));
        };
        EXPECT_EQ(textOf(scene, scene.property(js, "effectAllowed")), "all");
        EXPECT_EQ(textOf(scene, scene.property(js, "dropEffect")), "none");
        set("effectAllowed", "copyLink");
        EXPECT_EQ(textOf(scene, scene.property(js, "effectAllowed")), "copyLink");
        Nerith::ScriptInstance* options = Nerith::scriptObjectOf(scene.property(js, "dragOptions"));
        EXPECT_EQ(scene.property(options, "allowMove"), Nerith::kFalseValue);
        EXPECT_EQ(scene.property(options, "allowLink"), Nerith::kTrueValue);
        set("effectAllowed", "everything");
        EXPECT_EQ(textOf(scene, scene.property(js, "effectAllowed")), "copyLink");
        set("dropEffect", "all");
        EXPECT_EQ(textOf(scene, scene.property(js, "dropEffect")), "none");
        set("dropEffect", "move");
        EXPECT_EQ(textOf(scene, scene.property(js, "dropEffect")), "move");
    });
}

}  // namespace
}  // namespace player_script_testing

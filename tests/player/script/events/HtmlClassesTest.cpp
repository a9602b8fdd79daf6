// The HTML classes without an HTML engine: HTMLLoader unsupported and of
// size 0 whatever it is given, the capability constants, and the record
// classes keeping what they are made with.
#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace HtmlAbc = PlayerScript::PlayerLibraryAbc;
using HtmlClassesTest = EventTest;

std::string htmlText(EventScene& scene, Nerith::TaggedValue value) {
    if (Nerith::isNull(value))
        return "null";
    return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

TEST_F(HtmlClassesTest, HTMLLoaderIsUnsupportedAndKeepsNoSize) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ClassClosure* loaderClass = scene.toplevel->playerClass(HtmlAbc::HTMLLoader::kClassId);
        EXPECT_EQ(scene.property(loaderClass, "isSupported"), Nerith::kFalseValue);
        EXPECT_EQ(htmlText(scene, scene.property(loaderClass, "pdfCapability")), "3201");
        EXPECT_EQ(htmlText(scene, scene.property(loaderClass, "swfCapability")), "3221");
        Nerith::ScriptInstance* loader = scene.newDisplayObject(HtmlAbc::HTMLLoader::kClassId);
        scene.toplevel->setPublicProperty(loader->toValue(), scene.core.internCString("width"),
                                          scene.core.intToValue(100));
        EXPECT_EQ(htmlText(scene, scene.property(loader, "width")), "0");
        EXPECT_EQ(htmlText(scene, scene.property(loader, "location")), "null");
        EXPECT_EQ(scene.property(loader, "loaded"), Nerith::kFalseValue);
        EXPECT_EQ(htmlText(scene, scene.callMethod(loader, "getHistoryAt", {Nerith::integerValue(0)})),
                  "null");
        EXPECT_EQ(htmlText(scene, scene.callMethod(loaderClass, "createRootWindow")), "null");
    });
}

TEST_F(HtmlClassesTest, TheRecordsAndConstantsReadBackAsMade) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const struct {
            uint32_t classId;
            const char* name;
            const char* value;
        } kConstants[] = {
            {HtmlAbc::HTMLPDFCapability::kClassId, "STATUS_OK", "0"},
            {HtmlAbc::HTMLPDFCapability::kClassId, "ERROR_CANNOT_LOAD_READER", "3204"},
            {HtmlAbc::HTMLSWFCapability::kClassId, "ERROR_INSTALLED_PLAYER_TOO_OLD", "3222"},
        };
        for (const auto& c : kConstants)
            EXPECT_EQ(htmlText(scene, scene.property(scene.toplevel->playerClass(c.classId), c.name)),
                      c.value)
                << c.name;

        Nerith::ScriptInstance* options = scene.construct(HtmlAbc::HTMLWindowCreateOptions::kClassId, {});
        EXPECT_TRUE(std::isnan(scene.core.valueToNumber(scene.property(options, "x"))));
        EXPECT_TRUE(std::isnan(scene.core.valueToNumber(scene.property(options, "height"))));
        EXPECT_EQ(scene.property(options, "scrollBarsVisible"), Nerith::kTrueValue);
        EXPECT_EQ(scene.property(options, "fullscreen"), Nerith::kFalseValue);

        Nerith::ScriptInstance* item = scene.construct(
            HtmlAbc::HTMLHistoryItem::kClassId,
            {scene.string("http://a/"), scene.string("http://b/"), Nerith::kTrueValue, scene.string("T")});
        EXPECT_EQ(htmlText(scene, scene.property(item, "url")), "http://a/");
        EXPECT_EQ(htmlText(scene, scene.property(item, "originalUrl")), "http://b/");
        EXPECT_EQ(scene.property(item, "isPost"), Nerith::kTrueValue);
        EXPECT_EQ(htmlText(scene, scene.property(item, "title")), "T");

        Nerith::ScriptInstance* host = scene.construct(HtmlAbc::HTMLHost::kClassId, {Nerith::kFalseValue});
        EXPECT_EQ(htmlText(scene, scene.property(host, "htmlLoader")), "null");
    });
}

}  // namespace
}  // namespace player_script_testing

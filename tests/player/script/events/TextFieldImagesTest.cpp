// Inline images of HTML text fields made by remote content: the lines
// flowing around them, stacking by SWF version, the box a point hits,
// how they follow edits, a symbol's class or a URL's Loader as their
// content, a size that arrives with the loaded content; and one scene (a
// hovered link, an image still loading and a loaded PNG) against its
// reference image.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/PlaceInfo.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/SObject.h"
#include "display/StageCamera.h"
#include "display/StageObject.h"
#include "memory/SystemMalloc.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/events/PlayerClassCheck.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/content/images/ImageTestBytes.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "text/field/ELine.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFieldObject.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

using PlayerScript::TextFieldObject;
namespace ImageAbc = PlayerScript::PlayerLibraryAbc;

// Box glyphs 256 twips wide at 12 points (5120 of 20480 font units), each
// but the space a filled box on the baseline.
void defineBoxFont(ScriptPlayer* content) {
    SwfGen::FontDefinition font;
    font.name = "Times New Roman";
    font.ascent = 16384;
    font.descent = 4096;
    for (uint16_t code = 32; code < 127; code++) {
        SwfGen::FontGlyph glyph{code, 5120, {0, 5120, -16384, 4096}, {}};
        if (code != ' ')
            glyph.contours.push_back({1024, -10240, {{false, 0, 0, 4096, -10240}, {false, 0, 0, 4096, 0},
                                                      {false, 0, 0, 1024, 0}, {false, 0, 0, 1024, -10240}}});
        font.glyphs.push_back(glyph);
    }
    SwfGen::SwfBuffer tag;
    SwfGen::writeDefineFont(tag, font, SwfGen::FontTag::DefineFont3);
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(tag.size()));
    std::memcpy(data, tag.bytes().data(), tag.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(tag.size()));
    parser.buffer()->owned = 1;
    parser.readTagHeader(int32_t(tag.size()));
    content->defineFont2(parser);
}

// A 10 × 4 opaque PNG.
Bytes smallPng() {
    Bytes rows;
    for (int y = 0; y < 4; y++) {
        rows.push_back(0);
        for (int x = 0; x < 10; x++)
            rows.insert(rows.end(), {uint8_t(x * 25), 40, uint8_t(y * 60), 255});
    }
    return PngBytes().header(10, 4, 8, 6).imageData(rows).end().bytes;
}

// A remote content of the SWF version whose code makes the fields.
class RemoteFields {
public:
    RemoteFields(EventScene& scene, int swfVersion)
        : m_scene(scene), m_content(newContent(scene.player, newSandboxDomain(scene.player, 0))) {
        m_content->setSwfVersion(swfVersion);
        m_content->setScriptVersion3(true);
        scene.core.getToplevelForScriptPlayer(m_content);
        defineBoxFont(m_content);
        m_scope.emplace(&scene.core, scene.core.newCodeContext(m_content));
    }

    // A multiline, wrapping HTML field of the size (pixels), showing the
    // style sheet when one is given.
    // A field the timeline placed on the stage from a DefineEditText
    // record of HTML text (multiline, wrapping, embedded fonts), its
    // record read before any script object is made for it.
    SObject* placedField(const std::string& html) {
        constexpr uint16_t kFieldId = 20;
        constexpr uint16_t kFlags = RichEdit::kHasText | RichEdit::kHtml | RichEdit::kMultiline |
                                    RichEdit::kWordWrap | RichEdit::kUseOutlines;
        m_record = {uint8_t(kFlags), uint8_t(kFlags >> 8), 0};
        m_record.insert(m_record.end(), html.begin(), html.end());
        m_record.push_back(0);
        SCharacter* character = m_content->createCharacter(kFieldId);
        character->setKind(SCharacter::kEditText);
        character->setTagCode(37);
        character->bounds = SRECT{0, 6000, 0, 4000};
        character->edgeBounds = character->bounds;
        character->setData(0, int32_t(m_record.size()), 0);
        m_content->parser().attach(m_record.data(), 0, int32_t(m_record.size()));
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter;
        info.character = character;
        info.depth = 1;
        DisplayList* list = m_scene.player.displayList();
        SObject* node = list->placeObject(list->root(), info);
        if (node != nullptr)
            node->setThread(m_content);
        return node;
    }

    TextFieldObject* field(int32_t width, const char* html, int32_t height = 400,
                           Nerith::ScriptInstance* styleSheet = nullptr) {
        auto* object = static_cast<TextFieldObject*>(m_scene.construct(ImageAbc::TextField::kClassId, {}));
        RichEdit* edit = object->field();
        edit->setFlags(edit->flags() | RichEdit::kUseOutlines | RichEdit::kMultiline | RichEdit::kWordWrap);
        edit->setBounds(SRECT{0, width * 20, 0, height * 20});
        if (styleSheet != nullptr)
            object->set_styleSheet(styleSheet);
        edit->setText(html, true);
        return object;
    }

    ScriptPlayer* content() const { return m_content; }

private:
    EventScene& m_scene;
    ScriptPlayer* m_content;
    std::vector<uint8_t> m_record;
    std::optional<Nerith::CallFrameScope> m_scope;
};

std::vector<ImageTag*> imagesOf(RichEdit* field) {
    std::vector<ImageTag*> images;
    for (ImageTag* image = field->firstImageTag(); image != nullptr; image = image->next)
        images.push_back(image);
    return images;
}

std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += "word ";
    return text;
}

Nerith::TaggedValue reference(EventScene& scene, TextFieldObject* field, const char* id) {
    return scene.callMethod(field, "getImageReference", {scene.string(id)});
}

// The PNG's bytes loaded by a Loader.
void loadPng(EventScene& scene, Nerith::TaggedValue loader, const Bytes& png) {
    auto* array = static_cast<Nerith::ByteArrayObject*>(
        scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
    array->store().setLength(uint32_t(png.size()));
    std::copy(png.begin(), png.end(), array->store().writableBytes());
    scene.callMethod(Nerith::scriptObjectOf(loader), "loadBytes", {array->toValue()});
}

using TextFieldImagesTest = EventTest;

TEST_F(TextFieldImagesTest, LinesBesideALeftImageLeaveItsRoomUntilTheTextPassesIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        RemoteFields remote(scene, 10);
        const std::string html = "<textformat leftmargin=\"10\"><img src=\"zarvo.display.Sprite\" width=\"100\" "
                                 "height=\"50\" id=\"pic\">" + words(200) + "</textformat>";
        TextFieldObject* object = remote.field(300, html.c_str());
        RichEdit* field = object->field();
        ASSERT_EQ(imagesOf(field).size(), 1u);
        const ImageTag* image = imagesOf(field)[0];
        EXPECT_TRUE(image->atStart);
        EXPECT_FALSE(image->isImageFile);
        EXPECT_EQ(image->position, 0);
        // (100 + 2 × 8 + the margin of 10) pixels, until 50 + 2 × 8 pixels
        // of text are above the line.
        const int32_t room = (100 + 16 + 10) * 20;
        int32_t above = 0;
        int beside = 0;
        int clear = 0;
        for (int32_t i = 0; i < field->lineCount(); i++) {
            const int32_t expected = above < 66 * 20 ? room : 0;
            EXPECT_EQ(field->line(i).imageMarginLeft(), expected) << "line " << i << " below " << above;
            (expected != 0 ? beside : clear)++;
            above += field->lineMetrics(i).height();
        }
        EXPECT_GT(beside, 1);
        EXPECT_GT(clear, 1);
        TextLineMetricsRecord metrics{};
        ASSERT_TRUE(field->getLineMetrics(1, &metrics));
        EXPECT_GE(metrics.x, 126);
        // The symbol is the field's child, named, sized and placed.
        const Nerith::TaggedValue pic = reference(scene, object, "pic");
        ASSERT_FALSE(Nerith::isNull(pic));
        auto* sprite = static_cast<PlayerScript::DisplayObject*>(Nerith::scriptObjectOf(pic));
        EXPECT_EQ(sprite->node(), image->content.get());
        EXPECT_EQ(sprite->get_x(), 8 + 2);
        EXPECT_EQ(sprite->get_y(), 8 + 2);
        EXPECT_NE(image->holder.get(), nullptr) << "masked to the field";
    });
}

TEST_F(TextFieldImagesTest, RightImagesStackFromSwf9AndShareATopBefore) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        for (const int version : {8, 9}) {
            RemoteFields remote(scene, version);
            const std::string html = "ab<img src=\"zarvo.display.Sprite\" align=\"right\" width=\"50\" height=\"40\">"
                                     "<img src=\"zarvo.display.Sprite\" align=\"right\" width=\"30\" height=\"20\">" +
                                     words(100);
            RichEdit* field = remote.field(300, html.c_str())->field();
            const std::vector<ImageTag*> images = imagesOf(field);
            ASSERT_EQ(images.size(), 2u);
            const int32_t firstLine = field->lineMetrics(0).height();
            EXPECT_EQ(images[0]->top, firstLine) << version;
            EXPECT_EQ(images[1]->top, version >= 9 ? firstLine + (40 + 16) * 20 : firstLine) << version;
            EXPECT_EQ(field->line(1).imageMarginRight(), (50 + 16) * 20) << "the wider room holds";
            EXPECT_EQ(field->line(0).imageMarginRight(), 0);
        }
    });
}

// A Video made without a size is 320 by 240: an image naming a subclass
// that the field's content defined takes that.
TEST_F(TextFieldImagesTest, AnImageNamingAVideoClassTakesTheVideosSize) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        RemoteFields remote(scene, 10);
        const auto stub = Nerith::AotAbcStub{0, EventsBlock::aotAbcDescriptor.identifier}.toBytes();
        PlayerScript::handleDoABC(&scene.core, stub.data(), int32_t(stub.size()), remote.content(), false);
        TextFieldObject* object =
            remote.field(600, "<img src=\"playertest.display.TestVideo\" id=\"vid\">" "text text text");
        const std::vector<ImageTag*> images = imagesOf(object->field());
        ASSERT_EQ(images.size(), 1u);
        EXPECT_FALSE(images[0]->isImageFile);
        EXPECT_EQ(images[0]->width, 320);
        EXPECT_EQ(images[0]->height, 240);
        const Nerith::TaggedValue vid = reference(scene, object, "vid");
        ASSERT_FALSE(Nerith::isNull(vid));
        EXPECT_TRUE(PlayerScript::isPlayerClassInstance(&scene.core, vid, ImageAbc::Video::kClassId));
        EXPECT_EQ(object->field()->line(0).imageMarginLeft(), (320 + 16) * 20);
    });
}

TEST_F(TextFieldImagesTest, AnImageIsHitInItsBoxAndAnswersWithItsLink) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        RemoteFields remote(scene, 10);
        RichEdit* field = remote
                              .field(300, "<a href=\"event:pic\"><img src=\"zarvo.display.Sprite\" align=\"right\" "
                                          "width=\"50\" height=\"40\"></a>text")
                              ->field();
        const SRECT view = field->viewRect();
        const ImageTag* image = imagesOf(field).at(0);
        // (50 + 2 × 8) × 20 twips wide at the view's right edge.
        const int32_t left = view.xmax - 1320;
        const int32_t top = view.ymin + image->top;
        const struct {
            int32_t x, y;
            bool hit;
        } points[] = {{left + 1, top + 1, true},    {left, top + 1, false},         {view.xmax - 1, top + 1, true},
                      {left + 1, top + 1119, true}, {left + 1, top + 1120, false}, {left - 20, top + 100, false}};
        for (const auto& point : points)
            EXPECT_EQ(field->imageAtPoint({point.x, point.y}, false) == image, point.hit) << point.x << "," << point.y;
        EXPECT_STREQ(field->linkAtPoint(left + 10, top + 10, nullptr, false).c_str(), "event:pic");
    });
}

TEST_F(TextFieldImagesTest, ImagesFollowEditsAndLeaveWithTheirPlaceholders) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        RemoteFields remote(scene, 10);
        TextFieldObject* object =
            remote.field(300, "abcdef<img src=\"zarvo.display.Sprite\" width=\"20\" height=\"20\" id=\"dot\">tail");
        RichEdit* field = object->field();
        ImageTag* image = imagesOf(field).at(0);
        EXPECT_EQ(image->position, 6);
        EXPECT_NE(std::strstr(field->getHtmlText().c_str(), "<IMG SRC=\"zarvo.display.Sprite\" WIDTH=\"20\" "
                                                             "HEIGHT=\"20\" ID=\"dot\">"),
                  nullptr);
        field->deleteRange(1, 3);
        EXPECT_EQ(image->position, 4);
        field->setSelection(0, 0, true, false, false, false);
        field->insertChars(reinterpret_cast<const uint16_t*>(u"xyz"), 3, false, true);
        EXPECT_EQ(image->position, 7);
        ASSERT_FALSE(Nerith::isNull(reference(scene, object, "dot")));
        field->deleteRange(7, 8);
        EXPECT_EQ(field->firstImageTag(), nullptr);
        EXPECT_TRUE(Nerith::isNull(reference(scene, object, "dot"))) << "its objects left the field";
        EXPECT_EQ(field->getTextRange(0, field->textLength(), nullptr).c_str(), std::string("xyzadeftail"));
    });
}

TEST_F(TextFieldImagesTest, AUrlLoadsIntoALoaderWhoseSizeArrivesLate) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        RemoteFields remote(scene, 10);
        const Bytes png = smallPng();
        const struct {
            const char* html;
            bool tagGaveSize;
        } cases[] = {
            {"<img src=\"pic.png\" id=\"late\">" "text text text text", false},
            {"<img src=\"pic.png\" id=\"late\" width=\"40\" height=\"8\">" "text text text text", true},
            // A source that names no class is a URL after all.
            {"<img src=\"no.such.Symbol\" id=\"late\">" "text text text text", false},
        };
        for (const auto& c : cases) {
            TextFieldObject* object = remote.field(300, c.html);
            RichEdit* field = object->field();
            ImageTag* image = imagesOf(field).at(0);
            EXPECT_TRUE(image->isImageFile) << c.html;
            const Nerith::TaggedValue loader = reference(scene, object, "late");
            ASSERT_TRUE(PlayerScript::isPlayerClassInstance(&scene.core, loader, ImageAbc::Loader::kClassId));
            Nerith::ScriptInstance* log = scene.newLog();
            scene.listen(object, "change", scene.method(scene.newRecorder("change", log), "record"));
            const int32_t marginBefore = field->line(0).imageMarginLeft();
            loadPng(scene, loader, png);
            EXPECT_TRUE(image->sized) << c.html;
            auto* shown = static_cast<PlayerScript::DisplayObject*>(Nerith::scriptObjectOf(loader));
            if (c.tagGaveSize) {
                EXPECT_EQ(image->width, 40);
                EXPECT_EQ(shown->get_scaleX(), 4) << "scaled into the tag's box";
                EXPECT_EQ(shown->get_scaleY(), 2);
                EXPECT_EQ(field->line(0).imageMarginLeft(), marginBefore) << "the text stays";
                EXPECT_TRUE(scene.entries(log).empty());
            } else {
                EXPECT_EQ(image->width, 10) << c.html;
                EXPECT_EQ(image->height, 4);
                EXPECT_EQ(field->line(0).imageMarginLeft(), (10 + 16) * 20) << "laid out around it";
                EXPECT_EQ(scene.entries(log).size(), 1u) << "change";
            }
        }
    });
}

TEST_F(TextFieldImagesTest, ATimelineFieldMakesItsInitialImagesWithItsObject) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        RemoteFields remote(scene, 10);
        SObject* node = remote.placedField(
            "<img src=\"zarvo.display.Sprite\" width=\"20\" height=\"20\" id=\"pic\">" + words(30));
        ASSERT_NE(node, nullptr);
        RichEdit* field = RichEdit::forNode(node);
        ASSERT_NE(field, nullptr);
        ImageTag* image = imagesOf(field).at(0);
        EXPECT_EQ(image->content.get(), nullptr) << "no object to hold it yet";
        auto* object = static_cast<TextFieldObject*>(PlayerScript::createScriptObjectForNode(&scene.core, node, false));
        ASSERT_NE(object, nullptr);
        ASSERT_NE(image->content.get(), nullptr);
        EXPECT_EQ(image->content->parent(), node);
        const Nerith::TaggedValue pic = reference(scene, object, "pic");
        ASSERT_FALSE(Nerith::isNull(pic));
        EXPECT_EQ(static_cast<PlayerScript::DisplayObject*>(Nerith::scriptObjectOf(pic))->node(), image->content.get());
        EXPECT_NE(image->holder.get(), nullptr);
    });
}

TEST_F(TextFieldImagesTest, ANewViewMovesTheImagesAndRedrawsTheirMasks) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        RemoteFields remote(scene, 10);
        TextFieldObject* object = remote.field(
            200, "<img src=\"zarvo.display.Sprite\" align=\"right\" width=\"30\" height=\"20\" id=\"pic\">text",
            100);
        RichEdit* field = object->field();
        ImageTag* image = imagesOf(field).at(0);
        ASSERT_NE(image->holder.get(), nullptr);
        SObject* mask = image->holder;
        auto* pic = static_cast<PlayerScript::DisplayObject*>(image->content->scriptObject());
        const auto maskBox = [&] {
            SRECT box;
            mask->getBounds(box, false, false);
            return box;
        };
        EXPECT_EQ(pic->get_x(), 200 - 30 - 8);
        // Wider and taller: the right-aligned image follows the right edge,
        // and the mask covers the new box.
        field->setBounds(SRECT{0, 300 * 20, 0, 150 * 20});
        EXPECT_EQ(pic->get_x(), 300 - 30 - 8);
        EXPECT_EQ(image->holder.get(), mask) << "the same mask, drawn again";
        const SRECT box = maskBox();
        EXPECT_NEAR(box.xmax - box.xmin, 300 * 20, 20);
        EXPECT_NEAR(box.ymax - box.ymin, 150 * 20 - 60, 20);
        EXPECT_EQ(pic->node()->aux().maskPartner, mask);
    });
}

TEST_F(TextFieldImagesTest, TheSceneMatchesItsReferenceImage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        constexpr int32_t kWidth = 160;
        constexpr int32_t kHeight = 100;
        DisplayList& list = *scene.core.player()->displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kWidth * 20, 0, kHeight * 20});
        list.setCamera({0, kWidth * 20, 0, kHeight * 20}, {0, kWidth, 0, kHeight}, 2, StageCamera::kShowAll);
        display_testing::HeadlessViewClient client(kWidth, kHeight);
        coreplayer::View view(&list, &client);

        RemoteFields remote(scene, 10);
        Nerith::ScriptInstance* sheet = scene.construct(ImageAbc::StyleSheet::kClassId, {});
        scene.callMethod(sheet, "parseCSS", {scene.string("a { color: #2040C0; } a:hover { color: #E02020; }")});
        TextFieldObject* object = remote.field(
            150,
            "<p><a href=\"event:go\">go there</a> <img src=\"wait.png\" id=\"wait\" align=\"right\" width=\"24\" "
            "height=\"16\">and read <img src=\"pic.png\" id=\"png\">the text that flows around the pictures</p>",
            90, sheet);
        RichEdit* field = object->field();
        field->setFlags(field->flags() | RichEdit::kBorder);
        object->set_x(5);
        object->set_y(5);
        scene.callMethod(scene.stage(), "addChild", {object->toValue()});
        loadPng(scene, reference(scene, object, "png"), smallPng());
        // The pointer rests on the link's first character.
        SRECT box;
        ASSERT_TRUE(field->getCharBoundaries(0, &box, false));
        field->updateLinkHover((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, false);
        ASSERT_EQ(field->linkHoverState(), RichEdit::kLinkHover);
        list.render();

        const std::string path = std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + "/text-field-images.png";
        EXPECT_EQ(bytesOffReference(imageOfCanvas(client.lastContext->pixels()), path, 0), std::optional<size_t>(0))
            << path;
    });
}

}  // namespace
}  // namespace player_script_testing

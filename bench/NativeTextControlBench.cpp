// The native text controls laid over the stage.
//
// Drawing: a 300 × 40 StageText control (background, border and one line
// of text in the device's Helvetica, as drawViewPortToBitmapData draws it)
// beside cairo drawing the same text in the same installed face through its
// FreeType backend into an image of the same size (a benchmark peer only):
// each iteration clears to the background, draws the text and the border.
//
// Typing: one keystroke into a classic input field edited through its
// native control, fields of 1,000 and 100,000 characters, in paragraphs of
// about 100 characters and as one paragraph: the control's edit, its whole
// text copied back into the field, the differing middle replaced there and
// the text after the edit wrapped again. Each iteration types a character
// in the middle of the text and deletes it again (two keystrokes), so the
// text keeps its length; a keystroke is linear when the larger field costs
// about a hundred times the smaller.
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "PlayerBenchSupport.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "extensions/stagetext/TextControlImage.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/TextEditController.h"
#include "platform/ioskit/DeviceFontList.h"
#include "platform/ioskit/TextControl.h"
#include "text/field/RichEdit.h"
#include "text/field/device/ECharFormat.h"

namespace {

constexpr int32_t kControlWidth = 300;
constexpr int32_t kControlHeight = 40;
constexpr double kFontSize = 20;
constexpr const char* kFamily = "Helvetica";
constexpr const char* kLine = "The quick brown fox jumps over";

// ---- Drawing ----

void stageTextControlDraw(benchmark::State& state) {
    ioskit::TextControl control(ioskit::TextControl::Kind::kSingleLine);
    control.setFont(kFamily, kFontSize);
    control.setText(std::u16string(kLine, kLine + std::char_traits<char>::length(kLine)));
    control.setTextColor({0.1, 0.1, 0.1, 1});
    control.setBackgroundColor({1, 1, 1, 1});
    control.setBorderColor({0, 0, 0, 1});
    control.setBorderWidth(1);
    std::vector<uint32_t> pixels(size_t(kControlWidth) * kControlHeight);
    const PixelRows rows{pixels.data(), kControlWidth, kControlHeight, kControlWidth, true};
    TextControlImageCache cache;
    for (auto _ : state) {
        drawTextControl(control, 1.0, rows, cache);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void cairoTextDraw(benchmark::State& state) {
    const ioskit::DeviceFace* face = ioskit::findDeviceFace(kFamily);
    if (face == nullptr) {
        state.SkipWithError("no installed face stands in for Helvetica");
        return;
    }
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, face->file.c_str(), face->index, &ftFace) != 0) {
        state.SkipWithError("FreeType cannot open the face");
        return;
    }
    cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kControlWidth, kControlHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, fontFace);
    cairo_set_font_size(cr, kFontSize);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    // One line centred vertically, as the control places it.
    const double baseline = (kControlHeight - (extents.ascent + extents.descent)) / 2 + extents.ascent;
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, 0, baseline);
        cairo_show_text(cr, kLine);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, kControlWidth - 1, kControlHeight - 1);
        cairo_stroke(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(fontFace);
    FT_Done_Face(ftFace);
    FT_Done_FreeType(library);
}

// ---- Typing ----

// Words and spaces, `length` units, with a line break after every
// `paragraph` units (none for 0).
std::string fieldContent(int64_t length, int64_t paragraph) {
    static constexpr const char* kWords[] = {"tile ", "merge ", "score ", "board ", "swipe ", "two "};
    std::string text;
    for (size_t i = 0; int64_t(text.size()) < length; i++) {
        text += kWords[i % std::size(kWords)];
        if (paragraph > 0 && int64_t(text.size()) % paragraph < 6)
            text += '\n';
    }
    text.resize(size_t(length));
    return text;
}

// A multi-line, word-wrapped input field of `length` characters on the
// stage (in paragraphs of about the second argument's length; 0: one
// paragraph), focused and edited through its native control, the caret in
// the middle.
void classicFieldKeystroke(benchmark::State& state) {
    benchsupport::withPlayer([&](CTPlayer& player) {
        ScriptPlayer* movie = player.rootPlayer();
        movie->setSwfVersion(10);
        DisplayList& list = *player.displayList();
        SCharacter* character = movie->createCharacter(100);
        character->setKind(SCharacter::kEditText);
        character->setData(0, 0, 0);
        character->bounds = {0, 6000, 0, 8000};
        SObject* node = list.placeObject(list.root(), character, 1, nullptr);
        node->setThread(movie);
        ECharFormat format;
        format.set("_sans", -240, 0, 0xFF000000, 10);
        RichEdit* field = RichEdit::create(&player, node, format);
        node->setEditText(field);
        field->setFlags(RichEdit::kMultiline | RichEdit::kWordWrap);
        field->setBounds(character->bounds);
        const std::string content = fieldContent(state.range(0), state.range(1));
        field->setText(content.c_str(), false);
        list.setTextFocus(node);
        {
            TextEditController controller(&player);
            if (!controller.showSoftKeyboard(true) || controller.editedField() != field) {
                state.SkipWithError("the field is not edited natively");
                return;
            }
            ioskit::TextControl& editor = controller.editor(true);
            const size_t middle = content.size() / 2;
            for (auto _ : state) {
                editor.select(middle, middle);
                editor.type(u"x");
                editor.deleteBackward();
            }
            if (field->textLength() != int32_t(content.size()))
                state.SkipWithError("the field lost its text");
            controller.showSoftKeyboard(false);
        }
        list.setTextFocus(nullptr);
    });
    state.SetItemsProcessed(state.iterations() * 2);
}

}  // namespace

BENCHMARK(stageTextControlDraw);
BENCHMARK(cairoTextDraw);
BENCHMARK(classicFieldKeystroke)
    ->Args({1000, 100})
    ->Args({100000, 100})
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMicrosecond);

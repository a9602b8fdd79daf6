#include <memory>
#include <string>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/SObject.h"
#include "display/StaticText.h"
#include "display/StaticTextGpu.h"
#include "display/StaticTextRecords.h"
#include "display/TextSelection.h"
#include "player/CorePlayer.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/shape/GPUShapeLists.h"
#include "render/gpu/shape/GpuShapeRecords.h"

namespace {

// Glyph outlines use fill style 1 of a one-entry table and the even-odd
// rule, as the software renderer reads them.
constexpr int32_t kGlyphFillStyles = 1;

void failGpuText(ScriptPlayer& movie, uint16_t textId, const char* why) {
    if (CorePlayer* player = movie.player())
        player->setContentError(movie.url(), "the text of character " + std::to_string(textId) + ": " + why);
}

bool gpuTextFailed(ScriptPlayer& movie) {
    return movie.player() != nullptr && movie.player()->contentError();
}

// The font's cached geometry of the glyph whose outline starts at `start`,
// read and cached when missing; null for an empty outline (which is not
// kept) or one the cache refused.
GPUShapeList* glyphGeometry(GLRenderInterface& ri, FontCharacter& font, int64_t start) {
    const auto key = int32_t(start);
    if (GpuGeometry* cached = font.findGlyphGeometry(key))
        return static_cast<GPUShapeList*>(cached);
    SwfStreamParser stream;
    stream.attach(font.data(), key, font.dataLength());
    bool ended = false;
    std::unique_ptr<GPUShape> shape =
        parseGpuShapeRecords(ri.shapeBuilder(), stream, kGlyphFillStyles, 0, true, 0, ended);
    if (shape == nullptr || shape->isEmpty())
        return nullptr;
    auto list = std::make_unique<GPUShapeList>();
    list->append(std::move(shape));
    GPUShapeList* kept = list.get();
    return font.addGlyphGeometry(ri.cacheList(), key, list.release()) ? kept : nullptr;
}

}  // namespace

void StaticText::drawGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state) {
    ScriptPlayer& movie = *node.character()->movie();
    const uint16_t textId = node.character()->id();
    if (movie.parser().data() == nullptr)
        return;
    StaticTextRecords records(movie, *node.character(), swf8OrLater(node));
    if (!records.begin(state.matrix)) {
        failGpuText(movie, textId, records.error());
        return;
    }
    const TextSelection* selection = node.textSelection();
    if (selection != nullptr && selection->selectedCount <= 0)
        selection = nullptr;
    SolidColorFill fill;
    bool coloured = false;
    GpuDrawState glyphState = state;
    while (!gpuTextFailed(movie)) {
        switch (records.next()) {
            case StaticTextRecords::Step::kRecord:
                if (records.recordHasColour()) {
                    fill.setColour(records.colour());
                    coloured = true;
                }
                break;
            case StaticTextRecords::Step::kGlyph: {
                if (!records.glyphInFont())
                    break;  // skipped, though the pen still moves
                FontCharacter& font = *records.font();
                records.glyphMatrix(glyphState.matrix);
                const auto number = size_t(records.glyphNumber());
                SRECT box;
                if (selection != nullptr && number < selection->selected.size() &&
                    selection->selected[number] != 0 && glyphAdvanceBox(&font, records.glyphIndex(), box)) {
                    box.inset(-kHighlightMargin);
                    SolidColorFill highlight;
                    highlight.setColour(selection->colour);
                    GpuDrawState boxState = glyphState;
                    boxState.colorTransform = GpuColorTransform{};
                    if (ri.setupFill(boxState, nullptr, 0, highlight, nullptr, 1, nullptr))
                        ri.fillRect(float(box.xmin), float(box.ymin), float(box.xmax), float(box.ymax));
                }
                if (!coloured)
                    break;  // no record gave the text a colour yet
                const int64_t start = font.glyphOutlineStart(records.glyphIndex());
                if (start < 0) {
                    failGpuText(movie, textId, "a glyph offset lies outside its font");
                    return;
                }
                if (GPUShapeList* geometry = glyphGeometry(ri, font, start))
                    geometry->first()->draw(ri, glyphState, nullptr, &fill);
                break;
            }
            case StaticTextRecords::Step::kEnd:
                return;
            case StaticTextRecords::Step::kError:
                failGpuText(movie, textId, records.error());
                return;
        }
    }
}

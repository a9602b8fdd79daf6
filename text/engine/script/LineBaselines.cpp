#include "text/engine/script/LineBaselines.h"

#include "player/script/PlayerToplevel.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/lineoutput/Baselines.h"
#include "text/engine/script/FontDescriptionObject.h"
#include "text/engine/script/FontResolution.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextEngineSupport.h"

namespace PlayerScript {

void computeBaselines(TextBlockObject* block, GlyphRun* paragraph, int32_t first, int32_t end, bool vertical,
                      int32_t out[8], int32_t engineTable[6]) {
    PlayerToplevel* toplevel = PlayerToplevel::of(block);
    SfntFont* font = nullptr;
    int32_t size = 0;
    if (auto* description = static_cast<FontDescriptionObject*>(block->get_baselineFontDescription())) {
        font = findFontForDescription(toplevel, description);
        size = int32_t(block->get_baselineFontSize() * 2048 + 0.5);
    } else {
        // The first run of the strictly largest size; inline objects and
        // groups carry no font of their own.
        for (int32_t i = first; i < end; i++) {
            const uint32_t kind = paragraph->kind(i);
            if (kind == kElementGraphic || kind == kElementGroup || paragraph->font(i) == nullptr)
                continue;
            if (font == nullptr || paragraph->fontSize(i) > size) {
                font = paragraph->font(i);
                size = paragraph->fontSize(i);
            }
        }
    }
    for (int32_t i = 0; i < 6; i++)
        engineTable[i] = 0;
    if (font != nullptr) {
        FontError status = 0;
        fontBaselines(&status, font, size, block->baselineZeroCode(), vertical, engineTable);
        raiseFontEngineError(status, toplevel);
    }
    for (int32_t i = 0; i < 6; i++)
        out[i] = engineTable[i];
    const bool romanZero = block->baselineZeroCode() >= 3;
    out[6] = romanZero ? engineTable[4] : engineTable[0];
    out[7] = romanZero ? engineTable[5] : engineTable[2];
}

}  // namespace PlayerScript

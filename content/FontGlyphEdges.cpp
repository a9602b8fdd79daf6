// A font-engine glyph drawn from its outline: the outline path of text
// whose glyphs the glyph renderer does not take.
#include "content/FontCharacter.h"
#include "display/edges/EdgeBuilder.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/Matrix.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/CorePlayer.h"

void FontCharacter::drawGlyph(CorePlayer& player, NodeEdges& edges, RColor* colour, uint16_t glyph,
                              const MATRIX& matrix) {
    CriticalSectionHolder hold(&player.mainLock());
    // 1024 in 16.16.
    MATRIX em;
    em.setFixedScale(0x4000000, 0x4000000);
    prepareOutline(glyph, em);
    EdgeBuilder builder(edges.player(), &edges.edges);
    builder.fill0 = colour;
    OutlineSegment segment;
    for (int step = nextOutlineSegment(&matrix, &segment); step != kOutlineEnd;
         step = nextOutlineSegment(&matrix, &segment)) {
        if (step != kSegmentDrawn)
            continue;  // a move starts the next contour
        SCURVE curve;
        curve.set({segment.startX, segment.startY}, {segment.controlX, segment.controlY},
                  {segment.endX, segment.endY});
        curve.isLine = segment.isLine ? 1 : 0;
        builder.addCurve(curve);
    }
}

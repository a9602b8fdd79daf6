#include "display/edges/ShapeEdges.h"

#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "display/edges/EdgeBuilder.h"
#include "display/edges/StrokeBuilder.h"
#include "render/software/EdgeAllocator.h"
#include "render/software/RColor.h"
#include "render/software/RatioInterpolation.h"
#include "render/software/RenderHost.h"

namespace {

// The builder's fills after a style change: a missing fill 0 takes fill 1's
// place; two fills bound each other's sides, one fill follows the shape's
// rule.
void takeFills(EdgeBuilder& builder, const ShapeParser& parser) {
    RColor* fill0 = parser.fill(parser.currentFill0());
    RColor* fill1 = parser.fill(parser.currentFill1());
    if (!fill0) {
        fill0 = fill1;
        fill1 = nullptr;
    }
    builder.fill0 = fill0;
    builder.fill1 = fill1;
    builder.fillRule = fill1 ? kRuleTwoSided : parser.windingRule ? kRuleWinding : kRuleEvenOdd;
}

void addFilledEdge(EdgeBuilder& builder, const SCURVE& edge) {
    if (builder.fill0 || builder.fill1) {
        builder.addCurve(edge);
    }
}

// The stroke of the parser's current line style, when it draws one. Every
// style change that moves or changes the line ends the subpath before: a
// stroke never bridges a move. A mask layer strokes nothing, the line styles
// of arrays that come after the first included.
class ShapeStroke {
public:
    ShapeStroke(NodeEdges& node, bool noStroke)
        : m_node(node),
          m_builder(node.player(), node.renderTarget, &node.edges),
          m_noStroke(noStroke || node.clipDepth != 0) {}

    // A change of fills alone keeps the subpath going.
    void styleChanged(const ShapeParser& parser, int change) {
        if (!(change & (ShapeParser::kMoveTo | ShapeParser::kLine | ShapeParser::kNewStyles))) {
            return;
        }
        m_builder.endStroke();
        const ShapeParser::LineStyle& line = parser.line(parser.currentLine());
        m_active = !m_noStroke && parser.currentLine() != 0 && line.colour != nullptr;
        if (m_active) {
            m_node.stroked = true;
            m_builder.lineFlags = line.flags & ~ShapeParser::kHasFill;
            m_builder.miterLimit = line.miterLimit;
            m_builder.beginStroke(line.width, line.colour);
        }
    }
    void add(const SCURVE& edge) {
        if (m_active) {
            m_builder.addSegment(edge);
        }
    }
    void end() { m_builder.endStroke(); }

private:
    NodeEdges& m_node;
    StrokeBuilder m_builder;
    bool m_noStroke;
    bool m_active = false;
};

// The fill and line styles of a character's records, the line colours
// dropped when nothing strokes them.
bool readStyles(NodeEdges& node, ShapeParser& parser, bool morph, int32_t limit, bool noStroke) {
    if (!(morph ? parser.readMorphStyles(limit) : parser.readStyles())) {
        return false;
    }
    if (noStroke) {
        for (int32_t i = 1; i <= parser.lineCount(); i++) {
            parser.clearLineColour(i);
        }
    } else if (node.clipDepth != 0) {
        useClipColour(node, parser, true);
    }
    return true;
}

void prepareParser(NodeEdges& node, ShapeParser& parser) {
    parser.rasterizer = node.renderTarget;
    parser.fillChainLink = node.colourRingEnd();
}

SPOINT interpolatePoint(SPOINT start, SPOINT end, int32_t ratio) {
    return {interpolateValue(start.x, end.x, ratio), interpolateValue(start.y, end.y, ratio)};
}

// The next edge of an outline, following its moves; false at its end.
bool nextEdge(ShapeParser& parser, SCURVE& edge) {
    while (!parser.stream.overrun) {
        int record = parser.readShapeRecord(edge);
        if (record == ShapeParser::kEdge) {
            return !parser.stream.overrun;
        }
        if (record == ShapeParser::kEndOfShape) {
            return false;
        }
    }
    return false;
}

}  // namespace

void NodeEdges::clear() {
    m_player.edgeAllocator().freeChain(edges);
    edges = nullptr;
    stroked = false;
    while (colours) {
        RColor* next = colours->chainNext;
        delete colours;
        colours = next;
    }
}

RColor** NodeEdges::colourRingEnd() {
    RColor** link = &colours;
    while (*link) {
        link = &(*link)->chainNext;
    }
    return link;
}

RColor* clipColour(NodeEdges& node) {
    RColor* colour = new RColor();
    colour->setFillType(FillType::Clip);
    colour->flags |= RColor::kClipColour;
    // Until clip layers exist a clip colour leaves what lies below it.
    colour->blendMode = kFillTransparent;
    *node.colourRingEnd() = colour;
    if (node.renderTarget) {
        colour->buildCache(node.renderTarget);
    }
    return colour;
}

void useClipColour(NodeEdges& node, ShapeParser& parser, bool makeColour) {
    if (makeColour && parser.fillCount() > 0) {
        RColor* clip = clipColour(node);
        // Fills the parser makes later go after the clip colour.
        parser.fillChainLink = &clip->chainNext;
        for (int32_t i = 1; i <= parser.fillCount(); i++) {
            parser.replaceFill(i, clip);
        }
    }
    for (int32_t i = 1; i <= parser.lineCount(); i++) {
        parser.clearLineColour(i);
    }
}

bool buildShapeEdges(NodeEdges& node, ShapeParser& parser, bool fromRecords, bool noStroke) {
    prepareParser(node, parser);
    EdgeBuilder builder(node.player(), &node.edges);
    ShapeStroke stroke(node, noStroke);
    if (fromRecords) {
        if (!readStyles(node, parser, false, 0, noStroke)) {
            return false;
        }
    } else {
        parser.readIndexWidths();
    }
    SCURVE edge;
    while (!parser.stream.overrun) {
        int record = parser.readShapeRecord(edge);
        if (parser.stream.overrun || record == ShapeParser::kEndOfShape) {
            break;
        }
        if (record == ShapeParser::kEdge) {
            addFilledEdge(builder, edge);
            stroke.add(edge);
        } else {
            takeFills(builder, parser);
            stroke.styleChanged(parser, record);
        }
    }
    stroke.end();
    parser.stream.returnUnusedBitBytes();
    return !parser.stream.overrun;
}

bool buildMorphEdges(NodeEdges& node, ShapeParser& parser) {
    prepareParser(node, parser);
    uint32_t offset = parser.stream.getUI32();
    int64_t endStart = int64_t(parser.stream.position) + offset;
    if (parser.stream.overrun || (offset & 0x80000000u) || endStart > parser.stream.bufferLength()) {
        parser.content().setContentError();
        return false;
    }
    if (!readStyles(node, parser, true, int32_t(endStart), false)) {
        return false;
    }
    ShapeParser end(parser.content(), parser.stream.data(), int32_t(endStart), parser.stream.bufferLength(),
                    parser.matrix());
    end.lenient = true;  // its style changes only move: the styles are the start's
    end.readIndexWidths();

    EdgeBuilder builder(node.player(), &node.edges);
    ShapeStroke stroke(node, false);
    SCURVE from, to;
    while (!parser.stream.overrun) {
        int record = parser.readShapeRecord(from);
        if (parser.stream.overrun || record == ShapeParser::kEndOfShape) {
            break;
        }
        if (record != ShapeParser::kEdge) {
            takeFills(builder, parser);
            stroke.styleChanged(parser, record);
            continue;
        }
        if (!nextEdge(end, to)) {
            break;
        }
        SCURVE edge;
        edge.set(interpolatePoint(from.anchor1, to.anchor1, parser.morphRatio),
                 interpolatePoint(from.control, to.control, parser.morphRatio),
                 interpolatePoint(from.anchor2, to.anchor2, parser.morphRatio));
        edge.isLine = from.isLine && to.isLine;
        addFilledEdge(builder, edge);
        stroke.add(edge);
    }
    stroke.end();
    parser.stream.returnUnusedBitBytes();
    return !parser.stream.overrun && !end.stream.overrun;
}

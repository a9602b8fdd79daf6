// Building a display node's edges and fills from its character: the shape
// and style records of a shape, the two outlines of a morph shape at the
// node's ratio, and glyph outlines, with the outlines of their strokes
// (StrokeBuilder); masks draw with the clip colour and no strokes.
#pragma once

#include <cstdint>

class Rasterizer;
class RColor;
class RenderHost;
class ShapeParser;
struct REdge;

// What edge building reads and fills of a display node: its edge list, its
// colour ring (the fills, linked through chainNext, that the rasterizer
// takes with the edges), the rasterizer it draws for and its clip depth.
// It owns the edges and fills and gives them back when cleared.
class NodeEdges {
public:
    explicit NodeEdges(RenderHost& player) : m_player(player) {}
    ~NodeEdges() { clear(); }
    NodeEdges(const NodeEdges&) = delete;
    NodeEdges& operator=(const NodeEdges&) = delete;

    // Frees the edges and the fills.
    void clear();
    // Where the next fill is linked on the ring.
    RColor** colourRingEnd();

    RenderHost& player() const { return m_player; }

    REdge* edges = nullptr;
    RColor* colours = nullptr;
    Rasterizer* renderTarget = nullptr;  // when the node draws into a canvas
    uint16_t clipDepth = 0;              // non-zero: the node is a mask layer
    bool stroked = false;                // some edges outline a stroke

private:
    RenderHost& m_player;
};

// A new clip colour on the node's ring, prepared for its render target.
RColor* clipColour(NodeEdges& node);
// Masks need coverage only: with makeColour, every fill style of the parser
// becomes one new clip colour; every line style loses its colour.
void useClipColour(NodeEdges& node, ShapeParser& parser, bool makeColour);

// The parser's records to the node's edges and colour ring: from records,
// the style arrays first; otherwise (glyph outlines) only the index widths.
// noStroke drops every line style's colour. False when the records were
// malformed (the parser's overrun flag is set).
bool buildShapeEdges(NodeEdges& node, ShapeParser& parser, bool fromRecords, bool noStroke);
// A morph shape at the parser's ratio: the parser stands at the 32-bit
// offset of the end outline, which the morph styles and the start outline
// follow. An offset with its top bit set or past the data sets the
// content-error flag.
bool buildMorphEdges(NodeEdges& node, ShapeParser& parser);

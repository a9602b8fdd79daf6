// ShapeParser: reads a shape character's SHAPEWITHSTYLE bytes (or a morph
// shape's) for a renderer. The renderer builds one on its stack over the
// character's data with the object's matrix (twips to device sub-pixels)
// and colour transform, asks for the style arrays, then for one shape
// record after another. Every fill and line style becomes a rasterizer fill
// (RColor): colour-transformed, premultiplied, its gradient matrix composed
// with the shape's and the device's, and prepared for the rasterizer's
// canvas. Morph shapes are read at a ratio between their start and end.
//
// Every read goes through the stream's bound tests: malformed data sets the
// stream's overrun flag and the caller abandons the shape.
#pragma once

#include <cstdint>
#include <memory>

#include "content/parsing/SwfStreamParser.h"
#include "display/geometry/Matrix.h"
#include "render/software/ColorTransform.h"

class RColor;
class Rasterizer;
class ShapeContent;
struct SCURVE;
struct Scale9Transform;

class ShapeParser {
public:
    // readShapeRecord's answers: an edge, the end of the shape, or the
    // flags of a style change.
    static constexpr int kEdge = 0;
    static constexpr int kEndOfShape = 128;
    enum StyleChange : int { kMoveTo = 1, kFill0 = 2, kFill1 = 4, kLine = 8, kNewStyles = 16 };

    // The line style records: LINESTYLE; LINESTYLE2 with a one-byte flag
    // field whose start cap also serves as end cap; LINESTYLE2
    // (DefineShape4, DefineMorphShape2).
    enum LineStyleForm : uint8_t { kLineStyle = 0, kLineStyle2Short = 1, kLineStyle2 = 2 };

    // LINESTYLE2 flags: bits 7..6 start cap, 5..4 join, 9..8 end cap.
    enum LineFlags : uint16_t {
        kPixelHinting = 0x01,
        kNoVScale = 0x02,
        kNoHScale = 0x04,
        kHasFill = 0x08,
        kNoClose = 0x400,
    };
    static constexpr int kMiterJoin = 2;

    struct LineStyle {
        RColor* colour;
        uint16_t width;       // device units
        uint16_t miterLimit;  // 8.8
        uint16_t flags;
    };

    // An overrun is reported to the content when start lies outside the
    // data; a negative length is unknown.
    ShapeParser(ShapeContent& content, const uint8_t* data, int32_t start, int32_t length,
                const MATRIX& matrix);
    // Frees the fills on the parser's own chain (fills prepared on a
    // rasterizer go before its host).
    ~ShapeParser();
    ShapeParser(const ShapeParser&) = delete;
    ShapeParser& operator=(const ShapeParser&) = delete;

    // FILLSTYLEARRAY, LINESTYLEARRAY, then the fill and line index widths:
    // 1, or 0 on an overrun or when memory runs out (the arrays then hold
    // what was read).
    int readStyles();
    // MORPHFILLSTYLEARRAY and MORPHLINESTYLEARRAY at the morph ratio, then
    // the index widths; a style starting at or past `limit` fails the call.
    int readMorphStyles(int32_t limit);
    // One FILLSTYLE or MORPHFILLSTYLE into the fill: the position after it,
    // or 1 with the overrun flag.
    int32_t readFillStyle(RColor& fill);
    int32_t readMorphFillStyle(RColor& fill);
    // kEdge with the edge's points transformed (a straight edge has its
    // control point at the middle), kEndOfShape, or the style-change flags.
    int readShapeRecord(SCURVE& edge);
    // Outlines without style arrays (glyphs, a morph's end shape): restarts
    // the bit buffer and reads the fill and line index widths.
    void readIndexWidths();

    // Where the extra matrix of buildFillMatrix applies.
    enum ExtraMatrixMode : int { kExtraBeforeFill = 0, kExtraAfterShape = 1 };
    // Composes a gradient's or bitmap's matrix with the shape's and the
    // device's into the fill's inverse (when `build`) and prepares the fill for painting;
    // nothing without a rasterizer.
    void buildFillMatrix(RColor& fill, bool build, const MATRIX* extra, ExtraMatrixMode extraMode);
    // RGB or RGBA (by withAlpha) as 0xAARRGGBB, alpha 0xFF when absent.
    uint32_t getColorARGB() { return readARGB(withAlpha); }

    // ---- Settings, written before reading ----
    SwfStreamParser stream;
    Rasterizer* rasterizer = nullptr;  // null: no fill matrices, no preparing
    ColorTransform colorTransform;     // flags 0: none
    int32_t morphRatio = 0;            // 0..65536
    int32_t deviceScale = 4;           // the display list's, for non-scaling lines
    bool withAlpha = false;            // RGBA colours (DefineShape3 and 4)
    bool buildFillMatrices = true;
    bool lenient = false;         // style indices out of range are cleared without an overrun
    bool forceSmoothing = false;  // bitmap fills smooth even when their style asks not to
    bool windingRule = false;     // fills use the non-zero rule (DefineShape4's flag)
    LineStyleForm lineStyleForm = kLineStyle;
    // Every fill made is linked at *fillChainLink, which then moves to the
    // fill's chainNext. It starts at the parser's own chain, which the
    // parser frees; a caller may point it into its own list.
    RColor* fillChain = nullptr;
    RColor** fillChainLink = &fillChain;

    // Under a scale-9 grid every outline point is mapped through the grid's
    // regions to the target instead of through the matrix, and plain line
    // widths ignore the stretching; null (the default) drops the grid.
    // Set before reading records.
    void setScale9(const Scale9Transform* transform);
    const Scale9Transform* scale9() const { return m_scale9; }

    // ---- What has been read ----
    ShapeContent& content() const { return m_content; }
    const MATRIX& matrix() const { return m_matrix; }
    int32_t fillCount() const { return m_fillCount; }
    int32_t lineCount() const { return m_lineCount; }
    // Styles of all earlier arrays: fills and lines are numbered from it.
    int32_t styleBase() const { return m_styleBase; }
    int fillBits() const { return m_fillBits; }
    int lineBits() const { return m_lineBits; }
    // Index 0 is no fill (null) and no line (all zero).
    RColor* fill(int32_t index) const { return m_fills[index]; }
    const LineStyle& line(int32_t index) const { return m_lines[index]; }
    // Masks draw coverage only: their fills are swapped for the clip colour
    // and their lines lose their colour.
    void replaceFill(int32_t index, RColor* fill) { m_fills[index] = fill; }
    // Glyph outlines carry no styles: their fill 1 is the text's colour.
    void useGlyphFill(RColor* fill) {
        m_fillCount = 1;
        m_fills[1] = fill;
    }
    void clearLineColour(int32_t index) { m_lines[index].colour = nullptr; }
    int32_t currentFill0() const { return m_fill0; }
    int32_t currentFill1() const { return m_fill1; }
    int32_t currentLine() const { return m_line; }
    SPOINT currentPoint() const { return m_point; }  // shape units
    SPOINT currentDevicePoint() const { return m_devicePoint; }

private:
    static constexpr int32_t kInlineFillEntries = 256;
    static constexpr int32_t kInlineLineEntries = 128;

    int readStyleArrays(bool morph, int32_t limit);
    int32_t readFillStyleRecord(RColor& fill, bool morph);
    bool prepareFillTable(int32_t count, bool escaped);
    bool prepareLineTable(int32_t count, bool large);
    RColor* newFill(int32_t number);
    void readLineStyle(LineStyle& line);
    void readMorphLineStyle(LineStyle& line);
    uint16_t readLineFlags(LineStyle& line);
    int32_t lineWidth(int32_t width, uint16_t flags, int32_t deviceDivisor) const;
    void readGradient(RColor& fill, uint8_t type);
    void readMorphGradient(RColor& fill, uint8_t type);
    void setBitmapFill(RColor& fill, uint16_t id, const MATRIX& matrix, uint8_t type);
    void setSolidColour(RColor& fill, uint32_t argb);
    void markTransparentByTransform(RColor& fill);
    int32_t finishFillStyle();
    uint32_t readARGB(bool alpha);
    void composeGradientInverse(RColor& fill, const MATRIX& shape, const MATRIX* extra,
                                ExtraMatrixMode extraMode);
    void composeBitmapInverse(RColor& fill, const MATRIX& shape, const MATRIX* extra,
                              ExtraMatrixMode extraMode);
    void composeShaderInverse(RColor& fill, const MATRIX& shape, const MATRIX* extra,
                              ExtraMatrixMode extraMode);
    // Under a scale-9 grid, the map from the shape to the target that a
    // bitmap or gradient fill takes: the rectangle the fill covers in the
    // shape goes where the grid puts its corners. False for other fills and
    // for a fill that covers no area.
    bool gridFillMatrix(const RColor& fill, MATRIX& out) const;
    // A fill's matrix through the shape's and the device's, the extra matrix
    // placed by its mode.
    MATRIX composeWithShape(const MATRIX& fillMatrix, const MATRIX& shapeMatrix, const MATRIX* extra,
                            ExtraMatrixMode extraMode) const;
    void checkStyleIndex(int32_t& index, int32_t count);
    MatrixForm morphMatrixForm() const { return m_version >= 8 ? MatrixForm::Float : MatrixForm::Fixed; }

    ShapeContent& m_content;
    // A shape point to device sub-pixels, and a line width to device units.
    SPOINT toDevice(SPOINT point) const;
    int32_t widthToDevice(int32_t width) const;

    MATRIX m_matrix;
    const Scale9Transform* m_scale9 = nullptr;
    int32_t m_version;

    int32_t m_fillCount = 0;
    int32_t m_lineCount = 0;
    int32_t m_styleBase = 0;
    int m_fillBits = 0;
    int m_lineBits = 0;
    RColor** m_fills;
    LineStyle* m_lines;
    std::unique_ptr<RColor*[]> m_heapFills;
    std::unique_ptr<LineStyle[]> m_heapLines;
    RColor* m_inlineFills[kInlineFillEntries];
    LineStyle m_inlineLines[kInlineLineEntries];

    int32_t m_fill0 = 0;
    int32_t m_fill1 = 0;
    int32_t m_line = 0;
    SPOINT m_point{0, 0};
    SPOINT m_devicePoint{0, 0};
};

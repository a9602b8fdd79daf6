// libFuzzer target: shape, morph-shape and gradient records from outside
// through the shape reader, as a renderer drives it: the style arrays (fill
// matrices composed on a rasterizer without a canvas), then every shape
// record to the end. The input's first byte sets the reader up (bit 0
// morph, bit 1 RGBA colours, bits 2..3 the line style form, bit 4 lenient
// indices, bit 5 SWF 6 instead of 23, bit 6 no rasterizer); a 16-bit morph
// ratio and the shape's MATRIX follow, then the character's bytes.
#include <cstddef>
#include <cstdint>

#include "content/ShapeContent.h"
#include "content/ShapeParser.h"
#include "display/geometry/Curve.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"

namespace {

class FuzzShapeContent final : public ShapeContent {
public:
    explicit FuzzShapeContent(int32_t version) : m_version(version) {}
    int32_t swfVersion() const override { return m_version; }
    void setContentError() override {}
    bool isBitmapCharacter(uint16_t id) const override { return id & 1; }

private:
    int32_t m_version;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20))
        return 0;
    static RenderHost host;
    static Rasterizer rasterizer(host);
    const uint8_t setup = data[0];
    const int32_t length = int32_t(size);

    SwfStreamParser head;
    head.attach(data, 1, length);
    const int32_t ratio = head.getUI16() * 2;  // past 65536 too
    MATRIX matrix;
    head.getMatrix(matrix);
    if (head.overrun)
        return 0;

    FuzzShapeContent content(setup & 0x20 ? 6 : 23);
    ShapeParser parser(content, data, head.position, length, matrix);
    parser.withAlpha = setup & 0x02;
    parser.lineStyleForm = ShapeParser::LineStyleForm(((setup >> 2) & 3) % 3);
    parser.lenient = setup & 0x10;
    parser.morphRatio = ratio;
    parser.deviceScale = 20;
    if (!(setup & 0x40))
        parser.rasterizer = &rasterizer;
    const bool morph = setup & 0x01;
    if (!(morph ? parser.readMorphStyles(length) : parser.readStyles()))
        return 0;
    SCURVE edge;
    while (!parser.stream.overrun && parser.readShapeRecord(edge) != ShapeParser::kEndOfShape) {
    }
    return 0;
}

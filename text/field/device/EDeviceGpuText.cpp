// The text device's platform-font runs in gpu mode: kept while the field
// is painted, then drawn through the device's string cache, which asks the
// device (through GpuTextFace) to measure a run and render it white into
// the scratch canvas once per font and string.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/CoveringPixels.h"
#include "player/util/IntegerClamps.h"
#include "player/util/ZarvoString.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/text/GPUTextCache.h"
#include "render/software/Canvas.h"
#include "text/field/EChar.h"
#include "text/field/RichEdit.h"
#include "text/field/TextUnits.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/device/EDevice.h"
#include "text/field/device/EDrawTarget.h"
#include "text/field/device/GpuTextRuns.h"
#include "text/field/glyph/TextRenderState.h"

namespace {

float elementOf(const MATRIX& m, const MATRIX::Element& e) {
    return m.isFloat ? e.real : float(e.fixed) / 65536.0f;
}

// White coverage over the pixel, source over.
void blendWhite(uint8_t* pixel, uint8_t coverage) {
    for (int channel = 0; channel < 4; channel++)
        pixel[channel] = uint8_t(coverage + (pixel[channel] * (255 - coverage) + 127) / 255);
}

std::vector<EChar> charsOf(const uint16_t* codes, int32_t count) {
    std::vector<EChar> chars(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; i++)
        chars[size_t(i)] = EChar{codes[i], 0, 0};
    return chars;
}

}  // namespace

// The device as the string cache sees it, for the run being drawn.
class EDevice::GpuTextFace final : public GpuTextDevice {
public:
    explicit GpuTextFace(EDevice& device) : m_device(device) {}

    void setRun(const GpuTextRun* run, int32_t aa) {
        m_run = run;
        m_aa = aa;
    }

    bool currentFont(Font& out) override {
        if (!m_device.m_formatSelected || m_run == nullptr || m_device.deviceFont() == nullptr)
            return false;
        const char* name = m_device.m_format.font().nameForVersion(m_device.m_swfVersion);
        out.name = name != nullptr ? name : "";
        out.style = uint8_t(m_device.m_format.flags & 3);
        out.height = int16_t(m_device.m_format.height);
        int32_t ascent, descent, tabUnit;
        m_device.fontMetrics(&ascent, &descent, &tabUnit);
        out.ascent = int16_t(std::ceil(double(ascent) * m_run->linear[3]));
        out.descent = int16_t(std::ceil(double(descent) * m_run->linear[3]));
        out.pixelSize = m_device.m_fontSize;
        std::copy(m_run->linear, m_run->linear + 4, out.linear);
        return true;
    }

    double measureRun(const uint16_t* codes, int32_t count) override {
        const std::vector<EChar> chars = charsOf(codes, count);
        const double width = m_device.deviceGlyphRun(chars.data(), count, nullptr, 0, nullptr);
        return width * (m_run != nullptr ? m_run->linear[0] : 1.0f);
    }

    std::string runText(const uint16_t* codes, int32_t count, int swfVersion) override {
        ZarvoString text;
        for (int32_t i = 0; i < count; i++) {
            if (appendTextUnit(text, codes[i], i + 1 < count ? codes[i + 1] : 0, swfVersion))
                i++;
        }
        return text.text();
    }

    void renderRun(Canvas& canvas, int32_t x, int32_t y, const uint16_t* codes, int32_t count) override {
        uint8_t* pixels = canvas.bits();
        if (pixels == nullptr || m_run == nullptr)
            return;
        struct Painter final : DeviceGlyphSink {
            Canvas& canvas;
            uint8_t* pixels;
            const float* linear;
            int32_t aa;
            int64_t originX, originY;
            float size;
            Painter(Canvas& c, uint8_t* p) : canvas(c), pixels(p) {}

            void glyph(DeviceFont& font, uint32_t glyph, double pen) override {
                const int64_t atX = originX + std::llround(pen * linear[0] * float(aa));
                const int64_t atY = originY + std::llround(pen * linear[1] * float(aa));
                const int64_t pixelX = floorDivide(atX, aa), pixelY = floorDivide(atY, aa);
                const auto phaseX = int32_t(atX - pixelX * aa), phaseY = int32_t(atY - pixelY * aa);
                DeviceFont::Coverage coverage;
                if (!font.render(glyph, size, linear, phaseX * 64 / aa, phaseY * 64 / aa, coverage))
                    return;
                for (int32_t row = 0; row < coverage.height; row++) {
                    const int64_t py = pixelY + coverage.top + row;
                    if (py < 0 || py >= canvas.height())
                        continue;
                    uint8_t* line = pixels + py * canvas.rowBytes();
                    for (int32_t column = 0; column < coverage.width; column++) {
                        const int64_t px = pixelX + coverage.left + column;
                        const uint8_t a = coverage.alpha[size_t(row) * size_t(coverage.width) + size_t(column)];
                        if (px >= 0 && px < canvas.width() && a != 0)
                            blendWhite(line + px * 4, a);
                    }
                }
            }
        };
        Painter painter(canvas, pixels);
        painter.linear = m_run->linear;
        painter.aa = m_aa;
        painter.originX = int64_t(x) * m_aa;
        painter.originY = int64_t(y) * m_aa;
        painter.size = m_device.m_fontSize;
        const std::vector<EChar> chars = charsOf(codes, count);
        m_device.deviceGlyphRun(chars.data(), count, nullptr, 0, &painter);
    }

    void forgetGpuText() override { m_device.m_gpuText = nullptr; }

private:
    EDevice& m_device;
    const GpuTextRun* m_run = nullptr;
    int32_t m_aa = 1;
};

EDevice::EDevice(RichEdit* owner) : m_owner(owner) {}

EDevice::~EDevice() {
    delete m_gpuText;  // tells this device through the face
}

bool EDevice::keepGpuRun(int32_t x, int32_t y, const EChar* chars, int32_t count, uint32_t color) {
    if (m_target == nullptr || chars == nullptr || count <= 0 || deviceFont() == nullptr)
        return false;
    MATRIX toField = m_owner->deviceMatrix();
    MATRIX drawing = m_target->matrix;
    MATRIX toTarget;
    MATRIX::concat(toField, drawing, toTarget);
    const auto aa = float(std::max(m_target->antialiasFactor, 1));
    GpuTextRun run;
    run.linear[0] = elementOf(toTarget, toTarget.a) / aa;
    run.linear[1] = elementOf(toTarget, toTarget.b) / aa;
    run.linear[2] = elementOf(toTarget, toTarget.c) / aa;
    run.linear[3] = elementOf(toTarget, toTarget.d) / aa;
    // A string's texture is drawn upright, unscaled: turned or mirrored
    // text keeps its glyph images.
    if (run.linear[1] != 0 || run.linear[2] != 0 || run.linear[0] <= 0 || run.linear[3] <= 0)
        return false;
    SPOINT origin;
    toTarget.transformPoint({x, y}, origin);
    run.atX = origin.x;
    run.atY = origin.y;
    const SRECT& view = m_owner->viewRect();
    if (!view.isEmpty()) {
        SPOINT from, to;
        toTarget.transformPoint({view.xmin, view.ymin}, from);
        toTarget.transformPoint({view.xmax, view.ymax}, to);
        run.view = SRECT{from.x, to.x, from.y, to.y};
    }
    run.format = m_format;
    run.swfVersion = m_swfVersion;
    run.codes.resize(size_t(count));
    for (int32_t i = 0; i < count; i++)
        run.codes[size_t(i)] = chars[i].code;
    run.argb = transformedTextColour(color, m_target->colorTransform);
    m_gpuRuns->antialiasFactor = int32_t(aa);
    m_gpuRuns->runs.push_back(std::move(run));
    return true;
}

void EDevice::drawGpuTextRuns(GLRenderInterface& ri, Canvas& scratch, const GpuTextRuns& runs, int32_t dx,
                              int32_t dy, const SRECT& clip, const BlendModeStack* blends) {
    if (runs.runs.empty())
        return;
    if (m_gpuFace == nullptr)
        m_gpuFace = std::make_unique<GpuTextFace>(*this);
    if (m_gpuText != nullptr && &m_gpuText->renderInterface() != &ri)
        delete m_gpuText;  // clears m_gpuText
    if (m_gpuText == nullptr)
        m_gpuText = new GPUTextCache(*m_gpuFace, ri, ri.textCaches());
    const int32_t aa = std::max(runs.antialiasFactor, 1);
    SRECT everywhere;
    srectSetHuge(everywhere);
    EDeviceScope scope(*this);
    for (const GpuTextRun& run : runs.runs) {
        selectFormat(run.format, run.swfVersion);
        m_gpuText->resetFormat();
        m_gpuFace->setRun(&run, aa);
        SRECT drawClip = clip;
        if (!run.view.isEmpty()) {
            SRECT view = coveringPixels(run.view, aa);
            view.xmin += dx;
            view.xmax += dx;
            view.ymin += dy;
            view.ymax += dy;
            srectIntersect(drawClip, drawClip, view);
        }
        if (drawClip.isEmpty())
            continue;
        const auto x = int32_t(floorDivide(run.atX, aa)) + dx;
        const auto y = int32_t(floorDivide(run.atY, aa)) + dy;
        m_gpuText->drawText(scratch, x, y, run.codes.data(), int32_t(run.codes.size()), run.argb, run.swfVersion,
                            drawClip, everywhere, blends);
    }
    m_gpuFace->setRun(nullptr, aa);
}

#include "render/gpu/filters/GPUDisplacementMapFilter.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/interface/GLRenderInterface.h"

namespace {

constexpr uint32_t kDisplacementPass = 0x110;
constexpr uint32_t kSwappedChannels = 0x40000000;
constexpr int32_t kMapUnit = 2;
constexpr int kMapVertex = GLSLProgramBuilder::kVertex;
constexpr int kMapFragment = GLSLProgramBuilder::kFragment;

char channelLetter(int32_t component, bool swapped) {
    switch (component) {
        case 1:
            return swapped ? 'b' : 'r';
        case 2:
            return 'g';
        case 4:
            return swapped ? 'r' : 'b';
        case 8:
            return 'a';
        default:
            return 0;
    }
}

}  // namespace

int32_t GPUDisplacementMapFilter::passCount(const SRECT&, const PassRect&) {
    m_plan = m_settings();
    return 1;
}

uint32_t GPUDisplacementMapFilter::setupPass(int32_t, const SRECT& source, FilterPass& pass) {
    uint32_t key = uint32_t(m_plan.componentX) << 19 | uint32_t(m_plan.componentY) << 22 |
                   uint32_t(m_plan.mode) << 25 | kDisplacementPass;
    SBitmapCore* map = m_plan.map;
    const int32_t code = map != nullptr ? SBitmapCore::textureFormatCode(map->format()) : -1;
    const bool swapped = code >= 0 && renderInterface().formatNeedsSwap(code);
    if (swapped)
        key |= kSwappedChannels;
    m_letterX = channelLetter(m_plan.componentX, swapped);
    m_letterY = channelLetter(m_plan.componentY, swapped);
    m_displacing = map != nullptr && map->width() > 0 && map->height() > 0 && (m_letterX != 0 || m_letterY != 0);
    pass.commonSetup(source);
    if (!m_displacing)
        return key;
    m_extentX = m_extentY = 0;
    if (m_plan.mode == 3) {
        m_extentX = std::abs(int32_t(m_plan.scaleX * scaleX() * float(m_plan.largestX) / 256.0f));
        m_extentY = std::abs(int32_t(m_plan.scaleY * scaleY() * float(m_plan.largestY) / 256.0f));
    }
    const float ex = float(m_extentX), ey = float(m_extentY);
    pass.texture1 = {float(source.xmin) - ex, float(source.ymin) - ey, float(source.xmax) + ex,
                     float(source.ymax) + ey};
    pass.destination = {0, 0, pass.texture1.width(), pass.texture1.height()};
    pass.roundBounds();
    pass.offsetX = -ex;
    pass.offsetY = -ey;
    pass.filtering = 1;
    // The unit square onto the map: output pixel p lies over object pixel
    // p - extent, and the map's top left at the map point.
    const float mw = scaleX() * float(map->width()), mh = scaleY() * float(map->height());
    const float w = pass.destination.width(), h = pass.destination.height();
    const float values[16] = {w / mw, 0, 0, 0, 0, h / mh, 0, 0, 0, 0, 1, 0,
                              -(ex + scaleX() * float(m_plan.mapPointX)) / mw,
                              -(ey + scaleY() * float(m_plan.mapPointY)) / mh, 0, 1};
    std::copy(values, values + 16, m_mapMatrix);
    return key;
}

void GPUDisplacementMapFilter::emitShader(int32_t, GLSLProgramBuilder& b) {
    if (!m_displacing)
        return;
    b.appendDeclarations(kMapVertex, "varying vec2 v_texCoord2;\nuniform mat4 u_textureMatrix2;\n");
    b.appendBody(kMapVertex, "v_texCoord2 = (u_textureMatrix2 * vec4(a_position,0.0,1.0) ).xy;\n");
    b.appendDeclarations(kMapFragment, "varying vec2 v_texCoord2;\nuniform sampler2D u_displacement;\nuniform vec4 "
                                       "u_imageBounds;\nuniform vec4 u_boundsScale;\nuniform vec2 u_scale;\n");
    b.bindSampler(kMapUnit, "u_displacement");
    b.appendBody(kMapFragment, "vec4 rawdisp = texture2D(u_displacement,v_texCoord2);\nvec2 disp;\nvec2 scale = "
                               "u_scale;\nif( v_texCoord2.x>=1.0 ||  v_texCoord2.x<=0.0 || v_texCoord2.y>=1.0 ||  "
                               "v_texCoord2.y<=0.0) \n  scale=vec2(0.0,0.0);\n");
    char line[96];
    if (m_letterX != 0) {
        std::snprintf(line, sizeof line, "disp.x = v_texCoord.x + ((rawdisp.%c-0.5) * scale.x);\n", m_letterX);
        b.appendBody(kMapFragment, line);
    } else {
        b.appendBody(kMapFragment, "disp.x = v_texCoord.x;\n");
    }
    if (m_letterY != 0) {
        std::snprintf(line, sizeof line, "disp.y = v_texCoord.y + ((rawdisp.%c-0.5) * scale.y);\n", m_letterY);
        b.appendBody(kMapFragment, line);
    } else {
        b.appendBody(kMapFragment, "disp.y = v_texCoord.y;\n");
    }
    static constexpr const char* kOutside =
        "disp.x>=u_imageBounds.z ||  disp.x<u_imageBounds.x ||    disp.y>=u_imageBounds.w ||  "
        "disp.y<u_imageBounds.y";
    switch (m_plan.mode) {
        case 0:
            // Wrapped within the image, which need not start at the origin.
            b.appendBody(kMapFragment, "disp.xy = disp.xy-u_imageBounds.xy;\ndisp.xy *= u_boundsScale.xy;\ndisp.xy "
                                       "= disp.xy-floor(disp.xy);\ndisp.xy = disp.xy*u_boundsScale.zw "
                                       "+ u_imageBounds.xy;\ncur_color = texture2D(u_texture,disp.xy);\n");
            break;
        case 1:
            b.appendBody(kMapFragment, "disp.xy = clamp(disp.xy,u_imageBounds.xy,u_imageBounds.zw);\ncur_color = "
                                       "texture2D(u_texture,disp.xy);\n");
            break;
        case 2:
            b.appendBody(kMapFragment, (std::string("if( ") + kOutside +
                                        ") \n  disp.xy=v_texCoord.xy;\ncur_color = texture2D(u_texture,disp.xy);\n")
                                           .c_str());
            break;
        default:
            b.appendDeclarations(kMapFragment, "uniform vec4 u_constColor;\n");
            b.appendBody(kMapFragment, (std::string("cur_color = texture2D(u_texture,disp.xy);\nif( ") + kOutside +
                                        ") \n  cur_color=u_constColor;\n")
                                           .c_str());
            break;
    }
}

void GPUDisplacementMapFilter::setUniforms(int32_t, float, float, float texel1X, float texel1Y,
                                           const FilterPass& pass, GLShaderProgram& program) {
    if (!m_displacing)
        return;
    m_plan.map->uploadTexture(renderInterface(), kMapUnit, 0, 2);
    glActiveTexture(GL_TEXTURE0);
    program.setUniformMatrix4fv("u_textureMatrix2", m_mapMatrix, 1);
    program.setUniform2f("u_scale", texel1X * m_plan.scaleX * scaleX(), texel1Y * m_plan.scaleY * scaleY());
    const uint32_t c = m_plan.premultipliedColour;
    if (m_plan.mode == 3) {
        const float colour[4] = {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                 float(c & 0xFF) / 255.0f, float(c >> 24) / 255.0f};
        program.setUniform4fv("u_constColor", colour, 1);
    }
    const PassRect& r = pass.texture1;
    const float bounds[4] = {texel1X * (r.x0 + float(m_extentX)), texel1Y * (r.y0 + float(m_extentY)),
                             texel1X * (r.x1 - float(m_extentX)), texel1Y * (r.y1 - float(m_extentY))};
    program.setUniform4fv("u_imageBounds", bounds, 1);
    if (m_plan.mode == 0) {
        const float cw = bounds[2] - bounds[0], ch = bounds[3] - bounds[1];
        const float scale[4] = {1.0f / cw, 1.0f / ch, cw, ch};
        program.setUniform4fv("u_boundsScale", scale, 1);
    }
}

void GPUDisplacementMapFilter::endPass(int32_t) {
    if (!m_displacing)
        return;
    glActiveTexture(GL_TEXTURE0 + kMapUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

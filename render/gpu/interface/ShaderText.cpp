#include "render/gpu/interface/ShaderText.h"

#include <string>

#include "render/3d/kgal/GLSLProgramBuilder.h"

namespace {

constexpr int kVertex = GLSLProgramBuilder::kVertex;
constexpr int kFragment = GLSLProgramBuilder::kFragment;

const char* const kFetchExtension = "#extension GL_NV_shader_framebuffer_fetch : enable\n";

const char* fetchBlendBody(int32_t mode) {
    switch (mode) {
        case 1:
        case 2:
            return "float a = 1.0 - cur_color.a;\ncur_color = gl_LastFragColor * a + cur_color;\n";
        case 3:
            return "float sa = 1.0 - cur_color.a;\nfloat da = 1.0 - gl_LastFragColor.a;\ncur_color = sa * "
                   "gl_LastFragColor + (da + gl_LastFragColor) * cur_color;\n";
        case 4:
            return "cur_color = ( gl_LastFragColor + cur_color ) - ( gl_LastFragColor * cur_color );\n";
        case 5:
            return "vec4 t = gl_LastFragColor + cur_color;\nvec4 k1 = t - gl_LastFragColor * cur_color.a;\nvec4 "
                   "k0 = t - cur_color * gl_LastFragColor.a;\nk0.a = k1.a;\ncur_color = max(k0,k1);\n";
        case 6:
            return "vec4 t = gl_LastFragColor + cur_color;\nvec4 k1 = t - gl_LastFragColor * cur_color.a;\nvec4 "
                   "k0 = t - cur_color * gl_LastFragColor.a;\nk0.a = k1.a;\ncur_color = min(k0,k1);\n";
        case 7:
            return "vec4 k1 = cur_color * gl_LastFragColor.a;\nvec4 k0 = gl_LastFragColor * cur_color.a;\nvec4 t "
                   "= min(k0,k1);\nt.a = k1.a;\nt.rgb += t.rgb;\ncur_color = gl_LastFragColor + cur_color - t;\n";
        case 8:
            return "cur_color += gl_LastFragColor;\n";
        case 9:
            return "cur_color.rgb = gl_LastFragColor.rgb - cur_color.rgb;\ncur_color.a += gl_LastFragColor.a;\n";
        case 10:
            return "{\n    vec4 tf = gl_LastFragColor * cur_color.a;\n    tf.rgb += tf.rgb;\n    cur_color = "
                   "gl_LastFragColor + cur_color.a - tf;\n}\n";
        case 11:
            return "cur_color = gl_LastFragColor * cur_color.a;\n";
        case 12:
            return "cur_color = gl_LastFragColor * ( 1.0 - cur_color.a );\n";
        case 13:
            return "vec4 k0 = (1.0 - cur_color.a)*gl_LastFragColor + ( (1.0-gl_LastFragColor.a) + "
                   "2.0*gl_LastFragColor   ) * cur_color;\nvec4 k1 = gl_LastFragColor + cur_color - ( "
                   "gl_LastFragColor * ( 2.0 * cur_color - cur_color.a ) + gl_LastFragColor.a * ( cur_color.a - "
                   "cur_color) );\nbvec4 selk = lessThanEqual ( gl_LastFragColor, vec4(gl_LastFragColor.a*0.5) "
                   ");\ncur_color = mix ( k1,k0,vec4(selk) );\n";
        case 14:
            return "vec4 k0 = (1.0 - cur_color.a)*gl_LastFragColor + ( (1.0-gl_LastFragColor.a) + "
                   "2.0*gl_LastFragColor   ) * cur_color;\nvec4 k1 = gl_LastFragColor + cur_color - ( "
                   "gl_LastFragColor * ( 2.0 * cur_color - cur_color.a ) + gl_LastFragColor.a * ( cur_color.a - "
                   "cur_color) );\nbvec4 selk = lessThanEqual ( cur_color, vec4(cur_color.a*0.5) );\ncur_color "
                   "= mix ( k1,k0,vec4(selk) );\n";
        default:
            return nullptr;
    }
}

// Solid fills drawn together: vertices already in the target's
// anti-alias units, each with its fill's premultiplied colour.
void writeSolidBatchVertexShader(GLSLProgramBuilder& builder) {
    builder.appendDeclarations(kVertex, "uniform vec4 u_viewTransform;\nuniform float u_screenDepth;\nattribute "
                                        "vec2 a_position;\nattribute vec4 a_colour;\nvarying vec4 v_colour;\n");
    builder.bindAttribute(0, "a_position");
    builder.bindAttribute(3, "a_colour");
    builder.appendBody(kVertex, "v_colour = a_colour;\ngl_Position = vec4(vec3(u_viewTransform.xy * a_position + "
                                "u_viewTransform.zw,u_screenDepth),1.0);\n");
}

void writeFillProgram(GLSLProgramBuilder& builder, const ProgramKey& key, const ShaderTextOptions& options) {
    const uint16_t f = key.features;
    const bool textured = key.kind == ProgramKey::kBitmap || key.kind == ProgramKey::kGradient;
    const bool batch = (f & ProgramKey::kPerVertexColour) != 0;
    if (batch)
        writeSolidBatchVertexShader(builder);
    else
        generateVertexShader2D(builder, (f & ProgramKey::kScale9) != 0, (f & ProgramKey::kScale9Mapping) != 0,
                               key.strokeKind(), (f & ProgramKey::kProjective) != 0, textured,
                               (f & ProgramKey::kPerVertexUVT) != 0);
    builder.appendDeclarations(kFragment, "precision mediump float;\n");
    builder.appendBody(kFragment, "vec4 cur_color;\n");
    if (batch) {
        builder.appendDeclarations(kFragment, "varying vec4 v_colour;\n");
        builder.appendBody(kFragment, "cur_color = v_colour;\n");
    } else if (key.kind == ProgramKey::kSolid) {
        builder.appendDeclarations(kFragment, "uniform vec4 u_solidColor;\n");
        builder.appendBody(kFragment, "cur_color = u_solidColor;\n");
    } else if (key.kind == ProgramKey::kBitmap) {
        const uint16_t video = (f & ProgramKey::kVideoLuma) != 0        ? ProgramKey::kVideoLuma
                               : (f & ProgramKey::kVideoLumaAlpha) != 0 ? ProgramKey::kVideoLumaAlpha
                                                                        : 0;
        appendTextureSampling(builder, (f & ProgramKey::kProjective) != 0, (f & ProgramKey::kSwapRedBlue) != 0,
                              (f & ProgramKey::kRepeat) != 0, video, options.projectiveLookup);
        appendColorTransform(builder, (f & ProgramKey::kColourTransform) != 0,
                             (f & ProgramKey::kAlphaOnlyTransform) != 0, true);
    } else {
        appendGradientSampling(builder, key.gradientType());
    }
    appendBlend(builder, key.blendMode, options.framebufferFetch);
    builder.appendBody(kFragment, "gl_FragColor = cur_color;\n");
}

// The texture quad and the texture batch differ in their vertex stage.
void writeTextureProgram(GLSLProgramBuilder& builder, const ProgramKey& key, const ShaderTextOptions& options) {
    const bool batch = key.kind == ProgramKey::kTextureBatch;
    builder.appendDeclarations(kVertex, batch ? "precision mediump float;\nattribute vec4 a_position;\nuniform "
                                                "vec4 u_viewTransform;\nuniform vec4 u_modelTransform;\nuniform "
                                                "vec4 u_modelOffset;\nuniform mat4 u_textureMatrix;\nvarying vec2 "
                                                "v_texCoord;\nuniform float u_screenDepth;\n"
                                              : "precision mediump float;\nattribute vec2 a_position;\nuniform "
                                                "vec4 u_viewTransform;\nuniform vec4 u_modelTransform;\nuniform "
                                                "vec4 u_modelOffset;\nuniform mat4 u_textureMatrix;\nvarying vec2 "
                                                "v_texCoord;\nuniform float u_screenDepth;\n");
    builder.bindAttribute(0, "a_position");
    builder.appendBody(kVertex,
                       batch ? "vec4 object_pos = vec4(vec3(a_position.zw,0.0),1.0);\nv_texCoord = "
                               "(u_textureMatrix * object_pos).xy;\nvec4 world_pos = "
                               "vec4(vec3(object_pos.xy*u_modelTransform.xw + "
                               "object_pos.yx*u_modelTransform.zy, 0) + vec3(a_position.xy, 0.0),1.0);\ngl_Position "
                               "= vec4(vec3(u_viewTransform.xy*world_pos.xy+u_viewTransform.zw,u_screenDepth),1.0);\n"
                             : "vec4 object_pos = vec4(vec3(a_position,0.0),1.0);\nv_texCoord = (u_textureMatrix * "
                               "object_pos).xy;\nvec4 world_pos = vec4(vec3(object_pos.xy*u_modelTransform.xw + "
                               "object_pos.yx*u_modelTransform.zy, 0)+u_modelOffset.xyz,1.0);\ngl_Position = "
                               "vec4(vec3(u_viewTransform.xy*world_pos.xy+u_viewTransform.zw,u_screenDepth),1.0);\n");
    builder.appendDeclarations(kFragment,
                               "precision mediump float;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n");
    builder.bindSampler(0, "u_texture");
    builder.appendBody(kFragment, "vec4 cur_color = texture2D(u_texture, v_texCoord );\n");
    appendColorTransform(builder, (key.features & ProgramKey::kColourTransform) != 0,
                         (key.features & ProgramKey::kAlphaOnlyTransform) != 0, true);
    if ((key.features & ProgramKey::kKeepUnderTransparent) != 0)
        builder.appendBody(kFragment, "if (cur_color.a <= 0.0) discard;\n");
    if ((key.features & ProgramKey::kCopiedDestination) != 0)
        appendCopiedDestinationBlend(builder, key.blendMode);
    else
        appendBlend(builder, key.blendMode, options.framebufferFetch);
    builder.appendBody(kFragment, "gl_FragColor = cur_color;\n");
}

// The software rasterizer's grey glyph compositing: over an opaque
// destination the (translucent text's) colour and the destination are
// mixed by coverage in gamma 1.8 light; elsewhere the coverage goes
// through the contrast curve of the text colour's class (rows 1..7 of
// u_curves, the class found from the colour's luminance 3R + 6G + B) into
// a plain source-over. The destination comes from a copy (u_destination);
// the fragment writes the change of the destination, its increases with
// u_direction 1 (added) and its decreases with u_direction -1 (subtracted).
void writeGlyphInLightFragment(GLSLProgramBuilder& builder) {
    builder.appendDeclarations(kVertex, "varying float v_curveRow;\n");
    builder.appendBody(kVertex,
                       "float luminance = dot(floor(v_color.rgb * 255.0 + 0.5), vec3(3.0, 6.0, 1.0));\n"
                       "float colourClass = luminance < 255.0 ? 1.0 : luminance <= 764.0 ? 2.0 : "
                       "luminance < 1275.0 ? 3.0 : luminance < 1530.0 ? 4.0 : luminance < 1785.0 ? 5.0 : "
                       "luminance < 2040.0 ? 6.0 : 7.0;\n"
                       "v_curveRow = (colourClass + 0.5) / 8.0;\n");
    builder.appendDeclarations(kFragment,
                               "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n"
                               "precision mediump float;\n#endif\n"
                               "uniform sampler2D u_texture;\nuniform sampler2D u_destination;\n"
                               "uniform sampler2D u_curves;\nuniform vec2 u_destinationScale;\n"
                               "uniform float u_direction;\nvarying vec2 v_texCoord;\nvarying vec4 v_color;\n"
                               "varying float v_curveRow;\n");
    builder.bindSampler(0, "u_texture");
    builder.bindSampler(1, "u_destination");
    builder.bindSampler(2, "u_curves");
    builder.appendBody(kFragment,
                       "vec4 d = texture2D(u_destination, gl_FragCoord.xy * u_destinationScale);\n"
                       "float coverage = texture2D(u_texture, v_texCoord).a;\n"
                       "vec4 colour = vec4(v_color.rgb * v_color.a, v_color.a);\n"
                       "vec4 mixed;\n"
                       "if (d.a > 254.5 / 255.0) {\n"
                       "  vec3 over = pow(colour.rgb + d.rgb * (1.0 - colour.a), vec3(1.8));\n"
                       "  vec3 under = pow(d.rgb, vec3(1.8));\n"
                       "  mixed = vec4(pow(under + coverage * (over - under), vec3(1.0 / 1.8)), d.a);\n"
                       "} else {\n"
                       "  float curved = texture2D(u_curves, vec2((coverage * 255.0 + 0.5) / 256.0, "
                       "v_curveRow)).a;\n"
                       "  mixed = d * (1.0 - colour.a * curved) + colour * curved;\n"
                       "}\n"
                       "vec4 cur_color = max((mixed - d) * u_direction, 0.0);\n"
                       "gl_FragColor = cur_color;\n");
}

void writeGlyphProgram(GLSLProgramBuilder& builder, const ProgramKey& key, const ShaderTextOptions& options) {
    builder.appendDeclarations(kVertex,
                               "uniform vec4 u_viewTransform;\nuniform vec4 u_modelTransform;\nuniform vec4 "
                               "u_modelOffset;\nuniform float u_screenDepth;\nuniform mat4 "
                               "u_textureMatrix;\nattribute vec2 a_position;\nattribute vec2 "
                               "a_texCoord;\nattribute vec4 a_color;\nvarying vec2 v_texCoord;\nvarying vec4 "
                               "v_color;\n");
    builder.bindAttribute(0, "a_position");
    builder.bindAttribute(2, "a_texCoord");
    builder.bindAttribute(3, "a_color");
    builder.appendBody(kVertex,
                       "vec4 world_pos;\nvec4 object_pos;\nobject_pos = vec4(vec3(a_position, 0.0), "
                       "1.0);\nworld_pos = vec4(vec3(object_pos.xy*u_modelTransform.xw + "
                       "object_pos.yx*u_modelTransform.zy, 0)+u_modelOffset.xyz,1.0);\nv_texCoord = "
                       "(u_textureMatrix * vec4(vec3(a_texCoord, 0.0), 1.0)).xy;\nv_color = "
                       "a_color.bgra;\ngl_Position = vec4(vec3(u_viewTransform.xy * world_pos.xy + "
                       "u_viewTransform.zw,u_screenDepth),1.0);\n");
    if ((key.features & ProgramKey::kGlyphsInLight) != 0) {
        writeGlyphInLightFragment(builder);
        return;
    }
    builder.appendDeclarations(kFragment,
                               "precision mediump float;\nuniform sampler2D u_texture;\nvarying vec2 "
                               "v_texCoord;\nvarying vec4 v_color;\n");
    builder.appendBody(kFragment,
                       "vec4 cur_color;\ncur_color = v_color;\ncur_color.a *= texture2D(u_texture, "
                       "v_texCoord).a;\ncur_color.rgb *= cur_color.a;\n");
    builder.bindSampler(0, "u_texture");
    appendBlend(builder, key.blendMode, options.framebufferFetch);
    builder.appendBody(kFragment, "gl_FragColor = cur_color;\n");
}

}  // namespace

void generateVertexShader2D(GLSLProgramBuilder& builder, bool scale9, bool scale9Mapping, uint32_t strokeKind,
                            bool projective, bool textured, bool perVertexUVT) {
    builder.appendDeclarations(kVertex, scale9 ? "uniform vec4 u_viewTransform;\nuniform float "
                                                 "u_screenDepth;\nattribute vec2 a_position;\n"
                                               : "uniform vec4 u_viewTransform;\nuniform vec4 "
                                                 "u_modelTransform;\nuniform vec4 u_modelOffset;\nuniform float "
                                                 "u_screenDepth;\nattribute vec2 a_position;\n");
    builder.bindAttribute(0, "a_position");
    if (scale9) {
        builder.appendBody(kVertex, "vec4 world_pos;\nvec4 object_pos;\nobject_pos = vec4(vec3(a_position, 0.0), "
                                    "1.0);\n");
        builder.appendDeclarations(kVertex, "uniform\tvec4 s9_inner;\t\t\nuniform\tmat4 s9_slice[9];\t\nuniform\t"
                                            "mat4 s9_toRoot;\t\t\nuniform\tmat4 s9_composite;\t\n");
        builder.appendBody(kVertex,
                           "// <scale9>9  \nvec4 pt9 = s9_composite * vec4( a_position.x, a_position.y, 0.0, 1.0 "
                           ");\t\t\nfloat slice = 3.0*step( s9_inner.y, pt9.y ) + 3.0*step( s9_inner.w, pt9.y "
                           ");\t\nslice += step( s9_inner.x, pt9.x ) + step( s9_inner.z, pt9.x );\t\t\t\t\npt9 = "
                           "s9_slice[int(slice)] * pt9;\t\t\t\t\t\t\t\t\t\t\t\nworld_pos = s9_toRoot * "
                           "pt9;\t\t\t\t\t\n// </scale9> \n");
        if (scale9Mapping)
            builder.appendDeclarations(kVertex, "uniform mat4 s9_mapping; \n");
    } else {
        builder.appendBody(kVertex,
                           "vec4 world_pos;\nvec4 object_pos;\nobject_pos = vec4(vec3(a_position, 0.0), "
                           "1.0);\nworld_pos = vec4(vec3(object_pos.xy*u_modelTransform.xw + "
                           "object_pos.yx*u_modelTransform.zy, 0)+u_modelOffset.xyz,1.0);\n");
    }
    if (strokeKind >= strokekind::kThickStroke) {
        builder.appendDeclarations(kVertex, "uniform vec4 u_normalMatrix;\nuniform float "
                                            "u_halfStrokeWidth;\nattribute vec2 a_normal;\n");
        builder.appendBody(kVertex,
                           "vec2 world_norm = vec2(dot(u_normalMatrix.xy,a_normal), "
                           "dot(u_normalMatrix.zw,a_normal));\nfloat len = dot(world_norm,world_norm);\nlen = "
                           "inversesqrt(len+(0.000062));\nlen *= u_halfStrokeWidth;\nworld_norm *= len;\nworld_pos "
                           "+= vec4(vec3(world_norm,0.0),0.0);\n");
        builder.bindAttribute(1, "a_normal");
    }
    if (strokeKind == strokekind::kSquareParts) {
        builder.appendDeclarations(kVertex, "attribute vec2 a_angle;\nattribute float a_squareid;\n");
        builder.appendBody(kVertex,
                           "vec2 model_tang = vec2(a_normal.y, -a_normal.x);\nvec2 world_tang = model_tang.xy * "
                           "u_modelTransform.xw\n                + model_tang.yx * u_modelTransform.zy;\nlen = "
                           "dot(world_tang,world_tang);\nfloat invlen = inversesqrt(len+(0.000062));\nworld_tang "
                           "*= (invlen * u_halfStrokeWidth);\nworld_pos += vec4(a_squareid * a_angle.x * "
                           "world_tang, 0,0);\n");
        builder.bindAttribute(4, "a_angle");
        builder.bindAttribute(5, "a_squareid");
    } else if (strokeKind == strokekind::kRoundParts) {
        builder.appendDeclarations(kVertex,
                                   "attribute vec2 a_angle;\nattribute float a_roundid;\nvarying vec2 v_rejectUV;\n");
        builder.appendBody(kVertex,
                           "float roundscale = a_roundid * (1.0 - a_angle.y);\nvec2 model_tang = vec2(a_normal.y, "
                           "-a_normal.x);\nvec2 world_tang = model_tang.xy * u_modelTransform.xw\n                + "
                           "model_tang.yx * u_modelTransform.zy;\nlen = dot(world_tang,world_tang);\nfloat invlen "
                           "= inversesqrt(len+(0.000062));\nworld_tang *= (invlen * u_halfStrokeWidth);\nworld_pos "
                           "+= vec4(roundscale * a_angle.x * world_tang, 0,0);\nworld_pos += vec4(roundscale * "
                           "a_angle.y * world_norm, 0,0);\nv_rejectUV = vec2((a_roundid!=0.0)? 1.0 : "
                           "a_angle.y,a_angle.x);\n");
        builder.bindAttribute(4, "a_angle");
        builder.bindAttribute(5, "a_roundid");
    } else if (strokeKind == strokekind::kMiterJoins) {
        builder.appendDeclarations(kVertex,
                                   "uniform float u_miterLimit;\nattribute vec2 a_angle;\nattribute float a_miterid;\n");
        builder.appendBody(kVertex,
                           "float miterscale = a_miterid * clamp(a_angle.x/a_angle.y, -u_miterLimit, "
                           "u_miterLimit);\nvec2 model_tang = vec2(a_normal.y, -a_normal.x);\nvec2 world_tang = "
                           "model_tang.xy * u_modelTransform.xw\n                + model_tang.yx * "
                           "u_modelTransform.zy;\nlen = dot(world_tang,world_tang);\nfloat invlen = "
                           "inversesqrt(len+(0.000062));\nworld_tang *= (invlen * u_halfStrokeWidth * "
                           "miterscale);\nworld_pos += vec4(world_tang,0.0,0.0);\n");
        builder.bindAttribute(4, "a_angle");
        builder.bindAttribute(5, "a_miterid");
    }
    if (textured) {
        builder.appendDeclarations(kVertex, "uniform mat4 u_textureMatrix;\n");
        builder.appendDeclarations(kVertex,
                                   projective ? "varying highp vec4 v_texCoord;\n" : "varying vec2 v_texCoord;\n");
        if (scale9 || strokeKind >= strokekind::kHairline) {
            builder.appendBody(kVertex, scale9Mapping
                                            ? "v_texCoord = ( u_textureMatrix * s9_mapping * world_pos).xy;\n"
                                            : "v_texCoord = (u_textureMatrix * world_pos).xy;\n");
        } else if (projective && perVertexUVT) {
            builder.appendDeclarations(kVertex, "attribute vec3 a_uvt;\n");
            builder.bindAttribute(2, "a_uvt");
            builder.appendBody(kVertex, "vec4 tmpuvt = vec4(a_uvt,1.0);\ntmpuvt.xy *= tmpuvt.z;\nv_texCoord = "
                                        "u_textureMatrix * tmpuvt;\n");
        } else if (projective) {
            builder.appendBody(kVertex, "v_texCoord = u_textureMatrix * object_pos;\n");
        } else {
            builder.appendBody(kVertex, "v_texCoord = (u_textureMatrix * object_pos).xy;\n");
        }
    }
    builder.appendBody(kVertex, "gl_Position = vec4(vec3(u_viewTransform.xy * world_pos.xy + "
                                "u_viewTransform.zw,u_screenDepth),1.0);\n");
}

void appendGradientSampling(GLSLProgramBuilder& builder, uint32_t gradientType) {
    builder.appendDeclarations(kFragment, "varying vec2 v_texCoord;\nuniform sampler2D u_texture;\n");
    builder.bindSampler(0, "u_texture");
    switch (gradientType) {
        case 0:
            builder.appendBody(kFragment, "cur_color = texture2D(u_texture, v_texCoord);\n");
            break;
        case 1:
            builder.appendBody(kFragment, "float len = length( v_texCoord );\ncur_color = texture2D(u_texture, "
                                          "vec2(len, 0.0));\n");
            break;
        case 2:
            builder.appendDeclarations(kFragment, "uniform float u_focal;\nuniform float u_focalDenom;\n");
            builder.appendBody(kFragment,
                               "float x = (v_texCoord.x - u_focal);\nx = ((x*u_focal) + sqrt( x*x + "
                               "(v_texCoord.y*v_texCoord.y)*u_focalDenom)) / u_focalDenom;\ncur_color = "
                               "texture2D(u_texture, vec2(x, 0.0));\n");
            break;
        default:
            break;
    }
}

void appendTextureSampling(GLSLProgramBuilder& builder, bool projective, bool swapRedBlue, bool repeat,
                           uint16_t videoFlags, bool projectiveLookup) {
    builder.appendDeclarations(kFragment,
                               projective ? "varying highp vec4 v_texCoord;\n" : "varying vec2 v_texCoord;\n");
    if (videoFlags != 0) {
        builder.appendDeclarations(kFragment, "uniform sampler2D u_ytexture;\nuniform sampler2D "
                                              "u_uvtexture;\nuniform mat3 u_yuvtorgb;\nuniform vec3 u_yuvoffset;\n");
        builder.bindSampler(0, "u_ytexture");
        builder.bindSampler(1, "u_uvtexture");
        builder.appendBody(kFragment, videoFlags == ProgramKey::kVideoLuma
                                          ? "cur_color.r = texture2D(u_ytexture, v_texCoord).r;\ncur_color.a = 1.0;\n"
                                          : "cur_color.ra = texture2D(u_ytexture, v_texCoord).ra;\n");
        builder.appendBody(kFragment, "cur_color.gb = texture2D(u_uvtexture, v_texCoord).ra;\n");
        builder.appendBody(kFragment, "cur_color.rgb = (cur_color.rgb + u_yuvoffset) * u_yuvtorgb;\ncur_color.rgb "
                                      "= clamp( cur_color.rgb, 0.0, 1.0 );\n");
        // Everything after the sampling (colour transform, blending) takes
        // premultiplied colour; the frame's alpha plane is straight.
        if (videoFlags == ProgramKey::kVideoLumaAlpha)
            builder.appendBody(kFragment, "cur_color.rgb *= cur_color.a;\n");
    } else {
        builder.appendDeclarations(kFragment, "uniform sampler2D u_texture;\n");
        builder.bindSampler(0, "u_texture");
        if (projective) {
            builder.appendBody(kFragment, repeat || !projectiveLookup
                                              ? "vec2 tmptexCoord = fract(v_texCoord.xy/v_texCoord.z);\ncur_color = "
                                                "texture2D(u_texture, tmptexCoord);\n"
                                              : "cur_color = texture2DProj(u_texture, v_texCoord.xyz);\n");
        } else {
            builder.appendBody(kFragment, repeat ? "vec2 tmptexCoord = fract(v_texCoord);\ncur_color = "
                                                   "texture2D(u_texture, tmptexCoord);\n"
                                                 : "cur_color = texture2D(u_texture, v_texCoord);\n");
        }
    }
    if (swapRedBlue)
        builder.appendBody(kFragment, "cur_color = cur_color.zyxw;\n");
}

void appendColorTransform(GLSLProgramBuilder& builder, bool hasTransform, bool alphaOnly, bool premultiplied) {
    if (hasTransform && alphaOnly) {
        builder.appendDeclarations(kFragment, "uniform float u_alpha_scale;\n");
        if (premultiplied) {
            builder.appendBody(kFragment, "  cur_color *= u_alpha_scale;\n");
        } else {
            builder.appendBody(kFragment, "  cur_color.a *= u_alpha_scale;\n");
            builder.appendBody(kFragment, "cur_color.rgb *= cur_color.a;\n");
        }
        return;
    }
    if (hasTransform) {
        builder.appendDeclarations(kFragment, "uniform vec4 u_ct_scale;\nuniform vec4 u_ct_bias;\n");
        builder.appendBody(kFragment, premultiplied
                                          ? "if ( cur_color.a!=0.0 ) {\n  cur_color.rgb *= 1.0/cur_color.a;\n  "
                                            "cur_color = clamp( ((cur_color * u_ct_scale) + u_ct_bias), 0.0, 1.0 "
                                            ");\n}\n"
                                          : "if ( cur_color.a!=0.0 ) cur_color = clamp( ((cur_color * u_ct_scale) "
                                            "+ u_ct_bias), 0.0, 1.0 );\n");
        builder.appendBody(kFragment, "cur_color.rgb *= cur_color.a;\n");
        return;
    }
    if (!premultiplied)
        builder.appendBody(kFragment, "cur_color.rgb *= cur_color.a;\n");
}

void appendBlend(GLSLProgramBuilder& builder, int32_t blendMode, bool framebufferFetch) {
    if (!framebufferFetch) {
        // Fixed-function blending inverts the destination with the source's
        // alpha as its colour.
        if (blendMode == 10)
            builder.appendBody(kFragment, "cur_color.rgb = cur_color.aaa;\n");
        return;
    }
    if (blendMode == 0)
        return;
    builder.prependDeclarations(kFragment, kFetchExtension);
    if (const char* body = fetchBlendBody(blendMode))
        builder.appendBody(kFragment, body);
}

void appendCopiedDestinationBlend(GLSLProgramBuilder& builder, int32_t blendMode) {
    const char* body = fetchBlendBody(blendMode);
    if (body == nullptr)
        return;
    builder.appendDeclarations(kFragment, "uniform sampler2D u_destination;\nuniform vec4 u_destinationMap;\n");
    builder.bindSampler(1, "u_destination");
    builder.appendBody(kFragment, "vec4 dst_color = texture2D(u_destination, gl_FragCoord.xy * "
                                  "u_destinationMap.xy + u_destinationMap.zw);\n");
    // The fetch formulas, reading the copy where they read the framebuffer.
    std::string text = body;
    const std::string fetched = "gl_LastFragColor";
    for (size_t at = text.find(fetched); at != std::string::npos; at = text.find(fetched, at))
        text.replace(at, fetched.size(), "dst_color");
    builder.appendBody(kFragment, text.c_str());
}

bool writeProgramText(GLSLProgramBuilder& builder, const ProgramKey& key, const ShaderTextOptions& options) {
    builder.reset();
    switch (key.kind) {
        case ProgramKey::kSolid:
        case ProgramKey::kBitmap:
        case ProgramKey::kGradient:
            writeFillProgram(builder, key, options);
            return true;
        case ProgramKey::kTextureQuad:
        case ProgramKey::kTextureBatch:
            writeTextureProgram(builder, key, options);
            return true;
        case ProgramKey::kColouredGlyphs:
            writeGlyphProgram(builder, key, options);
            return true;
        default:
            return false;
    }
}

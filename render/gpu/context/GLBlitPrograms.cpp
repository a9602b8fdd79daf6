#include "render/gpu/context/GLBlitPrograms.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "render/gpu/context/GLResourceOwner.h"

namespace {

const char* const kVertexSource =
    "attribute highp vec2 pos;\nattribute highp vec2 tex0;\nvarying highp vec2 _TexCoord0;\nuniform highp "
    "vec4 "
    "proj;\nvoid main() {\n     gl_Position=vec4(pos.x*proj.x+proj.z,pos.y*proj.y+proj.w,0.0,1.0);\n     "
    "_TexCoord0=tex0;\n}\n";
const char* const kPlainSource =
    "precision mediump float;\nvarying highp vec2 _TexCoord0;\nuniform sampler2D s0;\nlowp vec4 r0;\nvoid "
    "main(void) {\n     gl_FragColor = texture2D(s0, _TexCoord0);\n}\n";
const char* const kRedBlueSource =
    "precision mediump float;\nvarying highp vec2 _TexCoord0;\nuniform sampler2D s0;\nlowp vec4 r0;\nvoid "
    "main(void) {\n     r0 = texture2D(s0, _TexCoord0);\n     r0 = r0.bgra;\n     gl_FragColor = r0;\n}\n";
// The colour-matrix kinds show opaque video: the matrix has no alpha
// column, so they write alpha 1 themselves (else a transparent stage over
// them would present alpha 0 where the video is).
const char* const kTwoPlaneSource =
    "precision mediump float;\nvarying highp vec2 _TexCoord0;\nuniform lowp mat4 mat;\nuniform sampler2D "
    "s0;\nuniform sampler2D s1;\nlowp vec4 r0;\nvoid main(void) {\n     r0    = texture2D(s1, "
    "_TexCoord0);\n\t  "
    "r0.gb = r0.ra;\n     r0.r  = texture2D(s0, _TexCoord0).r;\n     r0   += mat[3];\n     r0    = "
    "(r0.rrrr*mat[0])+\n             (r0.bbbb*mat[1])+\n             (r0.gggg*mat[2]);\n     gl_FragColor = "
    "vec4(r0.rgb, 1.0);\n}\n";
const char* const kThreePlaneSource =
    "precision mediump float;\nvarying highp vec2 _TexCoord0;\nuniform lowp mat4 mat;\nuniform sampler2D "
    "s0;\nuniform sampler2D s1;\nuniform sampler2D s2;\nlowp vec4 r0;\nvoid main(void) {\n     r0.r  = "
    "texture2D(s0, _TexCoord0).r;\n     r0.g  = texture2D(s1, _TexCoord0).r;\n     r0.b  = texture2D(s2, "
    "_TexCoord0).r;\n     r0   += mat[3];\n     r0    = (r0.rrrr*mat[0])+\n             (r0.bbbb*mat[1])+\n  "
    "  "
    "         (r0.gggg*mat[2]);\n     gl_FragColor = vec4(r0.rgb, 1.0);\n}\n";
const char* const kColourMatrixSource =
    "precision mediump float;\nvarying highp vec2 _TexCoord0;\nuniform lowp mat4 mat;\nuniform sampler2D "
    "s0;\nlowp vec4 r0;\nvoid main(void) {\n     r0  = texture2D(s0, _TexCoord0);\n     r0 += mat[3];\n     "
    "r0  "
    "= (r0.rrrr*mat[0])+\n           (r0.bbbb*mat[1])+\n           (r0.gggg*mat[2]);\n     gl_FragColor = "
    "vec4(r0.rgb, 1.0);\n}\n";
const char* const kExternalSource =
    "#extension GL_OES_EGL_image_external : require\n#extension GL_OES_EGL_image_external : "
    "enable\nprecision "
    "mediump float;\nvarying highp vec2 _TexCoord0;\nuniform samplerExternalOES s0;\nlowp vec4 r0;\nvoid "
    "main(void) {\n     gl_FragColor = texture2D(s0, _TexCoord0);\n}\n";

// The kind's fragment source and sampler count; null for kinds without one.
const char* fragmentSource(int32_t kind, int32_t& samplers) {
    samplers = 1;
    switch (kind) {
        case 0:
        case 2:
        case 3:
            return kPlainSource;
        case 1:
            return kRedBlueSource;
        case 8:
            samplers = 2;
            return kTwoPlaneSource;
        case 11:
            samplers = 3;
            return kThreePlaneSource;
        case 12:
            return kColourMatrixSource;
        case 13:
            return kExternalSource;
        default:
            samplers = 0;
            return nullptr;
    }
}

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    if (shader != 0) {
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
    }
    return shader;
}

constexpr GLushort kIndexes[6] = {0, 1, 3, 0, 3, 2};
const char* const kSamplerNames[4] = {"s0", "s1", "s2", "s3"};

}  // namespace

GLBlitPrograms::GLBlitPrograms(GLResourceOwner& owner) : ListenerLink(&owner) {}

GLBlitPrograms::~GLBlitPrograms() {
    notify();
}

GLBlitPrograms::Quad GLBlitPrograms::quad(float left, float top, float right, float bottom, float u0,
                                          float v0, float u1, float v1) {
    return {left, top, u0, v0, right, top, u1, v0, left, bottom, u0, v1, right, bottom, u1, v1};
}

uint32_t GLBlitPrograms::program(int32_t kind) {
    if (kind < 0 || kind >= kKindCount)
        return 0;
    Cache& cache = m_kinds[size_t(kind)];
    if (cache.program != 0)
        return cache.program;
    int32_t samplers = 0;
    const char* source = fragmentSource(kind, samplers);
    if (source == nullptr)
        return 0;
    cache.samplers = samplers;
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, source);
    const GLuint made = glCreateProgram();
    if (vertex == 0 || fragment == 0 || made == 0)
        return 0;
    glAttachShader(made, vertex);
    glAttachShader(made, fragment);
    glLinkProgram(made);
    GLint linked = GL_FALSE;
    glGetProgramiv(made, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
        return 0;
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    cache.program = made;
    return made;
}

void GLBlitPrograms::draw(const Projection& projection, const Quad& quad, const float* colourRecord,
                          int32_t lumaOffset, bool blend, int32_t kind) {
    const GLuint made = program(kind);
    if (made == 0)
        return;
    Cache& cache = m_kinds[size_t(kind)];
    if (cache.position == -2) {
        cache.position = glGetAttribLocation(made, "pos");
        cache.texture = glGetAttribLocation(made, "tex0");
        cache.projection = glGetUniformLocation(made, "proj");
        cache.matrix = glGetUniformLocation(made, "mat");
    }
    glUseProgram(made);
    glVertexAttribPointer(GLuint(cache.position), 2, GL_FLOAT, GL_FALSE, 16, quad.data());
    glVertexAttribPointer(GLuint(cache.texture), 2, GL_FLOAT, GL_FALSE, 16, quad.data() + 2);
    glEnableVertexAttribArray(GLuint(cache.position));
    glEnableVertexAttribArray(GLuint(cache.texture));
    if (!cache.projectionSet || cache.lastProjection != projection) {
        cache.lastProjection = projection;
        cache.projectionSet = true;
        glUniform4f(cache.projection, projection[0], projection[1], projection[2], projection[3]);
    }
    if (colourRecord != nullptr && cache.matrix >= 0 &&
        (!cache.colourSet || !std::equal(cache.lastColour.begin(), cache.lastColour.end(), colourRecord))) {
        std::copy(colourRecord, colourRecord + 16, cache.lastColour.begin());
        cache.colourSet = true;
        const float* c = colourRecord;
        const GLfloat matrix[16] = {
            c[0],  c[3],  c[6], 0, c[1], c[4], c[7], 0, c[2], c[5], c[8], 0, -float(lumaOffset) / 256.0f,
            -0.5f, -0.5f, 0};
        glUniformMatrix4fv(cache.matrix, 1, GL_FALSE, matrix);
    }
    for (int32_t i = 0; i < cache.samplers; i++) {
        if (cache.samplerLocations[size_t(i)] == -2)
            cache.samplerLocations[size_t(i)] = glGetUniformLocation(made, kSamplerNames[i]);
    }
    // Sampler i reads unit i; the last unit set stands for all of them.
    if (cache.lastUnit != cache.samplers - 1) {
        for (int32_t i = 0; i < cache.samplers; i++)
            glUniform1i(cache.samplerLocations[size_t(i)], i);
        cache.lastUnit = cache.samplers - 1;
    }
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndexes);
}

void GLBlitPrograms::notify() {
    for (Cache& cache : m_kinds) {
        if (cache.program != 0)
            glDeleteProgram(cache.program);
    }
    forget();
}

bool GLBlitPrograms::agrees() {
    forget();
    return true;
}

void GLBlitPrograms::forget() {
    m_kinds.fill(Cache{});
}

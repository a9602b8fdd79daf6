#include "render/3d/script/Context3DCallRecords.h"

#include <cassert>
#include <iterator>

namespace PlayerScript::display3d {

namespace {

struct RecordClass {
    const char* metricName;
    TelemetryRecordTraits traits;
};

const char* const kConfigureBackBufferMembers[] = {"width", "height", "antialias", "depthstencil"};
const char* const kClearMembers[] = {"red", "green", "blue", "alpha", "depth", "stencil", "mask"};
const char* const kDrawTrianglesMembers[] = {"indexBufferId", "firstIndex", "numTriangles"};
const char* const kSetVertexBufferAtMembers[] = {"index", "vertexBufferId", "bufferOffset", "format"};
const char* const kSetProgramMembers[] = {"programId"};
const char* const kSetProgramConstantsDoubleMembers[] = {"programType", "firstRegister", "data",
                                                         "numRegisters"};
const char* const kSetProgramConstantsMembers[] = {"programType", "firstRegister", "data", "numRegisters"};
const char* const kCreateIndexBufferMembers[] = {"count", "resultId"};
const char* const kCreateVertexBufferMembers[] = {"count", "dwordsPerVertex", "resultId"};
const char* const kCreateProgramMembers[] = {"resultId"};
const char* const kCreateTextureMembers[] = {
    "width", "height", "format", "optimizeForRenderToTexture", "streamingLevels", "resultId"};
const char* const kCreateCubeTextureMembers[] = {"size", "format", "optimizeForRenderToTexture",
                                                 "streamingLevels", "resultId"};
const char* const kCreateRectangleTextureMembers[] = {"width", "height", "format",
                                                      "optimizeForRenderToTexture", "resultId"};
const char* const kSetStencilActionsMembers[] = {"triangleFace", "compareMode", "actionOnBothPass",
                                                 "actionOnDepthFail", "actionOnDepthPassStencilFail"};
const char* const kSetStencilReferenceValueMembers[] = {"referenceValue", "readMask", "writeMask"};
const char* const kSetDepthTestMembers[] = {"depthMask", "passCompareMode"};
const char* const kSetScissorRectangleMembers[] = {"x", "y", "w", "h"};
const char* const kSetTextureAtMembers[] = {"sampler", "textureId"};
const char* const kSetSamplerStateAtMembers[] = {"sampler", "wrapi", "filteri", "mipfilteri"};
const char* const kSetCullingMembers[] = {"triangleFaceToCull"};
const char* const kSetRenderToTextureMembers[] = {"textureId", "enableDepthAndStencil", "surfaceSelector",
                                                  "antiAlias", "coloroutputindex"};
const char* const kSetBlendFactorsMembers[] = {"sourceFactor", "destFactor"};
const char* const kSetColorMaskMembers[] = {"red", "green", "blue", "alpha"};
const char* const kIndexBufferUpload32Members[] = {"indexBufferId", "source", "offset", "count"};
const char* const kIndexBufferUpload16Members[] = {"indexBufferId", "source", "offset", "count"};
const char* const kIndexBufferDisposeMembers[] = {"indexBufferId", "disposedByGC"};
const char* const kProgramUploadMembers[] = {"programId", "vertexProgram", "fragmentProgram"};
const char* const kProgramDisposeMembers[] = {"programId", "disposedByGC"};
const char* const kVertexBufferDisposeMembers[] = {"vertexBufferId", "disposedByGC"};

// The traits of every record class, in CallRecordKind order: made on first
// use under the guard of a function-local static, never freed.
const RecordClass& recordClass(CallRecordKind kind) {
    static const RecordClass classes[] = {
        {".3d.as.Context3D.configureBackBuffer",
         {"Context3D_configureBackBuffer", kConfigureBackBufferMembers, 4}},
        {".3d.as.Context3D.clear", {"Context3D_clear", kClearMembers, 7}},
        {".3d.as.Context3D.drawTriangles", {"Context3D_drawTriangles", kDrawTrianglesMembers, 3}},
        {".3d.as.Context3D.present", {"Context3D_present", nullptr, 0}},
        {".3d.as.Context3D.setVertexBufferAt", {"Context3D_setVertexBufferAt", kSetVertexBufferAtMembers, 4}},
        {".3d.as.Context3D.setProgram", {"Context3D_setProgram", kSetProgramMembers, 1}},
        {".3d.as.Context3D.setProgramConstantsDouble",
         {"Context3D_setProgramConstantsDouble", kSetProgramConstantsDoubleMembers, 4}},
        {".3d.as.Context3D.setProgramConstants",
         {"Context3D_setProgramConstants", kSetProgramConstantsMembers, 4}},
        {".3d.as.Context3D.createIndexBuffer", {"Context3D_createIndexBuffer", kCreateIndexBufferMembers, 2}},
        {".3d.as.Context3D.createVertexBuffer",
         {"Context3D_createVertexBuffer", kCreateVertexBufferMembers, 3}},
        {".3d.as.Context3D.createProgram", {"Context3D_createProgram", kCreateProgramMembers, 1}},
        {".3d.as.Context3D.createTexture", {"Context3D_createTexture", kCreateTextureMembers, 6}},
        {".3d.as.Context3D.createCubeTexture", {"Context3D_createCubeTexture", kCreateCubeTextureMembers, 5}},
        {".3d.as.Context3D.createRectangleTexture",
         {"Context3D_createRectangleTexture", kCreateRectangleTextureMembers, 5}},
        {".3d.as.Context3D.setStencilActions", {"Context3D_setStencilActions", kSetStencilActionsMembers, 5}},
        {".3d.as.Context3D.setStencilReferenceValue",
         {"Context3D_setStencilReferenceValue", kSetStencilReferenceValueMembers, 3}},
        {".3d.as.Context3D.setDepthTest", {"Context3D_setDepthTest", kSetDepthTestMembers, 2}},
        {".3d.as.Context3D.setScissorRectangle",
         {"Context3D_setScissorRectangle", kSetScissorRectangleMembers, 4}},
        {".3d.as.Context3D.setTextureAt", {"Context3D_setTextureAt", kSetTextureAtMembers, 2}},
        {".3d.as.Context3D.setSamplerStateAt", {"Context3D_setSamplerStateAt", kSetSamplerStateAtMembers, 4}},
        {".3d.as.Context3D.setCulling", {"Context3D_setCulling", kSetCullingMembers, 1}},
        {".3d.as.Context3D.setRenderToTexture",
         {"Context3D_setRenderToTexture", kSetRenderToTextureMembers, 5}},
        {".3d.as.Context3D.setBlendFactors", {"Context3D_setBlendFactors", kSetBlendFactorsMembers, 2}},
        {".3d.as.Context3D.setColorMask", {"Context3D_setColorMask", kSetColorMaskMembers, 4}},
        {".3d.as.Context3D.drawToBitmapData", {"Context3D_drawToBitmapData", nullptr, 0}},
        {".3d.as.IndexBuffer.upload32", {"IndexBuffer3D_upload32", kIndexBufferUpload32Members, 4}},
        {".3d.as.IndexBuffer.upload16", {"IndexBuffer3D_upload16", kIndexBufferUpload16Members, 4}},
        {".3d.as.IndexBuffer.dispose", {"IndexBuffer3D_dispose", kIndexBufferDisposeMembers, 2}},
        {".3d.as.Program3D.upload", {"Program3D_upload", kProgramUploadMembers, 3}},
        {".3d.as.VertexBuffer.dispose", {"Program3D_dispose", kProgramDisposeMembers, 2}},
        // The program's disposal shares the name; the class tells them apart.
        {".3d.as.VertexBuffer.dispose", {"VertexBuffer3D_dispose", kVertexBufferDisposeMembers, 2}},
    };
    static_assert(std::size(classes) == size_t(CallRecordKind::kVertexBufferDispose) + 1);
    return classes[size_t(kind)];
}

}  // namespace

CallRecord::CallRecord(CallRecordKind kind, std::initializer_list<RecordMember> members) : m_kind(kind) {
    assert(members.size() == recordClass(kind).traits.memberCount);
    size_t i = 0;
    for (const RecordMember& member : members)
        m_members[i++] = member;
}

const TelemetryRecordTraits& CallRecord::traits() const {
    return recordClass(m_kind).traits;
}

const char* CallRecord::metricName() const {
    return recordClass(m_kind).metricName;
}

void CallRecord::writeMembers(TelemetryAmf3Writer& writer) const {
    for (uint32_t i = 0; i < traits().memberCount; i++) {
        const RecordMember& member = m_members[i];
        switch (member.kind) {
            case RecordMember::Kind::kInt:
                writer.writeInt(member.i);
                break;
            case RecordMember::Kind::kUint:
                writer.writeUint(member.u);
                break;
            case RecordMember::Kind::kBool:
                writer.writeBool(member.b);
                break;
            case RecordMember::Kind::kDouble:
                writer.writeDouble(member.d);
                break;
            case RecordMember::Kind::kId:
                writer.writeUint64(member.id);
                break;
            case RecordMember::Kind::kBytes:
                writer.writeBytes(member.bytes.data, member.bytes.length);
                break;
        }
    }
}

void sendCallRecord(Telemetry* telemetry, const CallRecord& record) {
    if (callRecordsWanted(telemetry))
        telemetry->sendMetric(record.metricName(), record);
}

}  // namespace PlayerScript::display3d

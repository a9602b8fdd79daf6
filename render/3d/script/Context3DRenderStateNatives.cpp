// The Context3D calls that set the device's render state for the next
// draws. None tests whether the context was disposed: a disposed context's
// empty device takes the state and shows nothing. Each converts its
// arguments (mode strings to codes), hands them to the device, whose range
// checks raise through the toplevel, and reports the call once it has
// succeeded.
#include <cstring>
#include <vector>

#include "display/bitmapdata/BitmapDataGeometry.h"
#include "display/geom/Matrix3DObject.h"
#include "display/geometry/Rect.h"
#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DDevice.h"
#include "render/3d/script/Context3DCallRecords.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/Display3DCodes.h"
#include "render/3d/script/PlayerContext3DToplevel.h"
#include "render/3d/script/Program3DObject.h"
#include "render/3d/script/VertexBuffer3DObject.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace {

using display3d::CallRecord;
using display3d::CallRecordKind;
using M = display3d::RecordMember;

constexpr int32_t kBadConstantsSize = 3669;
// Four 32-bit floats make a register.
constexpr int64_t kConstantRegisterBytes = 16;
constexpr uint32_t kConstantRegisterNumbers = 4;

}  // namespace

void Context3DObject::sendRecord(const display3d::CallRecord& record) {
    display3d::sendCallRecord(telemetry(), record);
}

bool Context3DObject::recordsWanted() {
    return display3d::callRecordsWanted(telemetry());
}

void Context3DObject::setProgram(Nerith::ScriptInstance* program) {
    auto* object = static_cast<Program3DObject*>(program);
    m_device->setProgram(object != nullptr ? object->resource() : nullptr);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetProgram, {M::ofId(object)}));
}

void Context3DObject::setVertexBufferAt(int32_t index, Nerith::ScriptInstance* buffer, int32_t bufferOffset,
                                        Nerith::String* format) {
    auto* object = static_cast<VertexBuffer3DObject*>(buffer);
    PlayerToplevel* toplevel = playerToplevel();
    PlayerContext3DToplevel raiser(toplevel);
    // Without a buffer the stream is switched off: the format is not read,
    // whatever it says.
    if (object == nullptr || object->resource() == nullptr) {
        m_device->setVertexBufferAt(index, nullptr, 0, 0, &raiser);
        if (recordsWanted())
            sendRecord(CallRecord(CallRecordKind::kSetVertexBufferAt,
                                  {M::ofInt(index), M::ofId(nullptr), M::ofInt(0), M::ofInt(0)}));
        return;
    }
    const int32_t code =
        toplevel->lookupEnumConstant(display3d::kVertexStreamFormats, "vertexStreamFormat", format);
    m_device->setVertexBufferAt(index, object->resource(), bufferOffset, code, &raiser);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetVertexBufferAt,
                              {M::ofInt(index), M::ofId(object), M::ofInt(bufferOffset), M::ofInt(code)}));
}

void Context3DObject::setProgramConstantsFromVector(Nerith::String* programType, int32_t firstRegister,
                                                    Nerith::ScriptInstance* data, int32_t numRegisters) {
    PlayerToplevel* toplevel = playerToplevel();
    auto* vector = static_cast<Nerith::DoubleVectorObject*>(toplevel->checkNullParameter(data, "data"));
    const int64_t available = vector->getLength() / kConstantRegisterNumbers;
    if (numRegisters >= 0 && available < numRegisters)
        toplevel->throwRangeError(kBadConstantsSize);
    const int64_t registers = numRegisters < 0 ? available : numRegisters;
    const int32_t code = toplevel->lookupEnumConstant(display3d::kProgramTypes, "programType", programType);
    std::vector<double> numbers(size_t(registers) * kConstantRegisterNumbers);
    for (size_t i = 0; i < numbers.size(); i++)
        numbers[i] = vector->elementAt(uint32_t(i));
    PlayerContext3DToplevel raiser(toplevel);
    m_device->setProgramConstantsFromNumbers(code, numbers.data(), firstRegister, registers, &raiser);
    if (recordsWanted())
        sendRecord(CallRecord(
            CallRecordKind::kSetProgramConstantsDouble,
            {M::ofInt(code), M::ofUint(uint32_t(firstRegister)),
             M::ofBytes(numbers.data(), numbers.size() * sizeof(double)), M::ofUint(uint32_t(registers))}));
}

void Context3DObject::setProgramConstantsFromMatrix(Nerith::String* programType, int32_t firstRegister,
                                                    Nerith::ScriptInstance* matrix, bool transposedMatrix) {
    PlayerToplevel* toplevel = playerToplevel();
    auto* source = static_cast<Matrix3DObject*>(toplevel->checkNullParameter(matrix, "matrix"));
    const int32_t code = toplevel->lookupEnumConstant(display3d::kProgramTypes, "programType", programType);
    float floats[16];
    const float* raw = source->matrix().m;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++)
            floats[4 * r + c] = transposedMatrix ? raw[4 * c + r] : raw[4 * r + c];
    }
    PlayerContext3DToplevel raiser(toplevel);
    m_device->setProgramConstantsFromFloats(code, floats, firstRegister, 4, &raiser);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetProgramConstants,
                              {M::ofInt(code), M::ofUint(uint32_t(firstRegister)),
                               M::ofBytes(floats, sizeof(floats)), M::ofUint(4)}));
}

void Context3DObject::setProgramConstantsFromByteArray(Nerith::String* programType, int32_t firstRegister,
                                                       int32_t numRegisters, Nerith::ScriptInstance* data,
                                                       uint32_t byteArrayOffset) {
    PlayerToplevel* toplevel = playerToplevel();
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(toplevel->checkNullParameter(data, "data"));
    const int32_t code = toplevel->lookupEnumConstant(display3d::kProgramTypes, "programType", programType);
    // In 64 bits: a count the register size multiplies past 32 bits is
    // refused, never wrapped into a small one.
    const int64_t length = bytes->store().length();
    const int64_t wanted = int64_t(numRegisters) * kConstantRegisterBytes;
    if (length <= int64_t(byteArrayOffset) || numRegisters < 0 || length - int64_t(byteArrayOffset) < wanted)
        toplevel->throwRangeError(kBadConstantsSize);
    // The bytes are the device's floats as they lie (little-endian),
    // whatever the array's endian setting.
    std::vector<float> floats(size_t(numRegisters) * kConstantRegisterNumbers);
    if (!floats.empty())
        std::memcpy(floats.data(), bytes->store().bytes() + byteArrayOffset, size_t(wanted));
    PlayerContext3DToplevel raiser(toplevel);
    m_device->setProgramConstantsFromFloats(code, floats.data(), firstRegister, numRegisters, &raiser);
    if (recordsWanted())
        sendRecord(
            CallRecord(CallRecordKind::kSetProgramConstants,
                       {M::ofInt(code), M::ofUint(uint32_t(firstRegister)),
                        M::ofBytes(floats.data(), size_t(wanted)), M::ofUint(uint32_t(numRegisters))}));
}

void Context3DObject::setSamplerStateAt(int32_t sampler, Nerith::String* wrap, Nerith::String* filter,
                                        Nerith::String* mipfilter) {
    PlayerToplevel* toplevel = playerToplevel();
    const int32_t wrapCode = toplevel->lookupEnumConstant(display3d::kWrapModes, "wrap", wrap);
    const int32_t filterCode = toplevel->lookupEnumConstant(display3d::kTextureFilters, "filter", filter);
    const int32_t mipCode = toplevel->lookupEnumConstant(display3d::kMipFilters, "mipfilter", mipfilter);
    PlayerContext3DToplevel raiser(toplevel);
    m_device->setSamplerStateAt(sampler, uint32_t(wrapCode), uint32_t(filterCode), uint32_t(mipCode),
                                &raiser);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetSamplerStateAt, {M::ofInt(sampler), M::ofInt(wrapCode),
                                                                   M::ofInt(filterCode), M::ofInt(mipCode)}));
}

void Context3DObject::setBlendFactors(Nerith::String* sourceFactor, Nerith::String* destinationFactor) {
    PlayerToplevel* toplevel = playerToplevel();
    const int32_t source =
        toplevel->lookupEnumConstant(display3d::kBlendFactors, "sourceFactor", sourceFactor);
    const int32_t destination =
        toplevel->lookupEnumConstant(display3d::kBlendFactors, "destinationFactor", destinationFactor);
    m_device->setBlendFactors(source, destination);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetBlendFactors, {M::ofInt(source), M::ofInt(destination)}));
}

void Context3DObject::setColorMask(bool red, bool green, bool blue, bool alpha) {
    m_device->setColorMask(red, green, blue, alpha);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetColorMask,
                              {M::ofBool(red), M::ofBool(green), M::ofBool(blue), M::ofBool(alpha)}));
}

void Context3DObject::setDepthTest(bool depthMask, Nerith::String* passCompareMode) {
    const int32_t code =
        playerToplevel()->lookupEnumConstant(display3d::kCompareModes, "passCompareMode", passCompareMode);
    m_device->setDepthTest(depthMask, code);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetDepthTest, {M::ofBool(depthMask), M::ofInt(code)}));
}

void Context3DObject::setCulling(Nerith::String* triangleFaceToCull) {
    const int32_t code = playerToplevel()->lookupEnumConstant(display3d::kTriangleFaces, "triangleFaceToCull",
                                                              triangleFaceToCull);
    m_device->setCulling(code);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetCulling, {M::ofUint(uint32_t(code))}));
}

void Context3DObject::setStencilActions(Nerith::String* triangleFace, Nerith::String* compareMode,
                                        Nerith::String* actionOnBothPass, Nerith::String* actionOnDepthFail,
                                        Nerith::String* actionOnDepthPassStencilFail) {
    PlayerToplevel* toplevel = playerToplevel();
    const int32_t face =
        toplevel->lookupEnumConstant(display3d::kTriangleFaces, "triangleFace", triangleFace);
    const int32_t compare =
        toplevel->lookupEnumConstant(display3d::kCompareModes, "compareMode", compareMode);
    const int32_t bothPass =
        toplevel->lookupEnumConstant(display3d::kStencilActions, "actionOnBothPass", actionOnBothPass);
    const int32_t depthFail =
        toplevel->lookupEnumConstant(display3d::kStencilActions, "actionOnDepthFail", actionOnDepthFail);
    const int32_t depthPassStencilFail = toplevel->lookupEnumConstant(
        display3d::kStencilActions, "actionOnDepthPassStencilFail", actionOnDepthPassStencilFail);
    m_device->setStencilActions(face, compare, depthFail, depthPassStencilFail, bothPass);
    if (recordsWanted())
        sendRecord(CallRecord(
            CallRecordKind::kSetStencilActions,
            {M::ofUint(uint32_t(face)), M::ofUint(uint32_t(compare)), M::ofUint(uint32_t(bothPass)),
             M::ofUint(uint32_t(depthFail)), M::ofUint(uint32_t(depthPassStencilFail))}));
}

void Context3DObject::setStencilReferenceValue(uint32_t referenceValue, uint32_t readMask,
                                               uint32_t writeMask) {
    m_device->setStencilReferenceValue(int32_t(referenceValue), uint8_t(readMask), uint8_t(writeMask));
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetStencilReferenceValue,
                              {M::ofUint(referenceValue), M::ofUint(readMask), M::ofUint(writeMask)}));
}

void Context3DObject::setScissorRectangle(Nerith::ScriptInstance* rectangle) {
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (rectangle != nullptr) {
        const SRECT rounded = roundRectangleToSRECT(rectangle);
        x = rounded.xmin;
        y = rounded.ymin;
        width = rounded.xmax - rounded.xmin;
        height = rounded.ymax - rounded.ymin;
    }
    m_device->setScissorRectangle(x, y, width, height);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetScissorRectangle,
                              {M::ofInt(x), M::ofInt(y), M::ofInt(width), M::ofInt(height)}));
}

void Context3DObject::setRenderToBackBuffer() {
    m_device->setRenderTarget(nullptr, false, 0, 0, 0);
    if (recordsWanted())
        sendRecord(
            CallRecord(CallRecordKind::kSetRenderToTexture,
                       {M::ofId(nullptr), M::ofBool(false), M::ofUint(0), M::ofUint(0), M::ofUint(0)}));
}

}  // namespace PlayerScript

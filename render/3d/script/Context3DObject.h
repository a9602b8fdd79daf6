// Context3DClass and Context3DObject: the class object of
// zarvo.display3D.Context3D and the engine side of one context. The object
// owns its device (never null once attached: `dispose` puts an empty
// device in the real one's place), checks each call's arguments in a fixed
// order (disposed context, null arguments, mode strings, then sizes and
// limits), reports the call to telemetry and hands it to the device.
#pragma once

#include <cstdint>
#include <memory>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

class Context3DDevice;
class Telemetry;

namespace PlayerScript {

namespace display3d {
class CallRecord;
}

class Context3DObject;
class PlayerToplevel;
class Stage3DObject;

class Context3DClass final : public Nerith::ClassClosure {
public:
    explicit Context3DClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // A new context without device, made as its Stage3D makes it; script
    // code's `new Context3D()` is refused (ArgumentError 2012).
    Context3DObject* makeInstance();

private:
    static Nerith::ScriptInstance* createInstance(Nerith::ClassClosure* cls);

    bool m_makingInstance = false;
};

class Context3DObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    ~Context3DObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Takes the device (deleting one already held), hands it the
    // requester's compatibility flags (null: all behaviour switches on)
    // and, with telemetry connected, reports its driver text.
    void attachDevice(std::unique_ptr<Context3DDevice> device, const uint16_t* compatibilityFlags);
    Context3DDevice* device() const { return m_device.get(); }
    bool disposed() const { return m_disposed; }
    bool backBufferConfigured() const { return m_backBufferConfigured; }
    float backBufferScale() const { return m_backBufferScale; }
    // The Stage3D that made the context and shows its frames; cleared by
    // dispose.
    void setStage3D(Stage3DObject* stage3D);
    Stage3DObject* stage3D() const;

    // ---- Natives ----
    // "Disposed" without a live device, else the device's own text and
    // the suffix of the view's render mode.
    Nerith::String* get_driverInfo();
    // The device's profile by name; null for the empty device.
    Nerith::String* get_profile();
    bool get_enableErrorChecking() { return m_enableErrorChecking; }
    void set_enableErrorChecking(bool toggle) { m_enableErrorChecking = toggle; }
    void dispose(bool recreate);
    // Error 3669 after the record when the device refuses the size.
    void configureBackBuffer(int32_t width, int32_t height, int32_t antiAlias, bool enableDepthAndStencil,
                             bool wantsBestResolution);
    // Colours and depth clamped to 0..1 (NaN reads 1), stencil to 255.
    void clear(double red, double green, double blue, double alpha, double depth, uint32_t stencil,
               uint32_t mask);
    void drawTriangles(Nerith::ScriptInstance* indexBuffer, int32_t firstIndex, int32_t numTriangles);
    void present();
    // Reads the back buffer into the bitmap; no copied pixel keeps an alpha
    // below its colour bytes.
    void drawToBitmapData(Nerith::ScriptInstance* destination);

    // ---- Natives: the render state ----
    void setProgram(Nerith::ScriptInstance* program);
    // A null or disposed buffer switches the stream off, whatever the format.
    void setVertexBufferAt(int32_t index, Nerith::ScriptInstance* buffer, int32_t bufferOffset,
                           Nerith::String* format);
    // RangeError 3669 when numRegisters (-1: all the whole registers) asks
    // for more registers than the vector holds.
    void setProgramConstantsFromVector(Nerith::String* programType, int32_t firstRegister,
                                       Nerith::ScriptInstance* data, int32_t numRegisters);
    // Four registers from the matrix's raw data, transposed on request.
    void setProgramConstantsFromMatrix(Nerith::String* programType, int32_t firstRegister,
                                       Nerith::ScriptInstance* matrix, bool transposedMatrix);
    // RangeError 3669 unless numRegisters × 16 bytes follow the offset.
    void setProgramConstantsFromByteArray(Nerith::String* programType, int32_t firstRegister,
                                          int32_t numRegisters, Nerith::ScriptInstance* data,
                                          uint32_t byteArrayOffset);
    void setSamplerStateAt(int32_t sampler, Nerith::String* wrap, Nerith::String* filter,
                           Nerith::String* mipfilter);
    void setBlendFactors(Nerith::String* sourceFactor, Nerith::String* destinationFactor);
    void setColorMask(bool red, bool green, bool blue, bool alpha);
    void setDepthTest(bool depthMask, Nerith::String* passCompareMode);
    void setCulling(Nerith::String* triangleFaceToCull);
    // The five strings are looked up in parameter order.
    void setStencilActions(Nerith::String* triangleFace, Nerith::String* compareMode,
                           Nerith::String* actionOnBothPass, Nerith::String* actionOnDepthFail,
                           Nerith::String* actionOnDepthPassStencilFail);
    void setStencilReferenceValue(uint32_t referenceValue, uint32_t readMask, uint32_t writeMask);
    // Null switches scissoring off; edges round to the nearest, ties even.
    void setScissorRectangle(Nerith::ScriptInstance* rectangle);
    void setRenderToBackBuffer();
    // The three typed natives of setTextureAt bind alike (sampler above 7:
    // RangeError 2006 from the device).
    void setTextureInternal(int32_t sampler, Nerith::ScriptInstance* texture) { bindTexture(sampler, texture); }
    void setCubeTextureInternal(int32_t sampler, Nerith::ScriptInstance* texture) {
        bindTexture(sampler, texture);
    }
    void setRectangleTextureInternal(int32_t sampler, Nerith::ScriptInstance* texture) {
        bindTexture(sampler, texture);
    }
    // Target type 1 (2D), 2 (cube) or 3 (rectangle), else nothing happens;
    // antiAlias clamped to 0..8; a target the device refuses raises nothing.
    void setRenderToTextureInternal(Nerith::ScriptInstance* texture, int32_t targetType, bool enableDepthAndStencil,
                                    int32_t antiAlias, int32_t surfaceSelector, int32_t colorOutputIndex);

    // ---- Natives: resources ----
    // Error 2004 for a negative count, ArgumentError 3670 from 0xF0000
    // indices, 3671 for none, Error 3691 past the budget.
    Nerith::ScriptInstance* createIndexBuffer(int32_t numIndices, Nerith::String* bufferUsage);
    // Error 2004 for a negative count, ArgumentError 3670 from 65536
    // vertices or 65 words, 3671 for none, Error 3691 past the budget.
    Nerith::ScriptInstance* createVertexBuffer(int32_t numVertices, int32_t data32PerVertex,
                                               Nerith::String* bufferUsage);
    // Error 3691 past the budget.
    Nerith::ScriptInstance* createProgram();
    // Sides 1 up to the device's largest texture, powers of two; the
    // format's least profile and block edge; streaming levels below the
    // mip levels; then the budget (Error 3691).
    Nerith::ScriptInstance* createTexture(int32_t width, int32_t height, Nerith::String* format,
                                          bool optimizeForRenderToTexture, int32_t streamingLevels);
    // As createTexture, with edges up to 1024 (ArgumentError 3705).
    Nerith::ScriptInstance* createCubeTexture(int32_t size, Nerith::String* format,
                                              bool optimizeForRenderToTexture, int32_t streamingLevels);
    // Any size up to the larger of the device's largest texture and back
    // buffer (ArgumentError 3766); renderable or packed formats only (3762).
    Nerith::ScriptInstance* createRectangleTexture(int32_t width, int32_t height, Nerith::String* format,
                                                   bool optimizeForRenderToTexture);

private:
    PlayerToplevel* playerToplevel();
    bool recordsWanted();
    // The checks a 2D or cube texture's creation shares, in order; the
    // format's code.
    int32_t checkTextureFormatAndSquare(Nerith::String* format, int32_t width, int32_t height,
                                        int32_t largest, int32_t tooBigId, int32_t streamingLevels);
    void sendRecord(const display3d::CallRecord& record);
    void bindTexture(int32_t sampler, Nerith::ScriptInstance* texture);
    Telemetry* telemetry();
    // Error 3694 when disposed; with `onlyWhenChecking`, only while error
    // checking is on, and then answers whether the call goes on.
    bool checkLive(bool onlyWhenChecking);
    // A device command's failure with error checking on: draw validation
    // raises the precise error, else Error 3710.
    void commandFailed();

    bool m_disposed = false;
    bool m_enableErrorChecking = false;
    bool m_backBufferConfigured = false;
    float m_backBufferScale = 1.0f;
    std::unique_ptr<Context3DDevice> m_device;
    TXgc::RCMember<Nerith::ScriptInstance> m_stage3D;
};

}  // namespace PlayerScript

// GraphicsClass and GraphicsObject: the engine side of zarvo.display.Graphics,
// the drawing of one Shape or Sprite. Every native appends commands to the
// owner node's DrawingCommandBuffer, converting pixels to twips (× 20, NaN as
// 0, rounded half to even), alphas to stored percent × 255 and style names to
// the buffer's flag bits. A Graphics without an owner node draws nothing.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class DrawingCommandBuffer;
class SObject;

namespace PlayerScript {

class DisplayObject;

class GraphicsClass final : public Nerith::ClassClosure {
public:
    explicit GraphicsClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class GraphicsObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The `graphics` getter of Shape and Sprite: the owner's Graphics in
    // `slot`, made and stored on the first read.
    static GraphicsObject* ofOwner(DisplayObject* owner, TXgc::RCMember<GraphicsObject>& slot);
    DisplayObject* owner() const { return m_owner.value(); }

    // ---- Natives (GraphicsObject.cpp) ----
    void clear();
    void beginFill(uint32_t color, double alpha);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double controlX1, double controlY1, double controlX2, double controlY2, double anchorX,
                      double anchorY);
    // A null source clears the drawing; a copy of the node's own drawing
    // keeps it.
    void copyFrom(Nerith::ScriptInstance* sourceGraphics);

    // ---- Natives: styles (GraphicsStyles.cpp) ----
    void lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting,
                   Nerith::String* scaleMode, Nerith::String* caps, Nerith::String* joints,
                   double miterLimit);
    void beginGradientFill(Nerith::String* type, Nerith::ScriptInstance* colors,
                           Nerith::ScriptInstance* alphas, Nerith::ScriptInstance* ratios,
                           Nerith::ScriptInstance* matrix, Nerith::String* spreadMethod,
                           Nerith::String* interpolationMethod, double focalPointRatio);
    void lineGradientStyle(Nerith::String* type, Nerith::ScriptInstance* colors,
                           Nerith::ScriptInstance* alphas, Nerith::ScriptInstance* ratios,
                           Nerith::ScriptInstance* matrix, Nerith::String* spreadMethod,
                           Nerith::String* interpolationMethod, double focalPointRatio);
    // TypeError 2007 for a null bitmap; a disposed one draws nothing.
    void beginBitmapFill(Nerith::ScriptInstance* bitmap, Nerith::ScriptInstance* matrix, bool repeat,
                         bool smooth);
    void lineBitmapStyle(Nerith::ScriptInstance* bitmap, Nerith::ScriptInstance* matrix, bool repeat,
                         bool smooth);

    // The Shader's program fills (or strokes) through matrix. A Shader that
    // yields no program (every content's: nothing here translates byte
    // code) records nothing, so the drawing stays as it was.
    void beginShaderFill(Nerith::ScriptInstance* shader, Nerith::ScriptInstance* matrix);
    void lineShaderStyle(Nerith::ScriptInstance* shader, Nerith::ScriptInstance* matrix);

    // ---- Natives: rectangles (GraphicsRectangles.cpp) ----
    // ArgumentError 2004 for a NaN size (or radius).
    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight);
    void drawRoundRectComplex(double x, double y, double width, double height, double topLeftRadius,
                              double topRightRadius, double bottomLeftRadius, double bottomRightRadius);

    // ---- Natives: paths and triangles (GraphicsPaths.cpp) ----
    void drawPath(Nerith::ScriptInstance* commands, Nerith::ScriptInstance* data, Nerith::String* winding);
    void drawTriangles(Nerith::ScriptInstance* vertices, Nerith::ScriptInstance* indices,
                       Nerith::ScriptInstance* uvtData, Nerith::String* culling);

private:
    // The owner's node, or null.
    SObject* ownerNode() const;
    // The node's drawing, made on first use; null without a node.
    DrawingCommandBuffer* ensureDrawing();
    void gradient(bool lineStyle, Nerith::String* type, Nerith::ScriptInstance* colors,
                  Nerith::ScriptInstance* alphas, Nerith::ScriptInstance* ratios,
                  Nerith::ScriptInstance* matrix, Nerith::String* spreadMethod,
                  Nerith::String* interpolationMethod, double focalPointRatio);
    void bitmapFill(Nerith::ScriptInstance* bitmap, Nerith::ScriptInstance* matrix, bool repeat, bool smooth,
                    bool lineStyle);
    void shaderFill(Nerith::ScriptInstance* shader, Nerith::ScriptInstance* matrix, bool lineStyle);
    [[noreturn]] void throwInvalidParameter();

    TXgc::RCMember<DisplayObject> m_owner;
};

// Pixels to whole twips: × 20, NaN as 0, rounded half to even and
// saturated.
int32_t pixelsToTwips(double pixels);

}  // namespace PlayerScript

// DisplayObjectClass and DisplayObject: the class object of
// zarvo.display.DisplayObject and the engine side of every display object.
// A display object is bound to one display node (SObject), which holds it
// back; its place on a stage (stage, parent, the display list) is read
// through the node. It remembers the security context of the code that made
// it, which decides who may reach it along the display tree.
//
// Engine-only classes (DisplayObject, InteractiveObject,
// DisplayObjectContainer, Stage) refuse `new` from script with ArgumentError
// 2012; the engine constructs them through the class's own instance creator
// (ClassClosure::constructWithCreator), and script subclasses construct as
// any class.
#pragma once

#include <cstdint>
#include <memory>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

class SecurityContext;
class SObject;
class ShaderJob;

namespace PlayerScript {

class PlayerAvmCore;

// The class object of an engine-only display class.
class EngineOnlyClass : public Nerith::ClassClosure {
public:
    EngineOnlyClass(Nerith::DispatchTable* classTable, Nerith::InstanceCreator creator);
    // ArgumentError 2012 naming the class; subclasses construct normally.
    Nerith::TaggedValue construct(uint32_t argc, Nerith::TaggedValue* argv) override;
};

class DisplayObjectClass final : public EngineOnlyClass {
public:
    explicit DisplayObjectClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class DisplayObject : public EventDispatcherObject {
public:
    // Flag bits.
    static constexpr uint32_t kMouseEnabled = 1u << 0;
    static constexpr uint32_t kMouseChildren = 1u << 1;
    static constexpr uint32_t kPlacedByTimeline = 1u << 5;
    // A MovieClip: a placed sprite of another class has its timeline
    // stopped.
    static constexpr uint32_t kIsMovieClip = 1u << 6;
    // The root of a native view's internal stage (StageText, StageWebView).
    static constexpr uint32_t kNativeViewStageRoot = 0x100;

    DisplayObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~DisplayObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Links the object and the node both ways; a null node unlinks the
    // object from its node.
    static void bindSObject(DisplayObject* object, SObject* node);
    SObject* node() const { return m_node; }
    uint32_t flags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }
    bool isNativeViewStageRoot() const { return (m_flags & kNativeViewStageRoot) != 0; }
    // The security context of the code that made the object.
    SecurityContext* creatorContext() const { return m_creatorContext; }
    void setCreatorSecurityContext(SecurityContext* context);

    // The Stage object of the stage the object is on, or null.
    Nerith::ScriptInstance* stageObject() const;
    // The stage's display list, or null off stage.
    DisplayList* displayListOf() override;

    // ---- Properties by legacy index (DisplayPropertyIndex) ----
    // Pixels and degrees; 0 without node.
    double getNumericProperty(int32_t id);
    void setNumericProperty(int32_t id, double value);
    // Scales and alpha as fractions (1 is 100 %); 0 without node.
    double getScaleOrAlpha(int32_t id);
    void setScaleOrAlpha(int32_t id, double value);
    bool getFlagProperty(int32_t id);
    void setFlagProperty(int32_t id, int32_t value);

    // ---- Natives ----
    double get_x() { return getNumericProperty(0); }
    void set_x(double value) { setNumericProperty(0, value); }
    double get_y() { return getNumericProperty(1); }
    void set_y(double value) { setNumericProperty(1, value); }
    double get_scaleX() { return getScaleOrAlpha(2); }
    void set_scaleX(double value) { setScaleOrAlpha(2, value); }
    double get_scaleY() { return getScaleOrAlpha(3); }
    void set_scaleY(double value) { setScaleOrAlpha(3, value); }
    double get_alpha() { return getScaleOrAlpha(6); }
    void set_alpha(double value) { setScaleOrAlpha(6, value); }
    bool get_visible() { return getFlagProperty(7); }
    void set_visible(bool value) { setFlagProperty(7, value ? 1 : 0); }
    double get_width() { return getNumericProperty(8); }
    void set_width(double value) { setNumericProperty(8, value); }
    double get_height() { return getNumericProperty(9); }
    void set_height(double value) { setNumericProperty(9, value); }
    double get_rotation() { return getNumericProperty(10); }
    void set_rotation(double value) { setNumericProperty(10, value); }
    double get_mouseX() { return getNumericProperty(20); }
    double get_mouseY() { return getNumericProperty(21); }
    // The 3D properties: a 2D object reads z and the rotations as 0 and
    // scaleZ as 1; writing z or an axis rotation makes it 3D.
    double get_z() { return getNumericProperty(22); }
    void set_z(double value) { setNumericProperty(22, value); }
    double get_rotationX() { return getNumericProperty(23); }
    void set_rotationX(double value) { setNumericProperty(23, value); }
    double get_rotationY() { return getNumericProperty(24); }
    void set_rotationY(double value) { setNumericProperty(24, value); }
    double get_rotationZ() { return getNumericProperty(25); }
    void set_rotationZ(double value) { setNumericProperty(25, value); }
    double get_scaleZ() { return getScaleOrAlpha(26); }
    void set_scaleZ(double value) { setScaleOrAlpha(26, value); }
    // The instance name, or null.
    Nerith::String* get_name();
    // TypeError 2007 for null; IllegalOperationError 2078 for an object a
    // timeline placed.
    void set_name(Nerith::String* name);
    Nerith::ScriptInstance* get_stage() { return stageObject(); }
    // Null off the tree or under a parent the running code may not reach
    // silently; SecurityError 2047 when the parent's maker is out of reach.
    Nerith::ScriptInstance* get_parent();
    Nerith::ScriptInstance* get_loaderInfo();
    // The script object of the first node up the tree that is a content's
    // root timeline, or null.
    Nerith::ScriptInstance* get_root();
    // The script object of the node's mask; null for none, or when the
    // object is itself a mask.
    Nerith::ScriptInstance* get_mask();
    void set_mask(Nerith::ScriptInstance* mask);
    Nerith::TaggedValue get_metaData();
    // TypeError 2004 for anything but a non-null object.
    void set_metaData(Nerith::TaggedValue value);
    Nerith::TaggedValue get_accessibilityProperties();
    // Objects are kept; anything else is stored as null.
    void set_accessibilityProperties(Nerith::TaggedValue value);

    // ---- Rendering options (DisplayObjectRendering.cpp) ----
    // A new Transform of this object.
    Nerith::ScriptInstance* get_transform();
    // Copies the matrix and colour transform of the Transform's object
    // (TypeError 2007 for null).
    void set_transform(Nerith::ScriptInstance* transform);
    // New script objects of the node's filters, in list order.
    Nerith::ScriptInstance* get_filters();
    // Clones of the filters' display filters; ArgumentError 2005 at an
    // element that is no filter, the ones before it staying installed.
    void set_filters(Nerith::ScriptInstance* filters);
    // The blend mode's name; null for "opaque".
    Nerith::String* get_blendMode();
    // TypeError 2007 for null, ArgumentError 2008 for an unknown name.
    void set_blendMode(Nerith::String* mode);
    // TypeError 2007 for null or a Shader without data; with a program
    // (compileShader) the blend mode becomes "shader", without one it stays
    // (DisplayObjectBlendShader.cpp).
    void set_blendShader(Nerith::ScriptInstance* shader);
    // The job a mode-15 group of the object's node runs; null without a
    // program.
    ShaderJob* blendShaderJob() const { return m_blendShaderJob.get(); }
    bool get_cacheAsBitmap();
    void set_cacheAsBitmap(bool on);
    // The colour as an integer, or null for none.
    Nerith::TaggedValue get_opaqueBackground();
    // Null and undefined clear it; anything else is converted to an
    // integer whose low 24 bits are the colour.
    void set_opaqueBackground(Nerith::TaggedValue value);
    // A new Matrix of the node's cacheAsBitmapMatrix, or null.
    Nerith::ScriptInstance* get_cacheAsBitmapMatrix();
    // Null clears it; a matrix that cannot be inverted clears it and
    // raises ArgumentError 2004.
    void set_cacheAsBitmapMatrix(Nerith::ScriptInstance* matrix);
    // A new Rectangle of the scroll rectangle in whole pixels, or null.
    Nerith::ScriptInstance* get_scrollRect();
    // Rounded to whole pixels, a negative size taken as 0; null removes it.
    void set_scrollRect(Nerith::ScriptInstance* rect);
    // The node's scale-9 grid in whole pixels (each side truncated), or null
    // without one.
    Nerith::ScriptInstance* get_scale9Grid();
    // Stores the grid (twips, rounded to nearest; null: none), takes the node
    // from the timeline, then raises ArgumentError 2004 when the grid cannot
    // be laid over the node's content.
    void set_scale9Grid(Nerith::ScriptInstance* grid);

    // ---- Coordinates, bounds and hit tests (DisplayObjectBounds.cpp) ----
    // TypeError 2007 for a null point; pixels truncated to twips.
    Nerith::ScriptInstance* globalToLocal(Nerith::ScriptInstance* point) { return convertPoint(point, true); }
    Nerith::ScriptInstance* localToGlobal(Nerith::ScriptInstance* point) { return convertPoint(point, false); }
    // In the target's coordinates (null: the object's own); null without
    // node, (0, 0, 0, 0) for nothing to measure.
    Nerith::ScriptInstance* getBounds(Nerith::ScriptInstance* target) { return getBoundsRect(target, false); }
    Nerith::ScriptInstance* getRect(Nerith::ScriptInstance* target) { return getBoundsRect(target, true); }
    // The point test (against the shape with useShape, else the bounds) or
    // the object test (the two stage bounds overlap, edges included;
    // TypeError 2007 for a null object).
    bool _hitTest(bool usePoint, double x, double y, bool useShape, Nerith::ScriptInstance* object);
    // The point on a 3D object's plane; ArgumentError 2004 for a 2D one.
    Nerith::ScriptInstance* globalToLocal3D(Nerith::ScriptInstance* point);
    // A point of a 3D object projected onto the stage; (0, 0) for a 2D one.
    Nerith::ScriptInstance* local3DToGlobal(Nerith::ScriptInstance* position);

private:
    // The node of the content's root timeline at or above the object's
    // node, or null.
    SObject* rootNode() const;
    Nerith::ScriptInstance* convertPoint(Nerith::ScriptInstance* point, bool fromGlobal);
    Nerith::ScriptInstance* getBoundsRect(Nerith::ScriptInstance* target, bool withoutStrokes);

    TXgc::GCMember<SObject> m_node;
    TXgc::GCMember<SecurityContext> m_creatorContext;
    TXgc::RCMember<Nerith::ScriptInstance> m_metaData;
    TXgc::RCMember<Nerith::ScriptInstance> m_accessibilityProperties;
    TXgc::RCMember<Nerith::ScriptInstance> m_blendShader;
    std::shared_ptr<ShaderJob> m_blendShaderJob;
    uint32_t m_flags = 0;
};

// The blend shader job of a node's display object, or null.
ShaderJob* blendShaderJobOf(const SObject& node);

// The display object `object` is, or null.
DisplayObject* asDisplayObject(PlayerAvmCore* core, Nerith::ScriptInstance* object);

}  // namespace PlayerScript

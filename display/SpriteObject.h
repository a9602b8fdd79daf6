// SpriteClass and SpriteObject: the class object and engine side of
// zarvo.display.Sprite, the container script may make (MovieClip's are in
// MovieClipObject.h). A sprite the engine constructs for a
// placed node binds that node (DisplayObject's constructor); one made by
// `new` asks the script core for a node of its own.
#pragma once

#include "display/DisplayObjectContainer.h"
#include "memory/RCMember.h"

namespace PlayerScript {

class GraphicsObject;

class SpriteClass final : public Nerith::ClassClosure {
public:
    explicit SpriteClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SpriteObject : public ContainerObject {
public:
    using ContainerObject::ContainerObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // After the constructors of the class chain: an object made by script
    // without a node gets one (PlayerAvmCore::createDisplayNode).
    void bindOwnNode();
    // The script objects of the timeline's children of the node that have
    // none, each named one bound as the property of its name (before the
    // subclass's constructor runs, so declared fields hold them); later
    // children are built by the frame pass.
    void constructChildren();

    // ---- Natives ----
    // The sprite's drawing, made on the first read.
    Nerith::ScriptInstance* get_graphics();

    // ---- Natives: dragging (SpriteDrag.cpp) ----
    // The bounds' corners are whole pixels, truncated towards zero.
    void startDrag(bool lockCenter, Nerith::ScriptInstance* bounds);
    void stopDrag();
    void startTouchDrag(int32_t touchPointID, bool lockCenter, Nerith::ScriptInstance* bounds);
    void stopTouchDrag(int32_t touchPointID);
    // What lay under the sprite when it was last dragged, or null.
    Nerith::ScriptInstance* get_dropTarget();

    // ---- Natives: sound (SpriteSoundTransform.cpp) ----
    // The transform of the sprite's own timeline, which its timeline's
    // sounds and those of the timelines below take; a sprite without a
    // timeline of its own reads the identity and keeps no transform.
    Nerith::ScriptInstance* get_soundTransform();
    void set_soundTransform(Nerith::ScriptInstance* sndTransform);

private:
    TXgc::RCMember<GraphicsObject> m_graphics;
};

}  // namespace PlayerScript

// BitmapClass and BitmapObject: the engine side of zarvo.display.Bitmap.
// The object holds the BitmapData it shows; its display node's character
// (a bitmap shape, kind 12) holds the BitmapDataUse that links the node to
// the shown pixel record and carries pixel snapping and smoothing.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "memory/RCMember.h"

class BitmapDataUse;

namespace PlayerScript {

class BitmapClass final : public Nerith::ClassClosure {
public:
    explicit BitmapClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class BitmapObject final : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // What the script constructor does: the instance's own setup (a node
    // placed by the timeline shows its bitmap; a class bound to an
    // embedded bitmap shows that bitmap), then the three arguments.
    void initialize(Nerith::ScriptInstance* bitmapData, Nerith::String* pixelSnapping, bool smoothing);

    // ---- Natives ----
    Nerith::ScriptInstance* get_bitmapData() { return m_bitmapData.value(); }
    // ArgumentError 2015 for a BitmapData without pixel record; null shows
    // an empty bitmap. A new BitmapData resets snapping and smoothing.
    void set_bitmapData(Nerith::ScriptInstance* value);
    // "never", "always" or "auto"; null without a node.
    Nerith::String* get_pixelSnapping();
    void set_pixelSnapping(Nerith::String* value);
    bool get_smoothing();
    void set_smoothing(bool value);

private:
    // The instance setup that precedes the script constructor's arguments.
    void bindOwnBitmap();
    BitmapDataUse* use() const;

    TXgc::RCMember<BitmapDataObject> m_bitmapData;
};

}  // namespace PlayerScript

// BitmapClass and BitmapObject: the engine side of zarvo.display.Bitmap as
// far as a placed image needs it: the Bitmap of a node that shows a bitmap
// character (an engine record of kind 12) and the BitmapData of that
// character. Drawing and the other members come with the bitmap display
// classes.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"

class SCharacter;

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

    // ---- Natives ----
    // The data of the bitmap character the node shows, made on first use.
    Nerith::ScriptInstance* get_bitmapData();

private:
    TXgc::RCMember<BitmapDataObject> m_bitmapData;
};

}  // namespace PlayerScript

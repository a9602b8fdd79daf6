// BitmapClass and BitmapObject, BitmapDataClass and BitmapDataObject: the
// engine sides of zarvo.display.Bitmap and BitmapData as far as a placed
// image needs them: the Bitmap of a node that shows a bitmap character (an
// engine record of kind 12) and the data of that character, with its size
// and alpha. Drawing and the other members come with the bitmap display
// classes.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"

class SBitmapCore;
class SCharacter;

namespace PlayerScript {

class BitmapClass final : public Nerith::ClassClosure {
public:
    explicit BitmapClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class BitmapDataObject;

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

class BitmapDataClass final : public Nerith::ClassClosure {
public:
    explicit BitmapDataClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // A new BitmapData of the character's pixels.
    BitmapDataObject* createForCharacter(SCharacter* bitmap);
};

class BitmapDataObject final : public Nerith::ScriptInstance {
public:
    BitmapDataObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    // The pixel size and alpha of the character's core; 0 and false
    // without one.
    int32_t get_width();
    int32_t get_height();
    bool get_transparent();

    // The pixel store the data holds, or null: what bitmap fills draw.
    SBitmapCore* core() const;
    SCharacter* character() const { return m_character; }
    void setCharacter(SCharacter* bitmap) { m_character = bitmap; }

private:
    TXgc::GCMember<SCharacter> m_character;
};

}  // namespace PlayerScript

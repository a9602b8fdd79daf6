// SoundTransformClass and SoundTransformObject: the class object of
// zarvo.media.SoundTransform and its five weights. Every soundTransform
// property of the player converts between this object and the mixer's
// SoundXform here: into percent by value x 100 truncated, back by / 100.
#pragma once

#include <cstddef>

#include "media/audio/SoundXform.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

class PlayerToplevel;

class SoundTransformClass final : public Nerith::ClassClosure {
public:
    explicit SoundTransformClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SoundTransformObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;

    // A new SoundTransform (its script constructor runs) holding `xform`.
    static SoundTransformObject* create(PlayerToplevel* toplevel, const SoundXform& xform);
    SoundXform toXform() const;
    void setFromXform(const SoundXform& xform);

    // ---- Natives ----
    double get_volume() { return m_volume; }
    void set_volume(double value) { m_volume = value; }
    double get_leftToLeft() { return m_leftToLeft; }
    void set_leftToLeft(double value) { m_leftToLeft = value; }
    double get_leftToRight() { return m_leftToRight; }
    void set_leftToRight(double value) { m_leftToRight = value; }
    double get_rightToRight() { return m_rightToRight; }
    void set_rightToRight(double value) { m_rightToRight = value; }
    double get_rightToLeft() { return m_rightToLeft; }
    void set_rightToLeft(double value) { m_rightToLeft = value; }

private:
    double m_volume = 1;
    double m_leftToLeft = 1;
    double m_leftToRight = 0;
    double m_rightToRight = 1;
    double m_rightToLeft = 0;
};

}  // namespace PlayerScript

// The engine side of zarvo.text.engine.FontDescription: a font name (or
// list), weight, posture, lookup and rendering codes, and the lock that
// freezes them once a format uses the description; the static font
// compatibility queries.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {
class String;
}

namespace PlayerScript {

class FontDescriptionClass final : public Nerith::ClassClosure {
public:
    explicit FontDescriptionClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // Whether the running content has an embedded CFF font of exactly this
    // name and style that opens; false at once for a null or empty name.
    bool isFontCompatible(Nerith::String* fontName, Nerith::String* fontWeight, Nerith::String* fontPosture);
    // Whether the device has the font.
    bool isDeviceFontCompatible(Nerith::String* fontName, Nerith::String* fontWeight,
                                Nerith::String* fontPosture);
};

class FontDescriptionObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Codes as the layout reads them.
    enum RenderingMode : int32_t { kRenderCFF = 0, kRenderNormal = 1 };
    enum Lookup : uint8_t { kLookupDevice = 0, kLookupEmbeddedCFF = 1 };

    Nerith::String* fontNameValue() const { return m_fontName.value(); }
    bool bold() const { return m_fontWeight != 0; }
    bool italic() const { return m_fontPosture != 0; }
    uint8_t lookup() const { return m_fontLookup; }
    int32_t renderingModeCode() const { return m_renderingMode; }
    int32_t cffHintingCode() const { return m_cffHinting; }
    bool isLocked() const { return m_locked; }
    void lock() { m_locked = true; }

    // ---- Natives: every setter raises IllegalOperationError 2185 first
    // when the description is locked ----
    Nerith::String* get_fontName() { return m_fontName.value(); }
    void set_fontName(Nerith::String* value);
    Nerith::String* get_fontWeight();
    void set_fontWeight(Nerith::String* value);
    Nerith::String* get_fontPosture();
    void set_fontPosture(Nerith::String* value);
    Nerith::String* get_fontLookup();
    void set_fontLookup(Nerith::String* value);
    Nerith::String* get_renderingMode();
    void set_renderingMode(Nerith::String* value);
    Nerith::String* get_cffHinting();
    void set_cffHinting(Nerith::String* value);
    bool get_locked() { return m_locked; }
    void set_locked(bool value);

private:
    void checkUnlocked();

    int32_t m_renderingMode = kRenderCFF;
    uint8_t m_fontLookup = kLookupDevice;
    TXgc::RCMember<Nerith::String> m_fontName;
    uint8_t m_fontPosture = 0;
    uint8_t m_fontWeight = 0;
    int32_t m_cffHinting = 1;
    bool m_locked = false;
};

}  // namespace PlayerScript

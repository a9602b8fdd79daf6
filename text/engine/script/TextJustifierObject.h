// The engine side of the justifiers: the settings script sets, and the
// layout engine's rule set each justifier builds from them the first time
// a text block lays lines out with it (later changes do not reach it: a
// block works on a copy of the justifier).
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

struct JustifierRules;

namespace Nerith {
class String;
}

namespace PlayerScript {

class TextJustifierClass final : public Nerith::ClassClosure {
public:
    explicit TextJustifierClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SpaceJustifierClass final : public Nerith::ClassClosure {
public:
    explicit SpaceJustifierClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class EastAsianJustifierClass final : public Nerith::ClassClosure {
public:
    explicit EastAsianJustifierClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextJustifierObject : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    ~TextJustifierObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    int32_t lineJustificationCode() const { return m_lineJustification; }
    // The kept rule set, built on the first call; a failed build raises
    // Error 1000 (out of memory) or 2161 and is tried again next time.
    JustifierRules* createEngineJustifier();

    // ---- Natives ----
    // TypeError 2007 for null, ArgumentError 2004 below two units.
    void setLocale(Nerith::String* value);
    Nerith::String* get_locale() { return m_locale.value(); }
    Nerith::String* get_lineJustification();
    void set_lineJustification(Nerith::String* value);

protected:
    // A new rule set of this kind of justifier with its settings; a
    // justifier of neither kind (a script subclass of the base) has none.
    virtual JustifierRules* buildRules(uint32_t* status);

private:
    TXgc::RCMember<Nerith::String> m_locale;
    int32_t m_lineJustification = 0;
    JustifierRules* m_engineRules = nullptr;
};

class SpaceJustifierObject final : public TextJustifierObject {
public:
    using TextJustifierObject::TextJustifierObject;

    // ---- Natives: the setters keep minimum <= optimum <= maximum
    // (ArgumentError 2004) ----
    bool get_letterSpacing() { return m_letterSpacing; }
    void set_letterSpacing(bool value) { m_letterSpacing = value; }
    double get_minimumSpacing() { return m_minimumSpacing; }
    void set_minimumSpacing(double value);
    double get_optimumSpacing() { return m_optimumSpacing; }
    void set_optimumSpacing(double value);
    double get_maximumSpacing() { return m_maximumSpacing; }
    void set_maximumSpacing(double value);
    void cloneSpacing(double minimum, double optimum, double maximum);

private:
    JustifierRules* buildRules(uint32_t* status) override;

    bool m_letterSpacing = false;
    double m_minimumSpacing = 0.5;
    double m_optimumSpacing = 1.0;
    double m_maximumSpacing = 1.5;
};

class EastAsianJustifierObject final : public TextJustifierObject {
public:
    using TextJustifierObject::TextJustifierObject;

    // ---- Natives ----
    Nerith::String* get_justificationStyle();
    void set_justificationStyle(Nerith::String* value);
    bool get_composeTrailingIdeographicSpaces() { return m_composeTrailingIdeographicSpaces; }
    void set_composeTrailingIdeographicSpaces(bool value) { m_composeTrailingIdeographicSpaces = value; }

private:
    JustifierRules* buildRules(uint32_t* status) override;

    int32_t m_justificationStyle = 0;
    bool m_composeTrailingIdeographicSpaces = false;
};

}  // namespace PlayerScript

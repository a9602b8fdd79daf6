// PlayerToplevel: the global object set of one security domain of loaded
// content. Besides the VM's toplevel it keeps what the player's natives
// need of the script world that runs: the class objects of the player class
// library, the domain environment through which the domain's content sees
// that library, the origin of getTimer, the contents registered with the
// domain and its root content. Every player native reaches it through its
// object's or class's dispatch table and finds here the security context
// and content of the running code, the argument checks that raise the
// player's standard errors, the conversions of enumeration strings, and the
// code-page and AMF services the VM asks its toplevel for.
//
// Implemented in:
//   PlayerToplevel.cpp           creation, fields, domain and contents
//   PlayerToplevelContext.cpp    the running code's context, argument checks
//   PlayerToplevelEnums.cpp      enumeration lookups
//   PlayerToplevelValues.cpp     arrays and text of values
//   PlayerToplevelCodePages.cpp  code pages and the system code page
//   PlayerToplevelAmf.cpp        AMF values
//   PlayerToplevelBuilders.cpp   script geometry of engine records, bitmap
//                                arguments
//   PlayerToplevelEmbeddedData.cpp byte arrays of embedded binary data
//   PlayerToplevelDefinitions.cpp definitions by name, symbol classes
//   system/SamplerFunctions.cpp  the sampler package's natives
//   system/ReflectionFunctions.cpp the class alias of a value
//   system/CryptoFunctions.cpp   random bytes
//
//   PlayerToplevelFactory.cpp    the component factory's forwarders
//
// Not built yet: the IME object, the worker classes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/WeakRefList.h"
#include "player/script/PlayerStrings.h"
#include "vm/core/Toplevel.h"
#include "vm/values/TaggedValue.h"

class ComponentFactory;
class SCharacter;
class ScriptPlayer;
class SecurityContext;
struct ColorTransform;
struct MATRIX;

namespace TXgc {
class GC;
class GCWeakRef;
}

namespace Nerith {
class ArrayObject;
class BuiltinClassTable;
class ClassClosure;
class Domain;
class DomainEnv;
class Multiname;
class String;
class Traits;
}  // namespace Nerith

namespace PlayerScript {

class BitmapDataObject;
class DatagramSocketObject;
class PlatformCursor;
class DatagramSocketImpl;
class PlayerAvmCore;
class PlayerCodeContext;
struct DoubleRect;

class PlayerToplevel : public Nerith::Toplevel {
public:
    // An enumeration table read by name: {name, value} pairs ended by a
    // null name.
    struct EnumEntry {
        const char* name;
        int32_t value;
    };
    // One read by player string: {string, value} pairs ended by
    // kPlayerStringEmpty.
    struct EnumConstantEntry {
        PlayerStringId name;
        int32_t value;
    };

    // A new toplevel with the core library's global environment and the
    // player class library bound to it; VerifyError 1047 for a player
    // library without scripts.
    static PlayerToplevel* create(PlayerAvmCore* core);

    explicit PlayerToplevel(PlayerAvmCore* core);
    ~PlayerToplevel() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    PlayerAvmCore* playerCore() const;

    // ---- The player class library ----
    // The class object of player class `id` (made on first use).
    Nerith::ClassClosure* playerClass(uint32_t id);
    Nerith::BuiltinClassTable* playerClasses() const { return m_playerClasses; }
    // Stores player class `id` in the class cache; returns it.
    Nerith::ClassClosure* cachePlayerClass(uint32_t id);
    Nerith::ClassClosure* cachedPlayerClass(uint32_t id) const { return m_playerClassCache.get(id); }
    // The environment of the player library's domain: content domains of
    // this toplevel sit below it.
    Nerith::DomainEnv* playerDomainEnv() const { return m_playerDomainEnv; }

    // ---- The component factory (PlayerToplevelFactory.cpp) ----
    // The player's factory: the player passes no factory of its own to a
    // toplevel.
    ComponentFactory& getComponentFactory();
    // The factory's operations that script classes ask for, with their
    // arguments unchanged.
    PlatformCursor* createCursorManager(TXgc::GC* gc, PlayerToplevel* toplevel);
    DatagramSocketImpl* createDatagramSocket(DatagramSocketObject& socket);

    // ---- Domain and contents ----
    // The domain of the toplevel's content (the builtin domain until set).
    Nerith::Domain* getDomain();
    void setDomain(Nerith::Domain* domain) { m_domain = domain; }
    // The content the toplevel was made for, while it lives.
    ScriptPlayer* getRootContent() const;
    void setRootContent(ScriptPlayer* content);
    // Enters a content of the domain (collected entries are dropped
    // first); true when added, false when it was there.
    bool registerContent(ScriptPlayer* content);
    // Whether a registered content still lives.
    bool hasLiveContent();
    // The wall-clock time the toplevel was made (ms since 1970): getTimer
    // counts from it.
    int64_t startTime() const { return m_startTime; }
    // zarvo.utils.getTimer: the milliseconds since then (system/GetTimer.cpp).
    int32_t getTimer();
    // zarvo.utils.watson: whether the numbered fix is in effect for the
    // running code (system/Watson.cpp).
    bool watson(int32_t code);

    // ---- The running code (PlayerToplevelContext.cpp) ----
    // Each raises SecurityError 2000 when no player code context runs.
    SecurityContext* getCurrentSecurityContext();
    ScriptPlayer* getCurrentScriptPlayer();
    Nerith::DomainEnv* getCurrentDomainEnv();
    // The running code's context, or null.
    PlayerCodeContext* currentPlayerContext();
    // Whether the running code's sandbox is local-trusted, application or
    // runtime.
    bool isPrivilegedCode() override;

    // ---- Argument checks (PlayerToplevelContext.cpp) ----
    // TypeError 2007 naming the parameter for null; the value otherwise.
    template <class T>
    T* checkNullParameter(T* value, const char* name) {
        if (value == nullptr) [[unlikely]]
            throwNullParameter(name);
        return value;
    }
    template <class T>
    static T* checkObjectParameterNotNull(Nerith::ScriptInstance* object, T* value, const char* name) {
        return of(object)->checkNullParameter(value, name);
    }
    template <class T>
    static T* checkClassParameterNotNull(Nerith::ClassClosure* cls, T* value, const char* name) {
        return of(cls)->checkNullParameter(value, name);
    }
    // RangeError 2027 naming the parameter and the value when negative.
    int32_t checkNonNegativeParameter(int32_t value, const char* name);
    static int32_t checkObjectNonNegativeParameter(Nerith::ScriptInstance* object, int32_t value,
                                                   const char* name);
    // ArgumentError 2001 when fewer than `expected` arguments came.
    void checkArgumentCount(int32_t got, int32_t expected);
    // The toplevel of an object or class of the player.
    static PlayerToplevel* of(Nerith::ScriptInstance* object);
    static PlayerToplevel* of(Nerith::ClassClosure* cls);

    // ---- Enumerations (PlayerToplevelEnums.cpp) ----
    // TypeError 2007 for a null string; ArgumentError 2008 naming the
    // parameter when nothing matches (exactly, case included).
    int32_t lookupEnumString(const EnumEntry* table, const char* parameterName, Nerith::String* value);
    // The name of the first entry with the value (ArgumentError 2008 when
    // none has it).
    Nerith::String* lookupEnumName(const EnumEntry* table, const char* parameterName, int32_t value);
    // By identity with the entries' player strings.
    int32_t lookupEnumConstant(const EnumConstantEntry* table, const char* parameterName,
                               Nerith::String* value);
    // The blend mode number (0 "opaque" .. 15 "shader").
    int32_t lookupBlendMode(Nerith::String* value);

    // ---- Values (PlayerToplevelValues.cpp) ----
    // The value as an Array, or null.
    Nerith::ArrayObject* asArray(Nerith::TaggedValue value);
    // XML and XMLList give their XML text, anything else its string.
    Nerith::String* dataToString(Nerith::TaggedValue value);
    // `count` numbers from an Array (ArgumentError 2005 otherwise); places
    // past its length read 0.
    void readNumberArray(Nerith::TaggedValue value, float* out, uint32_t count);

    // ---- Script geometry and bitmaps (PlayerToplevelBuilders.cpp) ----
    // The geometry classes constructed from engine records (display/geom's
    // ScriptGeometry does the work): sizes as they are, multipliers / 256,
    // translations in twips / 20.
    Nerith::ScriptInstance* newRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
    Nerith::ScriptInstance* newRectangleFromRect(const DoubleRect& rect);
    Nerith::ScriptInstance* newPoint(double x, double y);
    Nerith::ScriptInstance* newColorTransform(const ColorTransform& transform);
    Nerith::ScriptInstance* newMatrix(const MATRIX& matrix);
    // A BitmapData argument (a Bitmap gives its bitmapData) whose pixels
    // still stand; ArgumentError 2005 ("0", "BitmapData") otherwise.
    BitmapDataObject* toBitmapData(Nerith::TaggedValue value);

    // ---- Definitions by name (PlayerToplevelDefinitions.cpp) ----
    // The value a domain defines under a qualified name ("a.b::C", "a.b.C"
    // or a bare public name; "Vector.<T>" applies the type): ArgumentError
    // 1507 for null, ReferenceError 1065 when nothing defines it, 1008 when
    // several do, 2131 without a domain. A script not run yet runs now.
    Nerith::TaggedValue getDefinitionByNameInDomain(Nerith::DomainEnv* domainEnv, Nerith::String* name);
    // The same in the running code's domain; null when no script runs.
    Nerith::TaggedValue getDefinitionByName(Nerith::String* name);
    // The definitions above, which must be classes (ReferenceError 1014).
    Nerith::ClassClosure* getClassByNameOrThrow(Nerith::String* name);
    Nerith::ClassClosure* getClassByNameInDomainOrThrow(Nerith::DomainEnv* domainEnv, Nerith::String* name);
    // Whether the definition exists; never raises.
    bool hasDefinitionByName(Nerith::DomainEnv* domainEnv, Nerith::String* name);
    // A plain qualified name of the text: the URI before the last "::" (or
    // else the last "."), the name after it, both interned; a bare name is
    // public.
    void parseQualifiedName(Nerith::String* name, Nerith::Multiname& out);

    // ---- Symbol classes (PlayerToplevelDefinitions.cpp) ----
    // The character bound to the class or its nearest bound base, searched
    // in each registered content in turn; null when none. `kind` -1 takes
    // any; otherwise a character of another kind (a sprite also counts as
    // an engine sprite) flags the content error and raises InvalidSWFError
    // 2136.
    SCharacter* findCharacterForClass(Nerith::ClassClosure* cls, int32_t kind);
    // The same for the class of these instance traits (an object's own).
    SCharacter* findCharacterForTraits(Nerith::Traits* instanceTraits, int32_t kind);
    // A class and its character disagree on their kind: flags the content
    // error and raises InvalidSWFError 2136 naming the running content.
    [[noreturn]] void throwClassKindMismatch();
    // The class bound to the character in the first registered content that
    // binds it, or null.
    Nerith::ClassClosure* findClassForCharacter(SCharacter* character);

    // ---- The sampler package's natives (system/SamplerFunctions.cpp) ----
    // The VM runs without a sampler: each answers at once with its neutral
    // value (-1 for counts, 0 for getSize, undefined, null or false).
    void startSampling();
    void stopSampling();
    void pauseSampling();
    void clearSamples();
    void sampleInternalAllocs(bool internalAllocs);
    void setSamplerCallbackNative(Nerith::ScriptInstance* callback);
    double getSampleCount();
    Nerith::TaggedValue getSamplesNative(Nerith::ScriptInstance* classFactory);
    double getSize(Nerith::TaggedValue value);
    Nerith::TaggedValue getMemberNames(Nerith::TaggedValue object, bool instanceNames);
    double getInvocationCountNative(Nerith::TaggedValue object, Nerith::ScriptInstance* qname, uint32_t kind);
    bool isGetterSetter(Nerith::TaggedValue object, Nerith::ScriptInstance* qname);
    Nerith::ScriptInstance* getLexicalScopes(Nerith::ScriptInstance* function);
    Nerith::TaggedValue getSavedThis(Nerith::ScriptInstance* function);
    Nerith::String* getMasterString(Nerith::String* text);

    // ---- Reflection (system/ReflectionFunctions.cpp) ----
    // zarvo.utils.getAliasName: the alias registered for the value's class
    // (for a class object without one, its instances' class); null when
    // none, and for null; TypeError 1010 for undefined.
    Nerith::String* getAliasName(Nerith::TaggedValue value);

    // ---- Random bytes (system/CryptoFunctions.cpp) ----
    // zarvo.crypto.generateRandomBytes: `count` bytes of the platform's
    // secure random source in a new ByteArray; null for 0, Error 2004 above
    // 1024, Error 3699 when the source fails.
    Nerith::ScriptInstance* generateRandomBytes(uint32_t count);

    // ---- Errors ----
    // Raises player message `id` through builtin error class `classId` with
    // the player's formatter.
    [[noreturn]] void throwPlayerErrorOfClass(uint32_t classId, int32_t id,
                                              std::initializer_list<Nerith::String*> args = {});
    // An argument of a message from 8-bit text: the empty string for none.
    Nerith::String* errorArg(const char* utf8);

    // ---- What the VM asks of its toplevel (PlayerToplevelCodePages.cpp, PlayerToplevelAmf.cpp) ----
    // The code page of a character-set name from the player's table; 0 when
    // the table has no such name.
    int32_t charsetId(Nerith::String* name) override;
    Nerith::String* decodeBytes(Nerith::DataInput* source, uint32_t length, int32_t codePage) override;
    void encodeString(Nerith::String* text, int32_t codePage, Nerith::DataOutput* sink) override;
    // Converted from the system code page while System.useCodePage is set.
    Nerith::String* fromPlatformCodePage(const char* text) override;
    Nerith::TaggedValue readObject(uint32_t encoding, Nerith::DataInput* input) override;
    void writeObject(uint32_t encoding, Nerith::DataOutput* output, Nerith::TaggedValue value) override;
    // A ByteArray of a class bound to embedded binary data starts with a
    // copy of that data (PlayerToplevelEmbeddedData.cpp).
    void byteArrayCreated(Nerith::ScriptInstance* array) override;

private:
    void bindPlayerLibrary();
    [[noreturn]] void throwNullParameter(const char* name);
    [[noreturn]] void throwNotAcceptedValue(const char* name);

    TXgc::GCMember<Nerith::BuiltinClassTable> m_playerClasses;
    TXgc::GCList<Nerith::ClassClosure> m_playerClassCache;
    TXgc::GCMember<Nerith::DomainEnv> m_playerDomainEnv;
    TXgc::GCMember<Nerith::Domain> m_domain;
    TXgc::GCMember<TXgc::GCWeakRef> m_rootContent;
    TXgc::WeakRefList<ScriptPlayer> m_contents;
    int64_t m_startTime;
};

}  // namespace PlayerScript

// The engine side of the shader classes of zarvo.display as far as they
// carry data: a Shader's data and precision hint, a ShaderInput's and a
// ShaderParameter's fields, a ShaderJob's settings and its run. No byte
// code is read: shaders run only with a program from compileShader.
#pragma once

#include <cstdint>
#include <memory>

#include "display/shader/ShaderDataKind.h"
#include "render/shader/ShaderJobWork.h"
#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

// The class object of each shader class: an empty prototype, instances of
// its own instance class.
template <class Instance>
class ShaderFamilyClass final : public Nerith::ClassClosure {
public:
    explicit ShaderFamilyClass(Nerith::DispatchTable* classTable)
        : ClassClosure(classTable, Nerith::createNativeInstance<Instance>) {}
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable) {
        return Nerith::createNativeClassObject<ShaderFamilyClass>(classTable);
    }
};

class ShaderDataObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // TypeError 2007 for null; any byte array is kept unread, for
    // compileShader.
    void _setByteCode(Nerith::ScriptInstance* byteCode);
    Nerith::ScriptInstance* byteCode() const { return m_byteCode.value(); }

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_byteCode;
};

class ShaderObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Nerith::ScriptInstance* get_data() { return m_data.value(); }
    void set_data(Nerith::ScriptInstance* data) { m_data.set(this, data); }
    // "full" or "fast"; any other value raises ArgumentError 2004 and keeps
    // the hint.
    Nerith::String* get_precisionHint();
    void set_precisionHint(Nerith::String* hint);
    // 0 full, 1 fast.
    int32_t precision() const { return m_fast ? 1 : 0; }

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_data;
    bool m_fast = false;
};

class ShaderInputObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Nerith::TaggedValue get_input() { return Nerith::TaggedValue(m_input.value()); }
    // A BitmapData, a ByteArray or a Vector.<Number>; anything else, null
    // included, raises ArgumentError 2004 and keeps the input.
    void set_input(Nerith::TaggedValue input);
    int32_t get_width() { return m_width; }
    void set_width(int32_t width) { m_width = width; }
    int32_t get_height() { return m_height; }
    void set_height(int32_t height) { m_height = height; }
    int32_t get_channels() { return m_channels; }
    int32_t get_index() { return m_index; }

private:
    TXgc::TaggedSlot m_input;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_channels = 0;
    int32_t m_index = 0;
};

class ShaderParameterObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Nerith::ScriptInstance* get_value() { return m_value.value(); }
    void set_value(Nerith::ScriptInstance* value) { m_value.set(this, value); }
    Nerith::String* get_type() { return m_type.value(); }
    int32_t get_index() { return m_index; }

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_value;
    TXgc::RCMember<Nerith::String> m_type;
    int32_t m_index = 0;
};

class ShaderJobObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Checks the job, compiles its shader and queues it with the player's
    // job manager; with waitForCompletion, finishes every queued job at
    // once, without events (ShaderJobObject.cpp).
    void start(bool waitForCompletion);
    // The workers stop before their next row; the job ends without output
    // and without event.
    void cancel();
    Nerith::ScriptInstance* get_shader() { return m_shader.value(); }
    void set_shader(Nerith::ScriptInstance* shader) { m_shader.set(this, shader); }
    Nerith::TaggedValue get_target() { return Nerith::TaggedValue(m_target.value()); }
    void set_target(Nerith::TaggedValue target) { m_target.set(this, target); }
    int32_t get_width() { return m_width; }
    void set_width(int32_t width) { m_width = width; }
    int32_t get_height() { return m_height; }
    void set_height(int32_t height) { m_height = height; }
    // Rows computed over the height.
    double get_progress();

    // ---- The job manager's side (main thread) ----
    ShaderJobObject* next() const { return static_cast<ShaderJobObject*>(m_next.value()); }
    void setNext(ShaderJobObject* next) { m_next.set(this, next); }
    const std::shared_ptr<ShaderJobWork>& work() const { return m_work; }
    // Copies the computed pixels into the target and, with `dispatch`,
    // sends "complete" to the job's listeners; a cancelled job only frees
    // its buffer.
    void finish(bool dispatch);

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_shader;
    TXgc::TaggedSlot m_target;
    TXgc::RCMember<Nerith::ScriptInstance> m_next;
    // The target as start found it, of m_targetKind.
    TXgc::RCMember<Nerith::ScriptInstance> m_typedTarget;
    ShaderDataKind m_targetKind = ShaderDataKind::None;
    bool m_started = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::shared_ptr<ShaderJobWork> m_work;
};

using ShaderClass = ShaderFamilyClass<ShaderObject>;
using ShaderDataClass = ShaderFamilyClass<ShaderDataObject>;
using ShaderInputClass = ShaderFamilyClass<ShaderInputObject>;
using ShaderParameterClass = ShaderFamilyClass<ShaderParameterObject>;
using ShaderJobClass = ShaderFamilyClass<ShaderJobObject>;

}  // namespace PlayerScript

// ShaderJob's run: start's checks and queueing, and the main thread's
// finish, which copies the computed pixels into the target.
#include <algorithm>
#include <bit>
#include <cstring>

#include "PlayerLibraryConstants.h"
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/shader/ShaderCompiler.h"
#include "display/shader/ShaderJobManager.h"
#include "display/shader/ShaderObjects.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorNoByteCode = 2171;
constexpr int32_t kErrorJobStarted = 2172;
// What the descriptor's 24-bit stride can carry.
constexpr int64_t kMaxRowBytes = (int64_t(1) << 23) - 1;

[[noreturn]] void throwShaderJobArgumentError(Nerith::ScriptInstance* self, int32_t id) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id);
}

[[noreturn]] void outOfMemory(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, Nerith::kErrorOutOfMemory);
}

// Floats of a row into a byte array's bytes in its byte order.
void writeFloats(uint8_t* to, const uint8_t* from, size_t count, bool littleEndian) {
    if (littleEndian) {
        std::memcpy(to, from, count * 4);
        return;
    }
    for (size_t i = 0; i < count; i++) {
        uint32_t bits;
        std::memcpy(&bits, from + 4 * i, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(to + 4 * i, &bits, 4);
    }
}

}  // namespace

bool ShaderJobObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_shader.value());
        gc->markTaggedValue(m_target.value());
        gc->markReachable(m_next.value());
        gc->markReachable(m_typedTarget.value());
    }
    return more;
}

double ShaderJobObject::get_progress() {
    const int32_t rows = m_work != nullptr ? m_work->progress.load(std::memory_order_relaxed) : 0;
    return double(rows) / double(m_height);
}

void ShaderJobObject::cancel() {
    if (m_work != nullptr)
        m_work->cancelled.store(true, std::memory_order_relaxed);
}

void ShaderJobObject::start(bool waitForCompletion) {
    if (m_started)
        throwShaderJobArgumentError(this, kErrorJobStarted);
    auto* shader = static_cast<ShaderObject*>(m_shader.value());
    if (shader == nullptr)
        bitmapdataerrors::nullParameter(this, "shader");
    Nerith::ScriptInstance* data = shader->get_data();
    if (data == nullptr)
        throwShaderJobArgumentError(this, kErrorNoByteCode);
    const Nerith::TaggedValue target = m_target.value();
    if (Nerith::isNullOrUndefined(target))
        bitmapdataerrors::nullParameter(this, "target");
    const ShaderDataKind kind = shaderDataKind(target);
    auto work = std::make_shared<ShaderJobWork>();
    int64_t rowBytes = 0;
    if (kind == ShaderDataKind::BitmapData) {
        BitmapDataImpl* bitmap = static_cast<BitmapDataObject*>(Nerith::scriptObjectOf(target))->impl();
        if (bitmap != nullptr)
            bitmap->resolvePendingSource();
        if (bitmap == nullptr || bitmap->pixels() == nullptr || bitmap->rowStride() == 0)
            bitmapdataerrors::invalidParameter(this);
        m_width = bitmap->width();
        m_height = bitmap->height();
        rowBytes = int64_t(m_width) * 4;
    } else if (kind == ShaderDataKind::None || m_width < 1 || m_height < 1) {
        bitmapdataerrors::invalidParameter(this);
    }
    CompiledShaderRef program = compileShader(data, true, shader->precision());
    if (program == nullptr)
        bitmapdataerrors::invalidParameter(this);
    work->width = m_width;
    work->height = m_height;
    if (kind != ShaderDataKind::BitmapData) {
        work->kind = kShaderImageFloats;
        work->channels = int32_t(std::min<uint32_t>(program->program.empty() ? 0 : program->program[0].rhs, 15));
        rowBytes = (int64_t(work->channels) * m_width * 4 + 15) & ~int64_t(15);
    }
    m_typedTarget.set(this, Nerith::scriptObjectOf(target));
    m_targetKind = kind;
    m_target.set(this, Nerith::kNullObjectValue);
    // The target's own size limits: a byte array's 32-bit length and a
    // vector's longest length.
    const uint64_t values = uint64_t(work->channels) * uint64_t(std::max(m_width, 0)) * uint64_t(std::max(m_height, 0));
    const bool fits = rowBytes <= kMaxRowBytes && (kind != ShaderDataKind::ByteArray || 4 * values <= UINT32_MAX) &&
                      (kind != ShaderDataKind::NumberVector || values <= Nerith::kMaxVectorLength);
    work->rowBytes = int32_t(std::min(rowBytes, kMaxRowBytes));
    work->program = std::move(program);
    if (!fits || !work->allocateBuffer())
        outOfMemory(this);
    m_work = std::move(work);
    CorePlayer* player = playerCore()->player();
    player->shaderJobManager()->addJob(this);
    m_started = true;
    if (waitForCompletion)
        player->shaderJobManager()->finishAll();
}

void ShaderJobObject::finish(bool dispatch) {
    ShaderJobWork& work = *m_work;
    work.progress.store(work.height, std::memory_order_relaxed);
    if (work.cancelled.load(std::memory_order_relaxed)) {
        work.buffer.reset();
        return;
    }
    Nerith::ScriptInstance* target = m_typedTarget.value();
    const size_t rowValues = size_t(work.channels) * size_t(work.width);
    bool keepBuffer = false;
    Nerith::tryCatch(
        playerCore(), 0,
        [&] {
            switch (m_targetKind) {
                case ShaderDataKind::BitmapData: {
                    BitmapDataImpl* bitmap = static_cast<BitmapDataObject*>(target)->impl();
                    // A bitmap that lost its pixels keeps nothing and hears nothing.
                    if (bitmap == nullptr || bitmap->pixels() == nullptr) {
                        keepBuffer = true;
                        return;
                    }
                    const int32_t rows = std::min(work.height, bitmap->height());
                    const size_t bytes = size_t(std::min(work.width, bitmap->width())) * 4;
                    for (int32_t y = 0; y < rows; y++)
                        std::memcpy(bitmap->row(y), work.buffer.get() + int64_t(y) * work.rowBytes, bytes);
                    bitmap->keepOpaque(bitmap->bounds());
                    bitmap->markChanged(bitmap->bounds(), true);
                    break;
                }
                case ShaderDataKind::ByteArray: {
                    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(target)->store();
                    store.setLength(uint32_t(4 * rowValues * size_t(work.height)));
                    store.setPosition(0);
                    uint8_t* bytes = store.writableBytes();
                    const int64_t stride = work.rowBytes & ~3;
                    for (int32_t y = 0; y < work.height; y++)
                        writeFloats(bytes + 4 * rowValues * size_t(y), work.buffer.get() + y * stride, rowValues,
                                    store.isLittleEndian());
                    break;
                }
                case ShaderDataKind::NumberVector: {
                    auto* vector = static_cast<Nerith::DoubleVectorObject*>(target);
                    vector->setLength(uint32_t(rowValues * size_t(work.height)));
                    for (int32_t y = 0; y < work.height; y++) {
                        const uint8_t* row = work.buffer.get() + int64_t(y) * work.rowBytes;
                        for (size_t i = 0; i < rowValues; i++) {
                            float value;
                            std::memcpy(&value, row + 4 * i, 4);
                            vector->storeElement(uint32_t(rowValues * size_t(y) + i), double(value));
                        }
                    }
                    break;
                }
                case ShaderDataKind::None:
                    break;
            }
        },
        [&](Nerith::Exception* exception) {
            dispatch = false;
            reportUncaughtException(playerCore(), exception, nullptr, PlayerToplevel::of(this));
        });
    if (keepBuffer)
        return;
    work.buffer.reset();
    if (!dispatch)
        return;
    PlayerAvmCore* core = playerCore();
    Nerith::String* complete = core->playerString(kPlayerStringComplete);
    if (!hasListenersFor(complete, false))
        return;
    auto valueOf = [&](ShaderDataKind kind) {
        return m_targetKind == kind ? target->toValue() : Nerith::kNullObjectValue;
    };
    dispatchEventOfClass(this, PlayerLibraryAbc::ShaderEvent::kClassId, complete, false, false,
                         {valueOf(ShaderDataKind::BitmapData), valueOf(ShaderDataKind::ByteArray),
                          valueOf(ShaderDataKind::NumberVector)});
}

}  // namespace PlayerScript

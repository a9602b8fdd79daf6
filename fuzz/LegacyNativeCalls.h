// What the fuzz targets of the legacy natives share: the input read as
// bytes, the pool of values that calls take their this value and arguments
// from (and put their results back into), one native call as a dispatcher
// sees it, the loop of calls read from the input, and the entry points'
// work on a player of each input's own. Each target brings its own values,
// its own choice of class and method, and the calls it leaves out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"

class CorePlayer;

namespace legacyfuzz {

// The input's bytes in order; past its end, zeros.
class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, int32_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_position >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_position++]; }
    // Eight bytes, big-endian, as the bits of a double (NaNs included).
    double number();

private:
    const uint8_t* m_data;
    int32_t m_size;
    int32_t m_position = 0;
};

// Values the calls work on. An array of the legacy global object holds them
// too, so that what the calls make stays alive between calls.
class ValuePool {
public:
    static constexpr int kMaxSize = 16;
    ValuePool(CorePlayer& player, int size);

    int size() const { return m_size; }
    const ScriptAtom* atoms() const { return m_atoms; }
    const ScriptAtom& operator[](int slot) const { return m_atoms[slot]; }
    // The value the next byte names.
    const ScriptAtom& pick(FuzzBytes& input) const { return m_atoms[input.byte() % m_size]; }
    void set(int slot, const ScriptAtom& value);

private:
    ScriptObject* m_holder;
    int m_size;
    ScriptAtom m_atoms[kMaxSize];
};

// Calls the native with the arguments: a construction runs on a new object
// and answers it, a call answers its result. `withTimeline` gives the call
// the root timeline as the legacy interpreter would.
ScriptAtom callNative(CorePlayer& player, NativeFunction dispatcher, intptr_t method, const ScriptAtom& self,
                      ScriptAtom* argv, int32_t argc, bool construct, bool withTimeline);

// One call read from the input: the target chooses the dispatcher and the
// method, the harness reads the rest.
struct FuzzedCall {
    static constexpr int kMaxArguments = 8;
    NativeFunction dispatcher = nullptr;
    intptr_t method = 0;
    ScriptAtom self;
    ScriptAtom argv[kMaxArguments];
    int32_t argc = 0;
    bool construct = false;
    bool withTimeline = false;
};

// How many calls an input makes, how many arguments they take at most
// (kMaxArguments or fewer), and the first pool slot results may replace.
struct CallShape {
    int callsPerInput;
    int maxArguments;
    int firstResultSlot;
};

// Up to shape.callsPerInput calls while the input lasts: choose(input,
// call) sets the dispatcher and method; then a byte gives the argument
// count, the pool gives this and the arguments, and a flags byte says
// whether the call gets the root timeline (bit 0) and is a construction
// (bit 1), and (high nibble) which slot from firstResultSlot on its result
// takes. A call that admit(call) refuses is not made; admit may also
// adjust the call.
template <class Choose, class Admit>
void runFuzzedCalls(CorePlayer& player, FuzzBytes& input, ValuePool& pool, const CallShape& shape,
                    Choose&& choose, Admit&& admit) {
    for (int count = 0; count < shape.callsPerInput && !input.atEnd(); count++) {
        FuzzedCall call;
        choose(input, call);
        call.argc = input.byte() % (shape.maxArguments + 1);
        call.self = pool.pick(input);
        for (int32_t i = 0; i < call.argc; i++)
            call.argv[i] = pool.pick(input);
        const uint8_t flags = input.byte();
        call.withTimeline = (flags & 1) != 0;
        call.construct = (flags & 2) != 0;
        if (!admit(call))
            continue;
        const int slot = shape.firstResultSlot + (flags >> 4) % (pool.size() - shape.firstResultSlot);
        pool.set(slot, callNative(player, call.dispatcher, call.method, call.self, call.argv, call.argc,
                                  call.construct, call.withTimeline));
    }
}

// The entry points' work. Each input runs on a new player and collector
// (PlayerFuzzEnvironment.h), its first byte picking the root content's SWF
// version (lowestVersion + byte % versions), then body(player, input). The
// legacy natives need no script core, and what an input's objects own
// outside the collected heap their finalizers return when the collector
// goes with the input: a player kept for every input held it until some
// later collection, and libFuzzer's leak checks after the inputs that
// allocated more than they freed took nearly all of a run.
void openFuzzPlayer();
void runFuzzInput(const uint8_t* data, size_t size, int lowestVersion, int versions,
                  void (*body)(CorePlayer& player, FuzzBytes& input));

}  // namespace legacyfuzz

// SampleTimeScaleStage: catches up by playing each block of 16-bit mono
// sound n / (n - 1) times as fast through a TimeScaleModifier, so that it
// lasts about one frame in n less while its pitch stays. The modifier works
// in whole blocks of about 33 ms: input short of a block waits in it, and
// output past the room the caller gives waits here and comes first the next
// time. A factor below 2 plays the block as it is, after what is still
// held and the modifier's partial block, flushed. Blocks of more than 4096
// frames play as they are.
#pragma once

#include <memory>

#include "media/audio/SampleStage.h"
#include "media/audio/TimeScaleModifier.h"

class SampleTimeScaleStage final : public SampleStage {
public:
    // Each of the three work buffers (the block's input, one output piece of
    // the modifier, the output held back): 8192 bytes.
    static constexpr int32_t kBufferSamples = 4096;

    SampleTimeScaleStage() = default;
    // The output held back for want of room.
    int32_t drain(int16_t* destination, int32_t maximum) override;

private:
    int32_t processSamples(int16_t* samples, int32_t frames, int32_t factor, int32_t capacityBytes,
                           uint32_t format) override;

    // Where one call's output goes: the caller's block while it has room,
    // then the held buffer.
    struct Output {
        int16_t* block;
        int32_t room;
        int32_t written;
    };
    void put(Output& out, const int16_t* samples, int32_t count);
    // Moves held output to the front of the block.
    void takeHeld(Output& out);
    // Feeds the modifier in pieces of one input block, so that each piece's
    // output fits m_piece.
    void scale(Output& out, const int16_t* samples, int32_t count);
    // The modifier's partial block, padded and scaled, as its share of output.
    void flush(Output& out);

    std::unique_ptr<TimeScaleModifier> m_modifier;
    int32_t m_rate = 0;
    int16_t m_input[kBufferSamples] = {};
    int16_t m_piece[kBufferSamples] = {};
    int16_t m_held[kBufferSamples] = {};
    int32_t m_heldCount = 0;
};

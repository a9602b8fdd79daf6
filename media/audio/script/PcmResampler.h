// PcmResampler: turns PCM frames of any rate from 1 Hz to 96 kHz into
// 44.1 kHz 16-bit stereo, through a windowed-sinc filter of 32 taps (a
// Kaiser window) with a table of phases; 44.1 kHz input only passes through
// the filter's delay. The input is read frame by frame through a reader, so
// that a reader may stop the conversion (a ByteArray's end-of-file error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PcmResampler {
public:
    static constexpr int32_t kTaps = 32;
    static constexpr double kOutputRate = 44100.0;

    // A source of input frames, as values on the 16-bit scale.
    class FrameReader {
    public:
        virtual void read(float* left, float* right) = 0;

    protected:
        ~FrameReader() = default;
    };

    explicit PcmResampler(double inputRate);

    // Writes `outputFrames` stereo frames to `out`, reading at most
    // `inputFrames` frames; once the input is exhausted the rest is silence.
    void convert(FrameReader& input, uint32_t inputFrames, int16_t* out, int64_t outputFrames) const;

    // The filter's phases (0 without a filter) and a tap, for tests.
    int32_t phases() const { return m_phases; }
    float tap(int32_t row, int32_t i) const { return m_taps[size_t(row) * kTaps + size_t(i)]; }

private:
    double m_rate;
    int32_t m_phases = 0;
    // (phases + 1) rows of kTaps taps; the last row repeats the first.
    std::vector<float> m_taps;
};

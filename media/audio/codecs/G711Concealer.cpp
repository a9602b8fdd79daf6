#include "media/audio/codecs/G711Concealer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kCorrelationLength = 640;
constexpr int32_t kCorrelationBufferLength = 700;  // correlation length + the largest pitch
constexpr int32_t kPitchSearchSpan = 40;
constexpr int32_t kLargestPitch = 60;
constexpr int32_t kOverlapGrowth = 16;  // samples of blend per extra concealed frame
constexpr double kMinimumEnergy = 250;
constexpr double kFadePerFrame = 0.2;

int16_t clipToSample(double v) {
    if (v > 32767)
        return 32767;
    if (v < -32768)
        return -32768;
    return static_cast<int16_t>(v);
}

// out[i] = left falling from 1 - 1/n, right rising from 1/n.
void overlapAdd(const int16_t* left, const int16_t* right, int16_t* out, int32_t n) {
    const double step = 1.0 / n;
    double leftWeight = 1.0 - step, rightWeight = step;
    for (int32_t i = 0; i < n; ++i) {
        out[i] = clipToSample(leftWeight * left[i] + rightWeight * right[i]);
        leftWeight -= step;
        rightWeight += step;
    }
}

}  // namespace

bool G711Concealer::reset(int32_t frameSize) {
    if (frameSize < 1 || frameSize > kMaxFrameSize)
        return false;
    *this = G711Concealer();
    frameSize_ = static_cast<int16_t>(frameSize);
    attenuationStep_ = kFadePerFrame / (2.0 * frameSize);
    return true;
}

void G711Concealer::store(int16_t* frame, int32_t count) {
    std::memmove(history_, history_ + count, (kHistoryLength - count) * sizeof(int16_t));
    std::memcpy(history_ + kHistoryLength - count, frame, count * sizeof(int16_t));
    std::memcpy(frame, history_ + kHistoryLength - count - kDelay, count * sizeof(int16_t));
}

void G711Concealer::fetch(int16_t* out, int32_t count) {
    const int16_t* active = pitchBuffer_ + pitchStart();
    for (int32_t i = 0; i < count; ++i) {
        out[i] = active[pitchOffset_];
        if (++pitchOffset_ == pitchLength_)
            pitchOffset_ = 0;
    }
}

void G711Concealer::blendPitchBufferEnd() {
    int16_t* end = pitchBuffer_ + kHistoryLength - overlapLength_;
    overlapAdd(lastQuarter_, pitchBuffer_ + pitchStart() - overlapLength_, end, overlapLength_);
}

void G711Concealer::scale(int16_t* frame) const {
    double gain = 1.0 - (erasedCount_ - 1) * kFadePerFrame;
    for (int32_t i = 0; i < frameSize_; ++i) {
        frame[i] = static_cast<int16_t>(gain * frame[i]);
        gain -= attenuationStep_;
    }
}

int32_t G711Concealer::findPitch() const {
    const int16_t* l = pitchBuffer_ + kHistoryLength - kCorrelationLength;
    const int16_t* r = pitchBuffer_ + kHistoryLength - kCorrelationBufferLength;
    const auto score = [](double correlation, double energy) {
        return correlation * correlation / std::max(energy, kMinimumEnergy);
    };

    // Coarse search over every second sample and lag.
    double energy = 0, correlation = 0;
    for (int32_t i = 0; i < kCorrelationLength; i += 2) {
        energy += static_cast<double>(r[i]) * r[i];
        correlation += static_cast<double>(r[i]) * l[i];
    }
    double bestScore = score(correlation, energy);
    int32_t best = 0;
    for (int32_t lag = 2; lag <= kPitchSearchSpan; lag += 2) {
        const int16_t* rp = r + lag - 2;
        energy += static_cast<double>(rp[kCorrelationLength]) * rp[kCorrelationLength] -
                  static_cast<double>(rp[0]) * rp[0];
        rp += 2;
        correlation = 0;
        for (int32_t i = 0; i < kCorrelationLength; i += 2)
            correlation += static_cast<double>(rp[i]) * l[i];
        const double s = score(correlation, energy);
        if (s >= bestScore) {
            bestScore = s;
            best = lag;
        }
    }

    // Fine search around it over every sample.
    const int32_t from = std::max(best - 1, 0);
    const int32_t to = std::min(best + 1, kPitchSearchSpan);
    energy = correlation = 0;
    for (int32_t i = 0; i < kCorrelationLength; ++i) {
        energy += static_cast<double>(r[from + i]) * r[from + i];
        correlation += static_cast<double>(r[from + i]) * l[i];
    }
    bestScore = score(correlation, energy);
    best = from;
    for (int32_t lag = from + 1; lag <= to; ++lag) {
        const int16_t* rp = r + lag - 1;
        energy += static_cast<double>(rp[kCorrelationLength]) * rp[kCorrelationLength] -
                  static_cast<double>(rp[0]) * rp[0];
        ++rp;
        correlation = 0;
        for (int32_t i = 0; i < kCorrelationLength; ++i)
            correlation += static_cast<double>(rp[i]) * l[i];
        const double s = score(correlation, energy);
        if (s > bestScore) {
            bestScore = s;
            best = lag;
        }
    }
    return kLargestPitch - best;
}

void G711Concealer::concealFrame(int16_t* output) {
    switch (erasedCount_) {
        case 0: {
            std::memcpy(pitchBuffer_, history_, sizeof pitchBuffer_);
            pitch_ = static_cast<int16_t>(findPitch());
            overlapLength_ = static_cast<int16_t>(pitch_ / 4);
            std::memcpy(lastQuarter_, pitchBuffer_ + kHistoryLength - overlapLength_,
                        overlapLength_ * sizeof(int16_t));
            pitchOffset_ = 0;
            pitchLength_ = pitch_;
            blendPitchBufferEnd();
            std::memcpy(history_ + kHistoryLength - overlapLength_,
                        pitchBuffer_ + kHistoryLength - overlapLength_, overlapLength_ * sizeof(int16_t));
            fetch(output, frameSize_);
            break;
        }
        case 1:
        case 2: {
            // The tail of the shorter period blends into the longer one.
            int16_t tail[kDelay];
            const int16_t savedOffset = pitchOffset_;
            fetch(tail, overlapLength_);
            pitchOffset_ = savedOffset;
            while (pitchOffset_ > pitch_)
                pitchOffset_ = static_cast<int16_t>(pitchOffset_ - pitch_);
            pitchLength_ = static_cast<int16_t>(pitchLength_ + pitch_);
            blendPitchBufferEnd();
            fetch(output, frameSize_);
            const int32_t blend = std::min<int32_t>(overlapLength_, frameSize_);
            overlapAdd(tail, output, output, blend);
            scale(output);
            break;
        }
        case 3:
        case 4:
        case 5:
            fetch(output, frameSize_);
            scale(output);
            break;
        default:
            std::memset(output, 0, frameSize_ * sizeof(int16_t));
            break;
    }
    if (erasedCount_ < 6)
        ++erasedCount_;
    store(output, frameSize_);
}

void G711Concealer::addGood(int16_t* frame, int32_t count) {
    if (erasedCount_ != 0) {
        const int32_t n = std::min<int32_t>(overlapLength_ + (erasedCount_ - 1) * kOverlapGrowth, count);
        int16_t synthetic[kMaxFrameSize];
        fetch(synthetic, n);
        const double gain = std::max(0.0, 1.0 - (erasedCount_ - 1) * kFadePerFrame);
        const double step = 1.0 / n;
        double frameWeight = step, syntheticWeight = (1.0 - step) * gain;
        for (int32_t i = 0; i < n; ++i) {
            frame[i] = clipToSample(frameWeight * frame[i] + syntheticWeight * synthetic[i]);
            frameWeight += step;
            syntheticWeight -= gain * step;
        }
        erasedCount_ = 0;
    }
    store(frame, count);
}

void G711Concealer::addGoodFrame(int16_t* frame) {
    addGood(frame, frameSize_);
}

void G711Concealer::addGoodSamples(int16_t* samples, int32_t count) {
    if (count <= 0)
        return;
    const int32_t size = std::min(count, kMaxFrameSize);
    if (size != frameSize_)
        reset(size);
    for (int32_t done = 0; done < count; done += size) {
        addGood(samples + done, std::min(size, count - done));
    }
}

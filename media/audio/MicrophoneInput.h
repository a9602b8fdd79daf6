// MicrophoneInput: the platform's microphone as its CoreMicrophone reads
// it, one block of the capture format per read on the capture thread.
#pragma once

#include <cstdint>

class CoreMicrophone;

class MicrophoneInput {
public:
    explicit MicrophoneInput(CoreMicrophone* owner) : m_owner(owner) {}
    virtual ~MicrophoneInput() = default;
    MicrophoneInput(const MicrophoneInput&) = delete;
    MicrophoneInput& operator=(const MicrophoneInput&) = delete;

    // Copies one block to `destination` when one is ready (gotData 1);
    // answers 0 once the capture thread was asked to stop, else 1.
    virtual int read(void* destination, int* gotData, int* reserved) = 0;
    // 1 when the input records blocks of `blockBytes` bytes.
    virtual int open(int32_t blockBytes) = 0;
    virtual void close() = 0;
    // The largest mean absolute sample value the input produces: the scale
    // of the activity level and of the silence level.
    virtual int32_t maximumLevel() const = 0;

    CoreMicrophone* owner() const { return m_owner; }

private:
    CoreMicrophone* m_owner;
};

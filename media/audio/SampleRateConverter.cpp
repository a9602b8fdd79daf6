#include "media/audio/SampleRateConverter.h"

#include <algorithm>
#include <cmath>

int32_t SampleRateConverter::takeHeld(int16_t* destination, int32_t maximum) {
    const int32_t n = std::min(maximum, heldCount());
    if (n <= 0)
        return 0;
    std::copy(m_held.begin(), m_held.begin() + n, destination);
    m_held.erase(m_held.begin(), m_held.begin() + n);
    return n;
}

int32_t SampleRateConverter::convert(const int16_t* input, int32_t count, int16_t* output, int32_t room) {
    int32_t written = takeHeld(output, room);
    if (count <= 0 || m_ratio <= 0)
        return written;
    if (!m_started) {
        // The first sample has no sample before it: it stands for itself.
        m_previous = input[0];
        m_started = true;
    }
    const double step = m_ratio;
    while (m_position < double(count)) {
        const double whole = std::floor(m_position);
        const int32_t index = int32_t(whole);
        const double fraction = m_position - whole;
        const double a = index == 0 ? m_previous : input[index - 1];
        const double b = input[index];
        const int16_t value = int16_t(std::lround(a + (b - a) * fraction));
        if (written < room)
            output[written++] = value;
        else
            m_held.push_back(value);
        m_position += step;
    }
    m_position -= double(count);
    m_previous = input[count - 1];
    if (heldCount() > kHeldLimit)
        m_held.erase(m_held.begin(), m_held.end() - kHeldLimit);
    return written;
}

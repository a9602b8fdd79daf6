#include "platform/ioskit/Accelerometer.h"

namespace ioskit {

Accelerometer& Accelerometer::shared() {
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::deliver(const Acceleration& acceleration) {
    if (m_delegate != nullptr)
        m_delegate->didAccelerate(acceleration);
}

}  // namespace ioskit

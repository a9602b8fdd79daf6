// The device's accelerometer: one shared sensor that reports to one
// delegate at the rate asked for. The desktop has no such sensor: nothing
// is measured, and readings reach the delegate only when tests hand them
// over with deliver().
#pragma once

namespace ioskit {

// One reading: acceleration in g along the device's axes, and the time it
// was taken (seconds since start-up).
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& acceleration) = 0;
};

class Accelerometer {
public:
    static Accelerometer& shared();

    // Main thread only.
    AccelerometerDelegate* delegate() const { return m_delegate; }
    void setDelegate(AccelerometerDelegate* delegate) { m_delegate = delegate; }
    double updateInterval() const { return m_updateInterval; }
    void setUpdateInterval(double seconds) { m_updateInterval = seconds; }

    // A reading for the delegate, if there is one.
    void deliver(const Acceleration& acceleration);

private:
    AccelerometerDelegate* m_delegate = nullptr;
    double m_updateInterval = 0;
};

}  // namespace ioskit

#include "platform/ios/input/CTAccelerometerEventSource.h"

#include <cmath>
#include <cstdint>

#include "platform/ios/app/CTPlayerConfiguration.h"
#include "platform/ios/input/VirtualGlobals.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ioskit/Accelerometer.h"
#include "platform/ioskit/NotificationCenter.h"
#include "player/PlayerEntryGuard.h"

namespace {

constexpr int32_t kAccelerometerValues = 3;

}  // namespace

// The platform accelerometer's delegate: it lives from the source's start
// to its stop, follows the rotations of the view, and hands each reading
// to the source under the entry guard of the first object's player.
class CTAccelerometerDelegate final : public ioskit::AccelerometerDelegate {
public:
    explicit CTAccelerometerDelegate(CTAccelerometerEventSource* source) : m_source(source) {
        ioskit::Accelerometer& accelerometer = ioskit::Accelerometer::shared();
        accelerometer.setDelegate(this);
        updateIntervalMilliseconds(uint32_t(source->interval()));
        m_rotationObserver = ioskit::NotificationCenter::defaultCenter().addObserver(
            CTStageView::kViewDidRotateNotification, [this](const void*) {
                if (m_source != nullptr)
                    m_source->refreshOrientation();
            });
    }
    ~CTAccelerometerDelegate() override {
        ioskit::Accelerometer& accelerometer = ioskit::Accelerometer::shared();
        if (accelerometer.delegate() == this)
            accelerometer.setDelegate(nullptr);
        ioskit::NotificationCenter::defaultCenter().removeObserver(m_rotationObserver);
    }

    void updateIntervalMilliseconds(uint32_t ms) { ioskit::Accelerometer::shared().setUpdateInterval(ms / 1000.0); }

    void didAccelerate(const ioskit::Acceleration& acceleration) override {
        CorePlayer* player = m_source->firstPlayer();
        if (player == nullptr)
            return;
        PlayerEntryGuard guard(player);
        guard.run([&] {
            SensorEventInfo reading(kAccelerometerValues);
            reading.timestamp = acceleration.timestamp * 1000;
            reading.values[0] = -acceleration.x;
            reading.values[1] = -acceleration.y;
            reading.values[2] = -acceleration.z;
            m_source->adoptSample(reading);
        });
    }

private:
    CTAccelerometerEventSource* m_source;
    uint64_t m_rotationObserver = 0;
};

CTAccelerometerEventSource::CTAccelerometerEventSource(CTGlobals* globals)
    : SensorEventSource(globals, kAccelerometerValues) {
    refreshOrientation();
}

CTAccelerometerEventSource::~CTAccelerometerEventSource() = default;

bool CTAccelerometerEventSource::isMuted() {
    if (CTPlayerConfiguration::isAccelerometerMuted())
        return true;
    return SensorEventSource::isMuted();
}

bool CTAccelerometerEventSource::secondMuteTest() {
    return !globals()->deviceServices().accelerometerSupported();
}

void CTAccelerometerEventSource::adoptSample(const SensorEventInfo& other) {
    SensorEventSource::adoptSample(other);
    SensorEventInfo& sample = this->sample();
    const double x = sample.values[0];
    const double y = sample.values[1];
    switch (m_orientation) {
    case 2:
        sample.values[0] = -x;
        sample.values[1] = -y;
        break;
    case 3:
        sample.values[0] = -y;
        sample.values[1] = x;
        break;
    case 4:
        sample.values[0] = y;
        sample.values[1] = -x;
        break;
    default:
        break;
    }
}

void CTAccelerometerEventSource::refreshOrientation() {
    m_orientation = 1;
    SafePointerList::Walk walk(globals()->players);
    if (auto* player = static_cast<CTPlayer*>(walk.next())) {
        if (CTStageView* view = player->getStageView())
            m_orientation = uint32_t(view->orientation());
    }
}

void CTAccelerometerEventSource::start() {
    if (m_delegate == nullptr)
        m_delegate = std::make_unique<CTAccelerometerDelegate>(this);
}

void CTAccelerometerEventSource::stop() {
    m_delegate.reset();
}

void CTAccelerometerEventSource::setPlatformInterval(double ms) {
    if (m_delegate != nullptr)
        m_delegate->updateIntervalMilliseconds(ms >= 4294967295.0 ? UINT32_MAX : uint32_t(ms));
}

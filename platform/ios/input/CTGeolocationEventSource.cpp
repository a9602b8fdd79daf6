#include "platform/ios/input/CTGeolocationEventSource.h"

#include "platform/ios/input/GeolocationObjects.h"
#include "platform/ioskit/LocationManager.h"
#include "player/CorePlayer.h"
#include "player/PlayerEntryGuard.h"

// The location manager's delegate. The source drops it when it stops; the
// platform cannot call a delegate that is gone, so no delayed release is
// needed here.
class CTGeolocationDelegate final : public ioskit::LocationManagerDelegate {
public:
    explicit CTGeolocationDelegate(CTGeolocationEventSource* source)
        : m_source(source), m_currentAuthStatus(ioskit::LocationManager::authorizationStatus()) {
        m_locationManager.setDelegate(this);
    }
    ~CTGeolocationDelegate() override {
        stopUpdating();
        m_locationManager.setDelegate(nullptr);
    }

    void startUpdating() {
        m_locationManager.startUpdatingLocation();
        if (ioskit::LocationManager::headingAvailable())
            m_locationManager.startUpdatingHeading();
    }
    void stopUpdating() {
        m_locationManager.stopUpdatingLocation();
        m_locationManager.stopUpdatingHeading();
    }

    void didUpdateToLocation(const ioskit::Location& location) override {
        underGuard([&] {
            SensorEventInfo& sample = m_source->sample();
            sample.timestamp = location.timestamp * 1000;
            sample.values[CTGeolocationEventSource::kLatitude] = location.latitude;
            sample.values[CTGeolocationEventSource::kLongitude] = location.longitude;
            sample.values[CTGeolocationEventSource::kAltitude] = location.altitude;
            sample.values[CTGeolocationEventSource::kHorizontalAccuracy] = location.horizontalAccuracy;
            sample.values[CTGeolocationEventSource::kVerticalAccuracy] = location.verticalAccuracy;
            sample.values[CTGeolocationEventSource::kSpeed] = location.speed;
        });
        // A position after a muted period unmutes.
        m_source->muteChanged(false, false);
    }

    void didUpdateHeading(const ioskit::Heading& heading) override {
        underGuard([&] {
            SensorEventInfo& sample = m_source->sample();
            sample.timestamp = heading.timestamp * 1000;
            sample.values[CTGeolocationEventSource::kHeading] = heading.trueHeading;
        });
    }

    void didFailWithError(int32_t code) override {
        if (m_source->firstPlayer() == nullptr)
            return;
        if (code == ioskit::kLocationErrorDenied)
            m_source->muteChanged(true, false);
        // Nothing is delivered until the next position.
        m_source->sample().reset();
    }

    void didChangeAuthorizationStatus(int32_t status) override {
        const int32_t old = m_currentAuthStatus;
        m_currentAuthStatus = status;
        m_source->muteChanged(status != ioskit::kLocationAuthorized, status != 0 && old == 0);
    }

private:
    template <class Work>
    void underGuard(Work&& work) {
        CorePlayer* player = m_source->firstPlayer();
        if (player == nullptr)
            return;
        PlayerEntryGuard guard(player);
        guard.run(work);
    }

    CTGeolocationEventSource* m_source;
    ioskit::LocationManager m_locationManager;
    int32_t m_currentAuthStatus;
};

CTGeolocationEventSource::CTGeolocationEventSource(CTGlobals* globals) : SensorEventSource(globals, kValueCount) {
    platformMuteTest();
}

CTGeolocationEventSource::~CTGeolocationEventSource() = default;

bool CTGeolocationEventSource::isMuted() {
    return firstMuteTest() || platformMuteTest();
}

bool CTGeolocationEventSource::platformMuteTest() {
    if (sensorCount() > 0)
        return m_muted;
    m_muted = !ioskit::LocationManager::locationServicesEnabled() ||
              ioskit::LocationManager::authorizationStatus() != ioskit::kLocationAuthorized;
    return m_muted;
}

void CTGeolocationEventSource::muteChanged(bool muted, bool forced) {
    CorePlayer* player = firstPlayer();
    if (player == nullptr)
        return;
    PlayerEntryGuard guard(player);
    guard.run([&] {
        if (!forced && muted == m_muted)
            return;
        m_muted = muted;
        // In list order; a listener may make objects leave meanwhile, so
        // each index is checked against the current count.
        const int32_t count = sensorCount();
        for (int32_t i = 0; i < count && i < sensorCount(); i++)
            static_cast<PlayerScript::GeolocationObject*>(sensorAt(i))->dispatchMuteStatus(muted);
    });
}

void CTGeolocationEventSource::start() {
    if (m_delegate == nullptr)
        m_delegate = std::make_unique<CTGeolocationDelegate>(this);
    m_delegate->startUpdating();
}

void CTGeolocationEventSource::stop() {
    if (m_delegate != nullptr)
        m_delegate->stopUpdating();
}

// CameraRollService: the player's way to the device's photo library, which
// the camera-roll natives reach through their class object. The stand-in
// phone has no photo library: it can neither be browsed nor added to.
#pragma once

class CorePlayer;

class CameraRollService {
public:
    explicit CameraRollService(CorePlayer* player) : m_player(player) {}
    virtual ~CameraRollService() = default;
    CameraRollService(const CameraRollService&) = delete;
    CameraRollService& operator=(const CameraRollService&) = delete;

    CorePlayer* player() const { return m_player; }
    virtual bool supportsBrowseForImage() const { return false; }
    virtual bool supportsAddBitmapData() const { return false; }

private:
    CorePlayer* m_player;
};

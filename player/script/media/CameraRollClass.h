// CameraRollClass: the class object of zarvo.media.CameraRoll. It owns the
// player's camera-roll service for as long as the class lives.
#pragma once

#include "vm/objects/ClassClosure.h"

class CameraRollService;

namespace PlayerScript {

class CameraRollClass final : public Nerith::ClassClosure {
public:
    // Makes the service for the player of the class's core.
    explicit CameraRollClass(Nerith::DispatchTable* classTable);
    // Deletes the service.
    ~CameraRollClass() override;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    CameraRollService* service() const { return m_service; }

    // ---- Natives ----
    bool get_supportsBrowseForImage();
    bool get_supportsAddBitmapData();

private:
    CameraRollService* m_service = nullptr;
};

}  // namespace PlayerScript

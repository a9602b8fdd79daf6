// CameraInstanceManager: the player's cameras. The player makes one and
// deletes it at its stop; cameras come with the video subsystem, so for now
// it is an empty record.
#pragma once

class CameraInstanceManager {};

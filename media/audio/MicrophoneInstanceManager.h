// MicrophoneInstanceManager: the player's microphones. The player makes one
// and deletes it at its stop; microphones come with the audio subsystem, so
// for now it is an empty record.
#pragma once

class MicrophoneInstanceManager {};

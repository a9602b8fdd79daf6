// The application's folders and identity as script strings, for the runtime
// host's answers to the script core. The folders come from the platform's
// file system that the platform globals hold (SWFPlayer::fileManager).
#pragma once

namespace Nerith {
class String;
}

namespace PlayerScript {
class PlayerAvmCore;
}

// The user's application-support folder; null while the platform globals
// have no storage root.
Nerith::String* applicationSupportPath(PlayerScript::PlayerAvmCore* core);
// The application folder as the platform's file system reports it; null
// while there is none.
Nerith::String* applicationFolderPath(PlayerScript::PlayerAvmCore* core);
// The runtime's own storage folder (runtimeStorageDirectory of
// player/RuntimeStorage.h); null while there is none.
Nerith::String* runtimeStoragePath(PlayerScript::PlayerAvmCore* core);
// The identity text made from the application id and the publisher value;
// null when either is missing or empty, or when the platform gives no text
// (this one never does: it has no identity service).
Nerith::String* applicationIdentityText(PlayerScript::PlayerAvmCore* core, Nerith::String* applicationId,
                                        Nerith::String* publisher);

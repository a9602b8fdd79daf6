// The user name and password that script code stored for a host with
// URLRequestDefaults.setLoginCredentialsForHost. They live in the VM core's
// login-credentials object only: never logged, never written anywhere.
#pragma once

#include <string>

class UrlResolution;

namespace PlayerScript {

class PlayerAvmCore;
class PlayerToplevel;

struct LoginCredentials {
    std::string user;
    std::string password;
};

// The entry for the resolution's host and port ("host:port", or the bare
// host for ports 80 and 443). False when there is none.
bool lookupLoginCredentials(PlayerAvmCore* core, PlayerToplevel* toplevel, const UrlResolution& url,
                            LoginCredentials& found);

}  // namespace PlayerScript

// A parsed URL record for the sandbox tests.
#pragma once

#include <gtest/gtest.h>

#include "net/url/UrlResolution.h"

namespace net_sandbox_testing {

inline UrlResolution sandboxUrl(const char* text) {
    UrlResolution url;
    EXPECT_TRUE(url.set(text)) << text;
    return url;
}

}  // namespace net_sandbox_testing

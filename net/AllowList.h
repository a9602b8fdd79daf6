// AllowList: what a content granted to other domains through
// Security.allowDomain and Security.allowInsecureDomain, in the order given.
#pragma once

#include <vector>

#include "net/url/UrlResolution.h"

struct AllowEntry {
    // The wildcard "*" (its url stays empty) or one URL's domain.
    bool wildcard = false;
    UrlResolution url;
    // From allowInsecureDomain, or from allowDomain of SWF 6 and earlier
    // content: http content may reach https content through it.
    bool insecure = false;
};

using AllowList = std::vector<AllowEntry>;

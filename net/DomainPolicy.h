// DomainPolicy: the fixed answers a non-remote sandbox domain gives about
// itself: may a URL be requested, may another domain script it, may it load
// or be loaded, may its pixels be read. Remote domains have none, and a
// missing policy has no opinion. The answers depend only on the class and
// the arguments, so each class has one shared instance.
//
// Verdicts: 0 no opinion, 1 allowed, anything else refused (5 refuses
// access to the domain). urlInDomain: 0 no, 1 yes, 2 no opinion.
#pragma once

#include <cstdint>

#include "net/SecurityContext.h"

class SandboxDomain;
class UrlResolution;

class DomainPolicy {
public:
    // The policy of a new domain of the type; null for remote domains.
    static const DomainPolicy* forSandboxType(SecurityContext::SandboxType type);

    virtual int32_t urlRequestVerdict(const UrlResolution& url, const SecurityContext* requester) const = 0;
    // Not 0: a URL stream request of the domain's content skips the
    // local-sandbox checks.
    virtual int32_t streamRequestVerdict() const = 0;
    // An error id for a load that must fail, or 0.
    virtual int32_t loaderLoadError(const SecurityContext* loader, const SecurityContext* loaded) const = 0;
    virtual int32_t loadedLoadError(const SecurityContext* loader, const SecurityContext* loaded) const = 0;
    // 1: HTTP requests of the domain's content carry a "Referer" header.
    virtual int32_t sendsReferer() const = 0;
    virtual int32_t accessorVerdict(const SandboxDomain* accessor, const SandboxDomain* target) const = 0;
    virtual int32_t targetVerdict(const SandboxDomain* accessor, const SandboxDomain* target) const = 0;
    virtual int32_t pixelAccessVerdict(const SecurityContext* context) const = 0;
    virtual int32_t urlInDomain(const SandboxDomain* domain, const char* urlText, bool exact) const = 0;

protected:
    ~DomainPolicy() = default;
};

// The error of a load between local sandboxes that may not load each other.
constexpr int32_t kLocalSandboxLoadError = 2140;

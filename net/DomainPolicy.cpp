#include "net/DomainPolicy.h"

#include <strings.h>

#include "net/SandboxDomain.h"

namespace {

bool isLocalFileOrNetwork(SecurityContext::SandboxType type) {
    return type == SecurityContext::kLocalWithFile || type == SecurityContext::kLocalWithNetwork;
}

// The application sandbox (app: content).
class ApplicationDomainPolicy final : public DomainPolicy {
public:
    int32_t urlRequestVerdict(const UrlResolution&, const SecurityContext*) const override { return 1; }
    int32_t streamRequestVerdict() const override { return 1; }
    int32_t loaderLoadError(const SecurityContext*, const SecurityContext*) const override { return 0; }
    int32_t loadedLoadError(const SecurityContext* loader, const SecurityContext*) const override {
        const SecurityContext::SandboxType type = loader->getSandboxType();
        return type == SecurityContext::kRuntime || type == SecurityContext::kApplication
                   ? 0
                   : kLocalSandboxLoadError;
    }
    int32_t sendsReferer() const override { return 1; }
    int32_t accessorVerdict(const SandboxDomain* accessor, const SandboxDomain*) const override {
        return accessor->type() == SecurityContext::kApplication ? 1 : 0;
    }
    int32_t targetVerdict(const SandboxDomain* accessor, const SandboxDomain*) const override {
        return accessor->type() == SecurityContext::kRuntime ||
                       accessor->type() == SecurityContext::kApplication
                   ? 1
                   : 5;
    }
    int32_t pixelAccessVerdict(const SecurityContext*) const override { return 1; }
    int32_t urlInDomain(const SandboxDomain* domain, const char* urlText, bool) const override {
        if (domain->type() != SecurityContext::kApplication)
            return 2;
        return urlText != nullptr && strncasecmp(urlText, "app:", 4) == 0 ? 1 : 0;
    }
};

// localWithFile, localWithNetwork and localTrusted.
class LocalDomainPolicy final : public DomainPolicy {
public:
    int32_t urlRequestVerdict(const UrlResolution&, const SecurityContext*) const override { return 0; }
    int32_t streamRequestVerdict() const override { return 0; }
    int32_t loaderLoadError(const SecurityContext*, const SecurityContext*) const override { return 0; }
    int32_t loadedLoadError(const SecurityContext* loader, const SecurityContext* loaded) const override {
        const SecurityContext::SandboxType from = loader->getSandboxType();
        const SecurityContext::SandboxType to = loaded->getSandboxType();
        return from != to && isLocalFileOrNetwork(from) && isLocalFileOrNetwork(to) ? kLocalSandboxLoadError
                                                                                    : 0;
    }
    int32_t sendsReferer() const override { return 0; }
    int32_t accessorVerdict(const SandboxDomain*, const SandboxDomain*) const override { return 0; }
    int32_t targetVerdict(const SandboxDomain*, const SandboxDomain*) const override { return 0; }
    int32_t pixelAccessVerdict(const SecurityContext*) const override { return 0; }
    int32_t urlInDomain(const SandboxDomain*, const char*, bool) const override { return 2; }
};

// The runtime's own privileged code.
class RuntimeDomainPolicy final : public DomainPolicy {
public:
    int32_t urlRequestVerdict(const UrlResolution&, const SecurityContext*) const override { return 1; }
    int32_t streamRequestVerdict() const override { return 1; }
    int32_t loaderLoadError(const SecurityContext*, const SecurityContext*) const override { return 0; }
    int32_t loadedLoadError(const SecurityContext*, const SecurityContext*) const override { return 0; }
    int32_t sendsReferer() const override { return 1; }
    int32_t accessorVerdict(const SandboxDomain*, const SandboxDomain*) const override { return 1; }
    int32_t targetVerdict(const SandboxDomain*, const SandboxDomain*) const override { return 5; }
    int32_t pixelAccessVerdict(const SecurityContext*) const override { return 1; }
    int32_t urlInDomain(const SandboxDomain*, const char*, bool) const override { return 2; }
};

const ApplicationDomainPolicy kApplicationPolicy;
const LocalDomainPolicy kLocalPolicy;
const RuntimeDomainPolicy kRuntimePolicy;

}  // namespace

const DomainPolicy* DomainPolicy::forSandboxType(SecurityContext::SandboxType type) {
    switch (type) {
        case SecurityContext::kApplication:
            return &kApplicationPolicy;
        case SecurityContext::kRuntime:
            return &kRuntimePolicy;
        case SecurityContext::kLocalWithFile:
        case SecurityContext::kLocalWithNetwork:
        case SecurityContext::kLocalTrusted:
            return &kLocalPolicy;
        default:
            return nullptr;
    }
}

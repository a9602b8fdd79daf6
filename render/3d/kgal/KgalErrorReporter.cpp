#include "render/3d/kgal/KgalErrorReporter.h"

#include <vector>

#include "render/3d/core/Context3DToplevel.h"

namespace {

std::vector<std::string> messageArguments(const KgalErrorReporter& r, const KgalStoredError& e) {
    switch (e.kind) {
        case 1:
            return {r.programName, r.tokenText};
        case 2:
            return {r.programName, std::to_string(e.value), r.tokenText};
        case 3:
            return {r.programName, e.text, r.tokenText};
        case 5:
            return {r.tokenText};
        case 6:
            return {r.programName, r.operandName, r.tokenText, std::to_string(e.value)};
        case 7:
            return {r.isVertex ? "vertex" : "fragment", std::to_string(e.second), std::to_string(e.third)};
        default:
            return {};
    }
}

void raise(KgalErrorReporter& r) {
    if (r.toplevel != nullptr && r.hasStored) {
        r.hasStored = false;
        r.toplevel->raise(Context3DErrorClass::kError, r.stored.id, messageArguments(r, r.stored));
    }
}

int store(KgalErrorReporter& r, KgalStoredError error) {
    r.stored = std::move(error);
    r.hasStored = true;
    if (!r.deferred)
        raise(r);
    return 0;
}

}  // namespace

void initKgalErrorReporter(KgalErrorReporter& reporter, Context3DToplevel* toplevel, bool deferred) {
    reporter = KgalErrorReporter{};
    reporter.toplevel = toplevel;
    reporter.deferred = deferred;
}

void setKgalTokenNumber(KgalErrorReporter& reporter, uint32_t n) {
    reporter.tokenText = std::to_string(n);
}

int reportKgalError(KgalErrorReporter& reporter, int32_t kind, int32_t id, int32_t value, const char* text) {
    return store(reporter, {kind, id, value, text, 0, 0});
}

int reportKgalExternalError(KgalErrorReporter& reporter, int32_t id, const std::string& text) {
    reporter.tokenText = text;
    return store(reporter, {5, id, 0, {}, 0, 0});
}

int reportKgalShaderLimit(KgalErrorReporter& reporter, int32_t id, int32_t supported, int32_t detected,
                          bool isVertex) {
    reporter.isVertex = isVertex;
    return store(reporter, {7, id, 0, {}, supported, detected});
}

void raiseStoredKgalError(KgalErrorReporter& reporter) {
    raise(reporter);
}

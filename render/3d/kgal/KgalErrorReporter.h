// KgalErrorReporter: how KGAL validation, linkage and the program upload
// raise their errors. Each failure has a kind that says which of the
// reporter's fields fill the message's %1..%4. With no toplevel every
// failure is silent; in deferred mode the failure is stored and raised by
// raiseStoredKgalError once the upload has ended.
#pragma once

#include <cstdint>
#include <string>

class Context3DToplevel;

struct KgalStoredError {
    int32_t kind = 0;
    int32_t id = 0;
    int32_t value = 0;
    std::string text;
    int32_t second = 0;
    int32_t third = 0;
};

struct KgalErrorReporter {
    Context3DToplevel* toplevel = nullptr;
    const char* programName = "";
    const char* operandName = "";
    std::string tokenText;
    bool deferred = false;
    bool hasStored = false;
    KgalStoredError stored;
    bool isVertex = false;
};

void initKgalErrorReporter(KgalErrorReporter& reporter, Context3DToplevel* toplevel, bool deferred);
// Tokens are counted from 1.
void setKgalTokenNumber(KgalErrorReporter& reporter, uint32_t n);
// Raises (or stores) an error of `kind`; always answers 0, so a check can
// end with `return reportKgalError(...)`.
int reportKgalError(KgalErrorReporter& reporter, int32_t kind, int32_t id, int32_t value = 0,
                    const char* text = "");
int reportKgalExternalError(KgalErrorReporter& reporter, int32_t id, const std::string& text);
int reportKgalShaderLimit(KgalErrorReporter& reporter, int32_t id, int32_t supported, int32_t detected,
                          bool isVertex);
void raiseStoredKgalError(KgalErrorReporter& reporter);

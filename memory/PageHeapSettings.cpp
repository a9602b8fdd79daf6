#include "memory/PageHeapSettings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "memory/VMPI.h"

namespace TXgc {
namespace {

// A page count from the environment, in base 10. Text without a number
// leaves the default in place; values past 32 bits saturate.
void readPagesFromEnv(const char* name, uint32_t& pages) {
    const char* text = vmpiGetEnv(name);
    if (text == nullptr)
        return;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    if (end == text)
        return;
    pages = errno == ERANGE || value > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(value);
}

bool startsWith(const char* word, const char* name) {
    return strncmp(word, name, strlen(name)) == 0;
}

// The value of an option: the text after its name (blanks and equals signs
// skipped), or the following argument when the word is the name alone.
const char* optionValueAfter(const char* word, const char* name, const char* nextArg) {
    const size_t length = strlen(name);
    if (word[length] == '\0')
        return nextArg;
    const char* value = word + length;
    while (*value == ' ' || *value == '\t' || *value == '=')
        ++value;
    return value;
}

bool parseWholeDouble(const char* text, double& out) {
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    out = strtod(text, &end);
    return end != text && *end == '\0';
}

bool parsePageCount(const char* text, uint32_t& out) {
    if (text == nullptr || !isdigit(static_cast<unsigned char>(*text)))
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || value > 0xFFFFFFFFull)
        return false;
    out = uint32_t(value);
    return true;
}

// "L[,T][,L[,T]]...": up to seven load factors, each optionally followed by
// the heap size (MB) up to which it applies; only the last may stand alone.
bool parseLoadList(const char* text, PageHeapSettings& settings) {
    if (text == nullptr || *text == '\0')
        return false;
    double load[PageHeapSettings::kLoadEntries];
    double cutoff[PageHeapSettings::kLoadEntries];
    int count = 0;
    const char* p = text;
    for (;;) {
        if (count == PageHeapSettings::kLoadEntries)
            return false;
        double l = 0;
        double t = 0;
        int used = 0;
        if (sscanf(p, "%lf,%lf%n", &l, &t, &used) == 2 && used > 0) {
            if (!(l > 1) || !(t >= 0))
                return false;
            load[count] = l;
            cutoff[count] = t;
            ++count;
            p += used;
            if (*p == '\0')
                break;
            if (*p != ',')
                return false;
            ++p;
            continue;
        }
        used = 0;
        if (sscanf(p, "%lf%n", &l, &used) != 1 || used == 0 || p[used] != '\0')
            return false;
        if (!(l > 1))
            return false;
        load[count] = l;
        cutoff[count] = 0;
        ++count;
        break;
    }
    for (int i = 0; i < count; ++i) {
        settings.load[i] = load[i];
        settings.loadCutoff[i] = cutoff[i];
    }
    settings.loadCutoff[count - 1] = DBL_MAX;
    return true;
}

}  // namespace

PageHeapSettings::PageHeapSettings() {
    readPagesFromEnv("TXGC_HEAP_LIMIT", heapLimit);
    readPagesFromEnv("TXGC_HEAP_SOFT_LIMIT", heapSoftLimit);
}

bool PageHeapSettings::parseOption(const char* word, bool& error, const char* nextArg) {
    error = false;
    if (word == nullptr)
        return false;
    if (strcmp(word, "-memstats") == 0) {
        gcStats = gcStatsAtExit = true;
        return true;
    }
    if (strcmp(word, "-memstats-verbose") == 0) {
        gcStats = gcStatsAtExit = verbose = true;
        return true;
    }
    if (strcmp(word, "-eagersweep") == 0) {
        eagerSweep = true;
        return true;
    }
    if (startsWith(word, "-memlimit")) {
        uint32_t pages = 0;
        if (parsePageCount(optionValueAfter(word, "-memlimit", nextArg), pages))
            heapLimit = pages;
        else
            error = true;
        return true;
    }
    if (startsWith(word, "-loadCeiling")) {
        double value = 0;
        if (parseWholeDouble(optionValueAfter(word, "-loadCeiling", nextArg), value) && value >= 1)
            loadCeiling = value;
        else
            error = true;
        return true;
    }
    if (startsWith(word, "-load")) {
        if (!parseLoadList(optionValueAfter(word, "-load", nextArg), *this))
            error = true;
        return true;
    }
    if (startsWith(word, "-gcwork")) {
        double value = 0;
        if (parseWholeDouble(optionValueAfter(word, "-gcwork", nextArg), value) && value > 0 && value <= 1)
            markWorkFraction = value;
        else
            error = true;
        return true;
    }
    return false;
}

}  // namespace TXgc

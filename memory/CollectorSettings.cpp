#include "memory/CollectorSettings.h"

#include <cstring>

#include "memory/VMPI.h"

namespace TXgc {

CollectorSettings::CollectorSettings() {
    const char* stressValue = vmpiGetEnv("TXGC_STRESS");
    stress = stressValue != nullptr && std::strcmp(stressValue, "1") == 0;
}

}  // namespace TXgc

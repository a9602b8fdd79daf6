#include "platform/ioskit/FontConfiguration.h"

namespace ioskit {

namespace {

class LoadedConfiguration {
public:
    LoadedConfiguration() : m_config(FcInitLoadConfigAndFonts()) {}
    ~LoadedConfiguration() {
        if (m_config != nullptr) {
            FcConfigDestroy(m_config);
            FcFini();
        }
    }
    LoadedConfiguration(const LoadedConfiguration&) = delete;
    LoadedConfiguration& operator=(const LoadedConfiguration&) = delete;
    FcConfig* config() const { return m_config; }

private:
    FcConfig* m_config;
};

}  // namespace

FcConfig* fontConfiguration() {
    static const LoadedConfiguration configuration;
    return configuration.config();
}

}  // namespace ioskit

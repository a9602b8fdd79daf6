// A test bundle for the application side of the shell: a fresh folder
// "TestApp.app" made the main bundle, an own device profile, and every
// process-wide decision (descriptors, screen scale, preferred languages,
// user defaults) forgotten before and after each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/CTUtilities.h"
#include "platform/ios/app/PreferredLanguages.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/UserDefaults.h"

class AppBundleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/shell-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        bundlePath = m_root + "/TestApp.app";
        std::filesystem::create_directories(bundlePath);
        ioskit::Bundle::setMainBundlePath(bundlePath);
        m_previousDevice = ioskit::installDeviceProfile(&device);
        forgetDecisions();
    }
    void TearDown() override {
        forgetDecisions();
        ioskit::installDeviceProfile(m_previousDevice);
        std::filesystem::remove_all(m_root);
    }

    // Writes the bundle's Info.plist with these dictionary entries (XML) and
    // makes a fresh main bundle of the folder, as a new launch would see it.
    void writeInfoPlist(const std::string& entries) {
        writeBundleFile("Info.plist",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
                            entries + "\n</dict>\n</plist>\n");
        ioskit::Bundle::setMainBundlePath(bundlePath);
        forgetDecisions();
    }
    void writeBundleFile(const std::string& relativePath, const std::string& bytes) {
        const std::filesystem::path path = bundlePath + "/" + relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void setPreferredLanguages(const std::vector<std::string>& languages) {
        ioskit::UserDefaults::standard().setObject("AppleLanguages",
                                                   ioskit::PropertyListValue::strings(languages));
        resetPreferredLanguagesForTesting();
    }
    static void forgetDecisions() {
        CTAppDescriptor::resetForTesting();
        CTUtilities::resetForTesting();
        resetPreferredLanguagesForTesting();
        ioskit::UserDefaults::resetStandardUserDefaults();
    }

    ioskit::DeviceProfile device;
    std::string bundlePath;

private:
    std::string m_root;
    const ioskit::DeviceProfile* m_previousDevice = nullptr;
};

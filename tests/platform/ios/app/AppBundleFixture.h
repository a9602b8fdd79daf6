// A test bundle for the application side of the shell: a fresh folder
// "TestApp.app" made the main bundle, an own device profile, and every
// process-wide decision (descriptors, screen scale, preferred languages,
// user defaults) forgotten before and after each test.
#pragma once

#include <string>
#include <vector>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/CTUtilities.h"
#include "platform/ios/app/PreferredLanguages.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/UserDefaults.h"
#include "tests/platform/ioskit/ScratchBundleTestSupport.h"

class AppBundleFixture : public ScratchBundleTest {
protected:
    AppBundleFixture() : ScratchBundleTest("TestApp") {}

    void SetUp() override {
        ScratchBundleTest::SetUp();
        if (HasFatalFailure())
            return;
        ioskit::Bundle::setMainBundlePath(bundlePath);
        m_previousDevice = ioskit::installDeviceProfile(&device);
        forgetDecisions();
    }
    void TearDown() override {
        forgetDecisions();
        ioskit::installDeviceProfile(m_previousDevice);
        ScratchBundleTest::TearDown();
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
    void setPreferredLanguages(const std::vector<std::string>& languages) {
        ioskit::UserDefaults::standard().setObject("AppleLanguages",
                                                   ioskit::PropertyListValue::strings(languages));
        forgetPreferredLanguages();
    }
    static void forgetDecisions() {
        CTAppDescriptor::resetForTesting();
        CTUtilities::resetForTesting();
        forgetPreferredLanguages();
        ioskit::UserDefaults::resetStandardUserDefaults();
    }

    ioskit::DeviceProfile device;

private:
    const ioskit::DeviceProfile* m_previousDevice = nullptr;
};

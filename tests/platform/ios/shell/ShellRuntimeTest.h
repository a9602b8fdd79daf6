// The fixture of the shell's runtime tests: a shape bundle in a temporary
// folder made the main bundle, the process arguments, and a delegate whose
// launch the test starts; everything is torn down after the test, on the
// runtime tests' virtual clock.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ios/shell/CTApplication.h"
#include "platform/ios/shell/CTStandaloneViewController.h"
#include "platform/ioskit/Bundle.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tests/player/runtime/RuntimeTestSupport.h"

namespace shell_testing {

class ShellRuntimeTest : public runtime_testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/shell-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        bundlePath = m_root + "/Shape.app";
        CTApplication::shared().setArguments({"prog", "-RegisterForSystemEvents", "x"});
    }
    void TearDown() override {
        root.reset();
        delegate.reset();
        CTApplication::shared().setPlatformPlayer(nullptr);
        RuntimeTest::TearDown();
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(m_root);
    }

    // Writes the bundle and makes the delegate (and, when asked, the
    // stage's root view controller of a 320 by 480 screen) over it.
    void makeDelegate(const ShellBundleOptions& options = {}, bool withRootController = false) {
        writeShellBundle(bundlePath, options);
        ioskit::Bundle::setMainBundlePath(bundlePath);
        CTAppDescriptor::resetForTesting();
        delegate = std::make_unique<CTAppController>();
        if (withRootController) {
            root = std::make_unique<CTStandaloneViewController>(*delegate, CTViewRect{0, 0, 320, 480});
            delegate->setStandaloneViewController(root.get());
        }
    }

    std::string bundlePath;
    std::unique_ptr<CTAppController> delegate;
    std::unique_ptr<CTStandaloneViewController> root;

private:
    std::string m_root;
};

}  // namespace shell_testing

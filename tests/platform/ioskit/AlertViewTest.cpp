// The alert stand-in: logged, answered by the installed answerer on a later
// turn (none: Cancel), left shown when the answerer says so; a dismissal by
// code tells the delegate nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ioskit/AlertView.h"
#include "platform/ioskit/MainThreadQueue.h"

namespace {

class ClickRecorder final : public ioskit::AlertViewDelegate {
public:
    void alertViewClickedButton(ioskit::AlertView&, int32_t buttonIndex) override { clicked.push_back(buttonIndex); }
    std::vector<int32_t> clicked;
};

TEST(AlertViewTest, TheAnswererChoosesOnALaterTurnAndNoneMeansCancel) {
    const struct {
        bool answererInstalled;
        int32_t answer;
        std::vector<int32_t> clicked;
        bool stillShown;
    } kCases[] = {
        {false, 0, {0}, false},
        {true, 1, {1}, false},
        {true, ioskit::kLeaveAlertShown, {}, true},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> asked;
        if (c.answererInstalled)
            ioskit::setAlertAnswerer([&](const ioskit::AlertView& alert) {
                asked.push_back(alert.title() + "|" + alert.buttons()[0] + "|" + alert.buttons()[1]);
                return c.answer;
            });
        ClickRecorder delegate;
        ioskit::AlertView alert("Title", "Message", &delegate, "Cancel", {"Continue"});
        alert.show();
        EXPECT_TRUE(delegate.clicked.empty()) << "not while showing";
        while (ioskit::mainThreadQueue().runPending() > 0) {
        }
        EXPECT_EQ(delegate.clicked, c.clicked) << c.answer;
        EXPECT_EQ(alert.isVisible(), c.stillShown) << c.answer;
        EXPECT_EQ(ioskit::AlertView::visibleAlerts().size(), c.stillShown ? 1u : 0u);
        if (c.answererInstalled) {
            EXPECT_EQ(asked, std::vector<std::string>{"Title|Cancel|Continue"});
        }
        alert.dismiss(0);
        EXPECT_EQ(delegate.clicked, c.clicked) << "a dismissal tells nothing";
        EXPECT_TRUE(ioskit::AlertView::visibleAlerts().empty());
        ioskit::setAlertAnswerer(nullptr);
    }
}

}  // namespace

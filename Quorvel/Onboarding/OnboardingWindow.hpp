#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "AppSupport/Models/ModelServices.hpp"
#include "Foundation/Uuid.hpp"
#include "Quorvel/Onboarding/OnboardingPermissionsStep.hpp"
#include "Quorvel/Onboarding/OnboardingSteps.hpp"

namespace quorvel {

class WebBrowser;

// The first-run window: the page of the step machine's step, replaced as the step changes. It
// shows only a close button; closing it before onboarding is complete ends the app one turn of
// the event loop later (through `endApp`).
class OnboardingWindow : public QWidget {
public:
    struct Environment {
        std::shared_ptr<const OnboardingState> state;
        std::function<void(UsageEvent)> track;
        // Opens the main window; this window then closes.
        std::function<void()> showMainWindow;
        // The app's end, when the window is closed before onboarding is complete.
        std::function<void()> endApp;
        ModelServices services;
        std::shared_ptr<WebBrowser> browser;
        // The permissions page's sources; its window raise brings this window forward.
        OnboardingPermissionsStep::Environment permissions;
    };

    explicit OnboardingWindow(Environment environment, QWidget* parent = nullptr);
    ~OnboardingWindow() override;

    OnboardingSteps& steps() const { return *steps_; }
    // The page on screen.
    QWidget* page() const { return page_; }

protected:
    // The first showing starts the step machine, one turn of the event loop later.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Return reaches the page's frame (which presses its primary button) also while nothing in
    // the window has the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPage();
    QWidget* makePage();

    Environment environment_;
    std::unique_ptr<OnboardingSteps> steps_;
    ChangeCallbacks::Id subscription_ = 0;
    QWidget* page_ = nullptr;
    bool isForwarding_ = false; // a Return is on its way to the page's frame
    // What the page on screen shows: its step and, on the AI step, the model page's connection.
    std::optional<std::pair<OnboardingFlow::Step, std::optional<Uuid>>> shown_;
};

} // namespace quorvel

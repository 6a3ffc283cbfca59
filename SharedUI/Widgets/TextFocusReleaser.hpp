#pragma once

#include <memory>
#include <string>

#include <QObject>

#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

// Ends text editing when the user presses a mouse button outside the text control that has
// keyboard focus (the whole field, spin box or text view, frame and margins included), and
// announces it with "TextFocusReleaserDidRelease", the window's name (windowObject) as the object.
// A press on a control that takes no text (NonTextControls) leaves the editing as it is. An
// application event filter on left and right presses; it never swallows the press, so what was
// clicked is pressed too.
class TextFocusReleaser : public QObject {
public:
    static constexpr const char* didReleaseNotification = "TextFocusReleaserDidRelease";

    explicit TextFocusReleaser(std::shared_ptr<NotificationCenter> center);
    ~TextFocusReleaser() override;

    // The object of the notification for a press in that top-level window.
    static std::string windowObject(const QWidget* window);

    // Installs the filter on the application; a second call does nothing.
    void start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<NotificationCenter> center_;
    bool isStarted_ = false;
};

} // namespace quorvel

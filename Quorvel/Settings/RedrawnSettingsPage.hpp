#pragma once

#include <memory>

#include <QWidget>

#include "Foundation/NotificationCenter.hpp"

class QVBoxLayout;

namespace quorvel {

// A settings page drawn afresh from its model after every change of the settings, so that each
// control shows the stored value and the enabled state the others allow. A subclass draws its
// rows in draw() and calls redraw() once at the end of its constructor.
class RedrawnSettingsPage : public QWidget {
protected:
    // `center` carries the settings change notification.
    explicit RedrawnSettingsPage(const std::shared_ptr<NotificationCenter>& center, QWidget* parent = nullptr);

    // Replaces the content with a new one drawn by draw().
    void redraw();
    // Adds the page's sections to the new content's column.
    virtual void draw(QVBoxLayout* page) = 0;

private:
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    NotificationObserver observer_;
};

} // namespace quorvel

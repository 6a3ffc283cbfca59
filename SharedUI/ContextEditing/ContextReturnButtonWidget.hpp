#pragma once

#include <functional>
#include <string>

#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/ContextEditing/CurrentClick.hpp"

namespace quorvel {

// Draws a ContextReturnButton for an app and runs `action` on every click (released over the
// button), inside a CurrentClick scope, so the action can ask isDoubleClickEvent(). The first
// click on an inactive window reaches it too. Keeps its own hover state. Its help follows the app
// language.
class ContextReturnButtonWidget : public QWidget {
public:
    ContextReturnButtonWidget(std::string bundleID, std::function<void()> action,
        std::function<AppLanguage::Resolved()> language, QWidget* parent = nullptr);

    const std::string& bundleID() const { return bundleID_; }
    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    const std::string bundleID_;
    const std::function<void()> action_;
    bool hovered_ = false;
    int pressCount_ = 0; // clicks of the press under way; 0 while none
};

} // namespace quorvel

#pragma once

#include <string>
#include <string_view>

#include <QWidget>

class QToolButton;

namespace quorvel {

// The rounded box that holds a settings page's list: rows, then the page's add button.
class SettingsGroupBox : public QWidget {
public:
    using QWidget::QWidget;

    // A row's icon-only button (edit, delete) named `title` for accessibility and its tooltip.
    static QToolButton* rowButton(std::string_view symbol, const std::string& title, QWidget* parent);
    // The borderless accent button with a plus that ends the list.
    static QToolButton* addButton(const std::string& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

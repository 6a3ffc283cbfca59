#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QWidget>

#include "Quorvel/Settings/MCPSettingsPage.hpp"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWindow;

namespace quorvel {

class CopyMark;
class MCPUsageExamplesWidget;

// One AI client of the MCP page: its name with the trailing control, then the note and the red
// warnings under it. Spinners and the not-found text stand over a hidden Connect button, so the
// control keeps the button's size whatever the state.
class MCPClientRowWidget : public QWidget {
public:
    MCPClientRowWidget(const MCPSettingsPage::Row& row, const std::string& connectTitle, std::function<void()> onClick,
        QWidget* parent);

    // The shown button; null while the row shows a spinner or the not-found text.
    QPushButton* button() const { return button_; }
    QWidget& trailingControl() const { return *trailing_; }
    std::vector<QLabel*> warnings() const { return warnings_; }
    // The spinner, dot or not-found text standing over the hidden Connect button; else null.
    QWidget* overlaidMark() const { return mark_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* button_ = nullptr;
    QWidget* trailing_;
    QWidget* mark_ = nullptr;
    std::vector<QLabel*> warnings_;
};

// Draws the MCP page: the client rows and the configuration for other clients in one grouped box,
// then the example requests, scrolled. It tells its model when it comes on and leaves the screen
// and when its window becomes the focused one.
class MCPSettingsWidget : public QWidget {
public:
    explicit MCPSettingsWidget(std::unique_ptr<MCPSettingsPage> page, QWidget* parent = nullptr);
    ~MCPSettingsWidget() override;

    MCPSettingsPage& page() { return *page_; }
    MCPClientRowWidget* row(MCPClientTool tool) const;
    QLabel& snippetLabel() const { return *snippet_; }
    QToolButton& copyButton() const { return *copy_; }
    // Whether the copy button shows its check mark.
    bool showsCopied() const;
    MCPUsageExamplesWidget& examples() const { return *examples_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildRows();
    void showCopyIcon();
    void focusChanged(QWindow* focused);

    std::unique_ptr<MCPSettingsPage> page_;
    QVBoxLayout* rows_;
    std::map<MCPClientTool, MCPClientRowWidget*> rowWidgets_;
    std::vector<MCPSettingsPage::Row> shownRows_;
    QLabel* snippet_;
    QToolButton* copy_;
    CopyMark* mark_;
    MCPUsageExamplesWidget* examples_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

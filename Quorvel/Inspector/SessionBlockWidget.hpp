#pragma once

#include <memory>

#include <QWidget>

#include "Quorvel/Inspector/ContextDetailView.hpp"

namespace quorvel {

class BlocklistModel;
class ContextFlagLineWidget;
class InspectorDisclosure;
class SessionFlagButton;
class ShortcutStore;

// One session of the inspector: its row (the disclosure with the time span and the name, and
// the flag button, which shows while the session is flagged, hovered or carries its open flag
// editor) and, while expanded, its flag line, recorded time, activities and apps and sites. The
// row reports the pointer to the view and offers to split the session off on a right click.
class SessionBlockWidget : public QWidget {
public:
    SessionBlockWidget(ContextDetailView::SessionRow row, std::shared_ptr<ContextDetailView> view, BlocklistModel* blocklist,
        const ShortcutStore* shortcuts, QWidget* parent = nullptr);

    const ContextDetailView::SessionRow& row() const { return row_; }
    QWidget& rowArea() const { return *rowArea_; }
    InspectorDisclosure& toggle() const { return *toggle_; }
    SessionFlagButton& flagButton() const { return *flagButton_; }
    // None while collapsed or unflagged.
    ContextFlagLineWidget* flagLine() const { return flagLine_; }
    // The flag button shows or hides as the view's hover and flag editor say.
    void refreshFlagButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildExpandedPart(BlocklistModel* blocklist, const ShortcutStore* shortcuts);

    ContextDetailView::SessionRow row_;
    std::shared_ptr<ContextDetailView> view_;
    QWidget* rowArea_;
    InspectorDisclosure* toggle_;
    SessionFlagButton* flagButton_;
    ContextFlagLineWidget* flagLine_ = nullptr;
};

// The flag of a session row: an 18-point square with the flag symbol, orange when flagged. While
// hidden it keeps its place but neither draws nor takes clicks.
class SessionFlagButton : public QWidget {
public:
    static constexpr int side = 18;
    static constexpr int symbolSize = 10;

    SessionFlagButton(std::string symbol, bool isFlagged, std::function<void()> action, QWidget* parent = nullptr);

    bool isShown() const { return isShown_; }
    void setShown(bool shown);
    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string symbol_;
    bool isFlagged_;
    std::function<void()> action_;
    bool isShown_ = true;
};

} // namespace quorvel

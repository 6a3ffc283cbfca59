#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPlainTextEdit>

#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/ContextNotePanel.hpp"

namespace quorvel {

// A note editing area: plain text only (pasted rich text arrives as its text), transparent,
// without frame or scroll bars. It grows with its text line by line from its minimum height to
// 140 points, past which the text scrolls, and draws its placeholder while empty. It holds the
// panel's focus for its field both ways: taking the keyboard focus sets it, and the panel setting
// or clearing it moves the keyboard focus (a window merely losing activation keeps it). Escape
// runs its action and goes no further; Return and Shift+Return break the line.
class ContextNoteEditorWidget : public QPlainTextEdit {
public:
    struct Options {
        ContextNoteField field = ContextNoteField::draft;
        std::string prompt; // empty: no placeholder
        double minHeight = 0;
        std::string label; // for accessibility
        std::function<void(std::string)> onTextChanged;
        std::function<void()> onEscape;
    };

    ContextNoteEditorWidget(std::shared_ptr<ContextNotePanel> panel, Options options, QWidget* parent = nullptr);
    ~ContextNoteEditorWidget() override;

    std::string text() const;
    // Shows the text unless it is the one shown already (the cursor then stays where it is).
    void setText(const std::string& text);
    // The placeholder and the accessible name, in another language.
    void setTexts(std::string prompt, std::string label);
    // The natural height of the sizing text at the area's width.
    double naturalTextHeight(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followFocus();

    std::shared_ptr<ContextNotePanel> panel_;
    Options options_;
    ModelListeners<ContextNotePanel::Change>::Id listener_ = 0;
};

} // namespace quorvel

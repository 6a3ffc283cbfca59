#pragma once

#include <optional>
#include <string>

#include <QWidget>

class QTextLayout;

namespace quorvel {

// The red warning line of the rules tab: a red triangle and the warning, which its caller has
// worked out, as plain text in the red ink. The caller sets the font and the line limit; without
// a limit the text wraps over as many lines as it needs, with one the last line is elided.
class RuleWarningLabel : public QWidget {
public:
    explicit RuleWarningLabel(std::string text, QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    void setLineLimit(std::optional<int> lines);

    // Where the triangle and the text's first line are drawn, in the label's coordinates.
    QRect iconRect() const;
    int textLeft() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text's lines at that width, the last one elided when the limit cuts the text short.
    QStringList lines(int width) const;

    std::string text_;
    std::optional<int> lineLimit_;
};

} // namespace quorvel

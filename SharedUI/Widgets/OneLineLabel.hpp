#pragma once

#include <string>

#include <QWidget>

#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// A plain text on one line in a text style and a colour, cut at the end with an ellipsis when
// its width is smaller than the text's, inside its contents margins. Its ideal width is the whole
// text's. Its digits may keep one width (times that stand one under another line up).
class OneLineLabel : public QWidget {
public:
    OneLineLabel(std::string text, TextStyle style, ColorToken color, QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Where a text that does not fit is cut: at the end unless set otherwise.
    void setElideMode(Qt::TextElideMode mode);
    void setTabularDigits(bool isTabular);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
    TextStyle style_;
    ColorToken color_;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
    bool hasTabularDigits_ = false;
};

} // namespace quorvel

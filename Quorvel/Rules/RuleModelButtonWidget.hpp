#pragma once

#include <QAbstractButton>

namespace quorvel {

class RuleModelButton;

// Draws the rule's model button: the connection's name in the secondary colour, the model's name,
// and the up-down chevron. It is 196 points wide, wider where both names need it up to
// `widest`, so that a connection's name shows whole; past that the connection gives up its room
// first and the model's name is elided in the middle.
// A click opens the model picker in a popup below the button; the popup's closing, however it
// closes, is handed back to the button's model.
class RuleModelButtonWidget : public QAbstractButton {
public:
    static constexpr int widest = 400;

    explicit RuleModelButtonWidget(RuleModelButton& model, QWidget* parent = nullptr);
    ~RuleModelButtonWidget() override;

    QSize sizeHint() const override;
    // The connection's and the model's texts as drawn (elided to their room), for checks.
    QString shownConnection() const;
    QString shownModel() const;
    QWidget* picker() const { return picker_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Texts {
        QString connection;
        QString model;
        int connectionWidth = 0;
        int modelWidth = 0;
    };
    Texts texts() const;
    // Follows the names: as wide as they need, within its limits.
    void fitWidth();
    void openPicker();

    RuleModelButton& model_;
    std::size_t subscription_ = 0;
    QWidget* picker_ = nullptr;
};

} // namespace quorvel

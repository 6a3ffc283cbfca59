#pragma once

#include <QAbstractButton>

namespace quorvel {

class RuleModelButton;

// Draws the rule's model button, 196 points wide: the connection's name in the secondary colour
// (it gives up its room first), the model's name elided in the middle, and the up-down chevron.
// A click opens the model picker in a popup below the button; the popup's closing, however it
// closes, is handed back to the button's model.
class RuleModelButtonWidget : public QAbstractButton {
public:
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
    void openPicker();

    RuleModelButton& model_;
    std::size_t subscription_ = 0;
    QWidget* picker_ = nullptr;
};

} // namespace quorvel

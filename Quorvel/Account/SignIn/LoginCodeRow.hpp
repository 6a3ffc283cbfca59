#pragma once

#include <QWidget>

#include "Quorvel/Account/SignIn/LoginSheetModel.hpp"

class QLineEdit;

namespace quorvel {

// The code page's row: six digit cells drawn from the model over a focusable line edit that
// takes typing and pasting but draws nothing, neither text nor selection nor caret (the active
// cell shows where the next digit goes). A click gives the field focus while the code is editable.
class LoginCodeRow : public QWidget {
public:
    static constexpr int height = 44;
    static constexpr int cellWidth = 36;
    static constexpr int cellSpacing = 10;
    static constexpr int slotHeight = 28;
    static constexpr int underlineHeight = 2;

    LoginCodeRow(LoginSheetModel& model, QWidget* parent = nullptr);

    QLineEdit& field() const { return *field_; }
    // Takes the model's code and state.
    void refresh();
    // Where cell `index` is drawn.
    QRect cellRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LoginSheetModel& model_;
    QLineEdit* field_;
};

} // namespace quorvel

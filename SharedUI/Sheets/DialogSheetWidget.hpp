#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "SharedUI/Sheets/DialogSheet.hpp"

class QLabel;

namespace quorvel {

class DialogButtonWidget;

// A modal sheet drawn from a DialogSheet: the title and message as plain text, the caller's
// content below them, the buttons where the model places them. Return and Escape go to the
// model; the sheet's height follows its content, also when the content's children change later.
// It is a sheet of its parent's window (SheetWindow): modal to it, centred over it, unframed.
// Nothing in it draws a keyboard focus frame.
class DialogSheetWidget : public QDialog {
public:
    DialogSheetWidget(DialogSheet sheet, std::unique_ptr<QWidget> content, QWidget* parent = nullptr);

    const DialogSheet& sheet() const { return sheet_; }
    const DialogSheet::Layout& currentLayout() const { return layout_; }
    // The caller's content; none when it gave none.
    QWidget* content() const { return content_; }
    const std::vector<DialogButtonWidget*>& buttons() const { return buttons_; }

    // Takes the sheet as it is now (a form's buttons turn on and off, its content grows an
    // error line, a stage of the dialog brings buttons of its own) and lays everything out again.
    void setSheet(DialogSheet sheet);
    // Lays the children out again (after the content changed its size).
    void relayout();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void makeButtons();

    DialogSheet sheet_;
    QLabel* title_;
    QLabel* message_ = nullptr;
    QWidget* content_ = nullptr;
    std::vector<DialogButtonWidget*> buttons_;
    DialogSheet::Layout layout_;
};

} // namespace quorvel

#pragma once

#include <QMessageBox>

class QAbstractButton;
class QEvent;
class QPaintEvent;
class QShowEvent;
class QWidget;

namespace quorvel {

struct DialogButtonLook;

// An alert of either program, as every confirmation of theirs asks: the app's icon, the question
// in bold over what answering means, and the caller's buttons, drawn as the sheets draw theirs
// (the default one filled). It has no frame of the window manager (so no buttons that would
// minimise or maximise it) and a thin edge of its own: a sheet of `window`, modal to it alone and
// centred over it (SheetWindow), or, without a window, centred on its screen and modal to the
// whole program. Its texts are plain text, never read as markup, and wrap
// within a column as wide as a form sheet's text, the bold question as much as what follows it.
// Keep the modality it is made with: QMessageBox::setWindowModality would give it a frame again.
class AlertBox : public QMessageBox {
public:
    explicit AlertBox(QWidget* window = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogButtonLook lookOf(QAbstractButton& button) const;
    // Wraps the texts in their column and fits the alert round them.
    void fitTexts();

    bool isFitting_ = false;
};

} // namespace quorvel

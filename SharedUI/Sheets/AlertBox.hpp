#pragma once

#include <QMessageBox>

class QPaintEvent;
class QWidget;

namespace quorvel {

// An alert of either program, as every confirmation of theirs asks: the app's icon, the question
// in bold over what answering means, and the caller's buttons. It has no frame of the window
// manager (so no buttons that would minimise or maximise it) and a thin edge of its own: a sheet
// of `window`, modal to it alone and centred over it (SheetWindow), or, without a window, centred
// on its screen, modal to the whole program and above all of its windows. Its texts are plain text, never read as markup.
// Keep the modality it is made with: QMessageBox::setWindowModality would give it a frame again.
class AlertBox : public QMessageBox {
public:
    explicit AlertBox(QWidget* window = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

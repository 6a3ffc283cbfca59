#pragma once

#include <functional>
#include <string>

#include <QMessageBox>

#include "ContextCore/Text/AppLanguage.hpp"

class QCheckBox;
class QPushButton;

namespace quorvel {

// The alert the helper asks before it quits everything: the app's icon, "Quit Quorvel?" and what
// quitting ends, a check box that stops the question, "Quit" as the default button and "Keep
// Recording" on Escape. It has no window of its own to belong to, so it comes as the app's sheets
// do, centred on its screen: no frame of the window manager (no buttons that would minimise or
// maximise it), a thin edge of its own. Its texts follow the app language.
class QuitConfirmation final : public QMessageBox {
public:
    QuitConfirmation(std::string appDisplayName, std::function<AppLanguage::Resolved()> language);

    QPushButton& quitButton() const { return *quit_; }
    QPushButton& keepButton() const { return *keep_; }
    QCheckBox& suppressBox() const { return *suppress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* quit_ = nullptr;
    QPushButton* keep_ = nullptr;
    QCheckBox* suppress_ = nullptr;
};

} // namespace quorvel

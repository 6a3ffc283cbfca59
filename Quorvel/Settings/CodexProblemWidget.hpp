#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ModelCore/CodexRunner.hpp"

class QPushButton;

namespace quorvel {

// A codex problem and the command that fixes it: the warning in orange ink, its lines aligned as
// asked and all of them shown at the width it gets, then what the tool itself said of it (when it
// ran and failed: its lines as written, selectable), then the command in a box with a copy button.
// The button calls `onCopy` (which counts the click) and then puts the command on the clipboard
// as plain text.
class CodexProblemWidget : public QWidget {
public:
    CodexProblemWidget(CodexProblem problem, const std::vector<std::string>& toolSaid, Qt::Alignment alignment,
        AppLanguage::Resolved language, std::function<void()> onCopy, QWidget* parent = nullptr);

    QPushButton& copyButton() const { return *copy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* box_;
    QPushButton* copy_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Settings/MCPUsageExamples.hpp"

class QLabel;
class QToolButton;

namespace quorvel {

class CopyMark;

// One example on its rounded card: the symbol in its tint with the copy button, the title, and
// the text (quoted, or as selectable code for the instruction).
class MCPExampleCard : public QWidget {
public:
    MCPExampleCard(const MCPUsageExamples::Example& example, QWidget* parent);

    const MCPUsageExamples::Example& example() const { return example_; }
    // The same example in another language.
    void setExample(const MCPUsageExamples::Example& example);
    QToolButton& copyButton() const { return *copy_; }
    QLabel& textLabel() const { return *text_; }
    void showCopied(bool copied);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MCPUsageExamples::Example example_;
    QToolButton* copy_;
    QLabel* title_;
    QLabel* text_;
};

// The section of example requests under the MCP page: its header and the cards in a grid of three
// columns. A card's copy button puts its text on the clipboard; every card with that text shows a
// check mark for 2 s after the latest copy. Its texts follow the app language.
class MCPUsageExamplesWidget : public QWidget {
public:
    explicit MCPUsageExamplesWidget(std::function<AppLanguage::Resolved()> language, QWidget* parent = nullptr);

    const std::vector<MCPExampleCard*>& cards() const { return cards_; }

private:
    void showCopied();

    std::vector<MCPExampleCard*> cards_;
    CopyMark* mark_;
};

} // namespace quorvel

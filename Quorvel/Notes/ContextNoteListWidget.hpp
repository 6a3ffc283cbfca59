#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/ContextNotePanel.hpp"

class QLabel;
class QVBoxLayout;

namespace quorvel {

class ContextNoteCardWidget;

// The notes of the inspector's context: the title and one card per note, oldest first; nothing at
// all, not even the title, while there are no notes. The cards are made anew whenever the notes
// change, which also takes their stamps again.
class ContextNoteListWidget : public QWidget {
public:
    explicit ContextNoteListWidget(std::shared_ptr<ContextNotePanel> panel, QWidget* parent = nullptr);
    ~ContextNoteListWidget() override;

    QLabel* title() const { return title_; }
    const std::vector<ContextNoteCardWidget*>& cards() const { return cards_; }

private:
    void rebuild();

    std::shared_ptr<ContextNotePanel> panel_;
    QVBoxLayout* layout_ = nullptr;
    QLabel* title_ = nullptr;
    std::vector<ContextNoteCardWidget*> cards_;
    ModelListeners<ContextNotePanel::Change>::Id listener_ = 0;
};

} // namespace quorvel

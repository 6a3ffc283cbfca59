#pragma once

#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/ContextEditing/ContextFlagLine.hpp"

class QLabel;
class QToolButton;

namespace quorvel {

class ShortcutStore;

// Draws a ContextFlagLine on its soft orange rounded band: the flag symbol and the remove button
// stay at the top while the reason (plain text) wraps onto as many lines as it needs; a click on
// the reason edits, the button removes.
class ContextFlagLineWidget : public QWidget {
public:
    // `shortcuts` gives the remove button's help its shortcut; none leaves it out.
    ContextFlagLineWidget(ContextFlagLine line, AppLanguage::Resolved language, const ShortcutStore* shortcuts,
        QWidget* parent = nullptr);

    QLabel& symbol() const { return *symbol_; }
    QLabel& reason() const { return *reason_; }
    QToolButton& removeButton() const { return *remove_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ContextFlagLine line_;
    QLabel* symbol_;
    QLabel* reason_;
    QToolButton* remove_;
};

} // namespace quorvel

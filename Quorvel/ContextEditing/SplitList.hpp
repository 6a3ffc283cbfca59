#pragma once

#include "Quorvel/ContextEditing/ListBox.hpp"

class QScrollArea;

namespace quorvel {

// A list of the edit sheets: its content in a vertical scroll view as high as the content but at
// most `maxHeight`, on a list box. The scroll bar
// shows only while the content is higher than the box.
class SplitList : public ListBox {
public:
    SplitList(double maxHeight, QWidget* content, QWidget* parent = nullptr);

    QScrollArea& scrollArea() const { return *scroll_; }
    // Fits the box to the content's height (after the content changed).
    void refit();
    // Scrolls just far enough to show the child of the content.
    void show(QWidget& child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double maxHeight_;
    QWidget* content_;
    QScrollArea* scroll_;
};

} // namespace quorvel

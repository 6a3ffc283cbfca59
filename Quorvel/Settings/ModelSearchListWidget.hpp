#pragma once

#include <memory>
#include <optional>

#include <QAbstractScrollArea>
#include <QWidget>

#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace quorvel {

class ModelSearchList;

// The scrolled lines of a ModelSearchList, drawn from its layout: group headers (with their
// loading mark or failure and retry), rows with the highlight and the check mark, or the
// no-match text. The pointer highlights and picks rows and presses a header's retry; the search
// field's keys lead the highlight until the pointer moves (KeyLedHover).
class ModelSearchListCanvas : public QAbstractScrollArea {
public:
    explicit ModelSearchListCanvas(ModelSearchList& list, QWidget* parent = nullptr);

    // Scrolls just far enough to show the highlighted row.
    void revealHighlight();
    void refresh();
    // Where a header's retry text is, in the content's coordinates.
    QRectF retryBox(std::size_t line) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double contentY(const QPoint& point) const;

    ModelSearchList& list_;
};

// Draws a ModelSearchList in its style: the search row (Down, Up and Return go to the model), the
// divider in the popover, and the list, or inline the loading or failure view in its place.
class ModelSearchListWidget : public QWidget {
public:
    ModelSearchListWidget(ModelSearchList& list, QWidget* parent = nullptr);
    ~ModelSearchListWidget() override;

    QLineEdit& searchField() const { return *search_; }
    ModelSearchListCanvas& canvas() const { return *canvas_; }
    DialogButtonWidget& retryButton() const { return *retry_; }
    // The page shown below the search row: 0 the list, 1 loading, 2 the failure.
    int shownContent() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ModelSearchList& list_;
    QLineEdit* search_;
    ModelSearchListCanvas* canvas_;
    QStackedLayout* content_;
    QLabel* failure_;
    DialogButtonWidget* retry_;
    std::optional<std::size_t> shownHighlight_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditFeedback.hpp"

class QLabel;

namespace quorvel {

// The one-line notice of a window while an edit of a context has just failed: a warning symbol
// and the failure's text on a soft orange band. Hidden while the feedback holds no failure.
class ContextEditNoticeWidget : public QWidget {
public:
    static constexpr int symbolSide = 14;

    ContextEditNoticeWidget(std::shared_ptr<ContextEditFeedback> feedback,
        std::function<AppLanguage::Resolved()> language, QWidget* parent = nullptr);
    ~ContextEditNoticeWidget() override;

    const QLabel& message() const { return *message_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::shared_ptr<ContextEditFeedback> feedback_;
    std::function<AppLanguage::Resolved()> language_;
    QLabel* symbol_;
    QLabel* message_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

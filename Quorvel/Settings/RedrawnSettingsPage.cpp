#include "Quorvel/Settings/RedrawnSettingsPage.hpp"

#include <QPointer>
#include <QVBoxLayout>

#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

RedrawnSettingsPage::RedrawnSettingsPage(const std::shared_ptr<NotificationCenter>& center, QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    observer_ = center->addObserver(UserDefaults::didChangeNotification, MainExecutor::get(),
        [page = QPointer<RedrawnSettingsPage>(this)](const Notification&) {
            if (page)
                page->redraw();
        });
}

void RedrawnSettingsPage::redraw()
{
    if (content_) {
        // The previous controls go once control returns to the event loop: one of them may be
        // the sender of the change that led here.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    layout_->addWidget(content_);
    auto* page = new QVBoxLayout(content_);
    page->setContentsMargins(24, 20, 24, 20);
    page->setSpacing(18);
    draw(page);
    page->addStretch(1);
}

} // namespace quorvel

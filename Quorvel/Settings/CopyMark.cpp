#include "Quorvel/Settings/CopyMark.hpp"

#include <QApplication>
#include <QClipboard>

namespace quorvel {

CopyMark::CopyMark(std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , changed_(std::move(changed))
{
    reset_.setSingleShot(true);
    reset_.setInterval(shownMilliseconds);
    QObject::connect(&reset_, &QTimer::timeout, this, [this] {
        copied_.reset();
        changed_();
    });
}

void CopyMark::copy(const QString& text)
{
    auto* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    copied_ = text;
    reset_.start(); // restarts a running reset
    changed_();
}

} // namespace quorvel

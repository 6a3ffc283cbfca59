#include "Quorvel/Onboarding/OnboardingRowWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingIconTileWidget.hpp"
#include "Quorvel/Onboarding/OnboardingLabel.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

QString capsuleStyle()
{
    const QColor fill = QtTheme::color(ColorToken::neutralFill);
    return QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); border-radius: 7px; padding: 1px 6px; }")
        .arg(fill.red())
        .arg(fill.green())
        .arg(fill.blue())
        .arg(fill.alpha());
}

} // namespace

OnboardingRowWidget::OnboardingRowWidget(const Texts& texts, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , trailing_(trailing)
{
    auto* row = new QHBoxLayout(this); // owned by this widget
    row->setContentsMargins(14, 11, 14, 11);
    row->setSpacing(12);
    auto* content = new QHBoxLayout; // owned by the row
    content->setSpacing(10);
    content->addWidget(new OnboardingIconTileWidget(texts.symbol, this), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout; // owned by the row
    column->setSpacing(2);
    auto* titleLine = new QHBoxLayout; // owned by the column
    titleLine->setSpacing(6);
    titleLine->addWidget(OnboardingLabel::make(texts.title, OnboardingLabel::font(13, QFont::DemiBold), ColorToken::label, false, this));
    if (texts.badge) {
        badge_ = OnboardingLabel::make(*texts.badge, OnboardingLabel::caption(), ColorToken::secondaryLabel, false, this);
        QtTheme::follow(*badge_, [badge = badge_] { badge->setStyleSheet(capsuleStyle()); });
        titleLine->addWidget(badge_);
    }
    titleLine->addStretch(1);
    column->addLayout(titleLine);
    detail_ = OnboardingLabel::make(texts.detail, OnboardingLabel::callout(), ColorToken::secondaryLabel, true, this);
    column->addWidget(detail_);
    note_ = OnboardingLabel::make({}, OnboardingLabel::subheadline(), ColorToken::tertiaryLabel, true, this);
    note_->setContentsMargins(0, 2, 0, 0);
    setNote(texts.note, texts.noteStandsOut);
    column->addWidget(note_);
    content->addLayout(column, 1);
    row->addLayout(content, 1);
    if (trailing_)
        row->addWidget(trailing_, 0, Qt::AlignVCenter);
}

void OnboardingRowWidget::setNote(const std::optional<std::string>& note, bool standsOut)
{
    if (note)
        note_->setText(QString::fromStdString(*note));
    OnboardingLabel::setInk(*note_, standsOut ? ColorToken::label : ColorToken::tertiaryLabel);
    note_->setVisible(note.has_value());
}

void OnboardingRowWidget::setTrailing(QWidget* trailing)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (trailing_) {
        row->removeWidget(trailing_);
        trailing_->hide();
        trailing_->deleteLater(); // it may be the sender of the signal that replaces it
    }
    trailing_ = trailing;
    if (trailing_)
        row->addWidget(trailing_, 0, Qt::AlignVCenter);
}

} // namespace quorvel

#include "Quorvel/Permissions/PermissionGateView.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Permissions/PermissionGate.hpp"
#include "Quorvel/Permissions/PermissionLabels.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {
namespace {

constexpr int cardWidth = 560;
constexpr int iconSide = 22;

// A row that centres the widget between stretches: unlike an alignment, it leaves the widget's
// height to follow its width, so wrapped texts get their lines.
QHBoxLayout* centred(QWidget* widget)
{
    auto* row = new QHBoxLayout; // owned by the layout it is added to
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

// The rounded card behind the rows.
class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, QtTheme::color(ColorToken::neutralFill));
    }
};

} // namespace

PermissionGateView::PermissionGateView(
    PermissionGate& gate, std::function<AppLanguage::Resolved()> language, QWidget* parent)
    : QWidget(parent)
    , gate_(gate)
    , language_(std::move(language))
{
    setMinimumSize(660, 500);
    setFocusPolicy(Qt::StrongFocus); // for Return; no focus ring is drawn
    auto* outer = new QVBoxLayout(this); // owned by this widget
    outer->addStretch(1);
    auto* title = permissionLabel("", TextStyle::title2, ColorToken::label, this);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setAlignment(Qt::AlignHCenter);
    title->setFixedWidth(cardWidth);
    outer->addLayout(centred(title));
    outer->addSpacing(20);
    card_ = new Card(this);
    card_->setFixedWidth(cardWidth);
    rows_ = new QVBoxLayout(card_); // owned by the card
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    outer->addLayout(centred(card_));
    outer->addSpacing(20);
    turnOff_ = new DialogButtonWidget(DialogButton {}, this);
    turnOff_->setObjectName(QStringLiteral("turnRecordingOff"));
    connect(turnOff_, &QAbstractButton::clicked, this, [this] { gate_.turnRecordingOff(); });
    outer->addWidget(turnOff_, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    QtLanguage::follow(*this, [this, title] {
        title->setText(QString::fromStdString(localizedString("permissionGateTitle", language_())));
        showRows();
    });
    subscription_ = gate_.onChange().add([this] { showRows(); });
}

PermissionGateView::~PermissionGateView()
{
    gate_.onChange().remove(subscription_);
}

void PermissionGateView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus();
    gate_.reportShown();
}

void PermissionGateView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultButton_) {
        event->accept();
        defaultButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PermissionGateView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QtTheme::color(ColorToken::background));
}

QAbstractButton* PermissionGateView::guideButton(int row) const
{
    // Rows that were replaced wait hidden for their deletion.
    for (auto* button : card_->findChildren<QAbstractButton*>(QStringLiteral("guide%1").arg(row)))
        if (button->isVisibleTo(card_))
            return button;
    return nullptr;
}

void PermissionGateView::showTurnOff()
{
    const bool isDefault = gate_.leadsWithRecordingOff();
    turnOff_->setButton({ localizedString("permissionGateTurnRecordingOff", language_()),
        isDefault ? DialogButton::Role::primary : DialogButton::Role::cancel, false, false, {} });
    if (isDefault)
        defaultButton_ = turnOff_;
}

void PermissionGateView::showRows()
{
    defaultButton_ = nullptr;
    showTurnOff();
    while (auto* item = rows_->takeAt(0)) {
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // its button may have led here
        }
        delete item;
    }
    const auto language = language_();
    const auto& missing = gate_.missing();
    int index = 0;
    for (const auto permission : gate_.permissions()) {
        if (index > 0) {
            auto* divider = new QFrame(card_);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            QtTheme::follow(*divider, [divider] {
                divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                                           .arg(QtTheme::color(ColorToken::separator).name(QColor::HexArgb)));
            });
            rows_->addWidget(divider);
        }
        auto* row = new QWidget(card_);
        auto* line = new QHBoxLayout(row); // owned by the row
        line->setContentsMargins(14, 14, 14, 14);
        line->setSpacing(12);
        auto* icon = permissionSymbol(permission == SystemPermission::screenRecording ? "rectangle.dashed.badge.record" : "accessibility",
            iconSide, ColorToken::accent, row);
        auto* iconFrame = new QWidget(row);
        iconFrame->setFixedWidth(32);
        auto* iconLine = new QHBoxLayout(iconFrame); // owned by the frame
        iconLine->setContentsMargins(0, 0, 0, 0);
        iconLine->addWidget(icon, 0, Qt::AlignCenter);
        line->addWidget(iconFrame);
        auto* texts = new QVBoxLayout; // owned by the line
        texts->setSpacing(2);
        auto* title = permissionLabel(SystemPermissions::title(permission, language), TextStyle::bodySemibold, ColorToken::label, row);
        texts->addWidget(title);
        texts->addWidget(permissionLabel(SystemPermissions::reason(permission, language), TextStyle::subheadline, ColorToken::secondaryLabel, row));
        if (const auto note = SystemPermissions::note(permission, language, AppChannel::bundleName()))
            texts->addWidget(permissionLabel(*note, TextStyle::subheadline, ColorToken::secondaryLabel, row));
        line->addLayout(texts, 1);
        line->addSpacing(12);
        const auto found = std::find(missing.begin(), missing.end(), permission);
        if (found == missing.end()) {
            auto* granted = new QWidget(row);
            auto* mark = new QHBoxLayout(granted); // owned by the badge
            mark->setContentsMargins(0, 0, 0, 0);
            mark->setSpacing(4);
            mark->addWidget(permissionSymbol("checkmark.circle.fill", 14, ColorToken::productive, granted));
            mark->addWidget(permissionLabel(localizedString("permissionGranted", language), TextStyle::body, ColorToken::secondaryLabel, granted));
            line->addWidget(granted, 0, Qt::AlignVCenter);
        } else {
            const bool isDefault = found == missing.begin() && !gate_.leadsWithRecordingOff();
            auto* button = new DialogButtonWidget(DialogButton { localizedString("openSystemSettings", language),
                                                      isDefault ? DialogButton::Role::primary : DialogButton::Role::cancel,
                                                      false, false, {} },
                row);
            button->setObjectName(QStringLiteral("guide%1").arg(index));
            if (isDefault)
                defaultButton_ = button; // Return presses it
            connect(button, &QAbstractButton::clicked, this, [this, permission] { gate_.openSettings(permission); });
            line->addWidget(button, 0, Qt::AlignVCenter);
        }
        rows_->addWidget(row);
        ++index;
    }
}

} // namespace quorvel

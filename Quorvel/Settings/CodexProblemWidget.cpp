#include "Quorvel/Settings/CodexProblemWidget.hpp"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "AppSupport/Models/CodexCheck.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

CodexProblemWidget::CodexProblemWidget(CodexProblem problem, const std::vector<std::string>& toolSaid,
    Qt::Alignment alignment, AppLanguage::Resolved language, std::function<void()> onCopy, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* warning = new QWidget(this);
    auto* warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(6);
    auto* symbol = new QLabel(warning);
    SymbolIcons::show(*symbol, "exclamationmark.triangle.fill", 14, ColorToken::overBudget);
    warningRow->addWidget(symbol, 0, Qt::AlignTop);
    auto* message = new QLabel(QString::fromStdString(quorvel::message(problem).resolved(language)), warning);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    // As tall as its lines at the width it gets, which is the whole row's: never cut.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    message->setSizePolicy(policy);
    QtTheme::setColor(*message, QPalette::WindowText, ColorToken::overBudgetInk);
    warningRow->addWidget(message, 1);
    column->addWidget(warning);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(QtFonts::font(TextStyle::subheadline).pixelSize());
    if (!toolSaid.empty()) {
        QStringList lines;
        for (const auto& line : toolSaid)
            lines << QString::fromStdString(line);
        auto* said = new QLabel(lines.join(QLatin1Char('\n')), this);
        said->setTextFormat(Qt::PlainText);
        said->setTextInteractionFlags(Qt::TextSelectableByMouse);
        said->setWordWrap(true);
        said->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        said->setSizePolicy(policy);
        said->setFont(mono);
        QtTheme::setColor(*said, QPalette::WindowText, ColorToken::secondaryLabel);
        column->addWidget(said);
    }

    const QString command = QString::fromStdString(std::string(CodexCheck::fixCommand(problem)));
    box_ = new QWidget(this);
    auto* boxRow = new QHBoxLayout(box_);
    boxRow->setContentsMargins(10, 6, 10, 6);
    boxRow->setSpacing(8);
    auto* text = new QLabel(command, box_);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(mono);
    boxRow->addWidget(text);
    boxRow->addStretch();
    copy_ = new QPushButton(box_);
    copy_->setFlat(true);
    const auto icon = [](const char* symbol) { return SymbolIcons::icon(symbol, ColorToken::secondaryLabel); };
    copy_->setIcon(icon("doc.on.doc"));
    copy_->setIconSize(QSize(14, 14));
    copy_->setAccessibleName(QString::fromStdString(localizedString("codexCopyCommand", language)));
    copy_->setToolTip(copy_->accessibleName());
    // The check mark stands for 2 s after the latest click.
    auto* copied = new QTimer(this);
    copied->setSingleShot(true);
    copied->setInterval(2000);
    QObject::connect(copied, &QTimer::timeout, this, [this, icon] { copy_->setIcon(icon("doc.on.doc")); });
    QObject::connect(copy_, &QPushButton::clicked, this, [this, onCopy = std::move(onCopy), command, copied, icon] {
        if (onCopy)
            onCopy();
        auto* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(command);
        copy_->setIcon(icon("checkmark"));
        copied->start();
    });
    boxRow->addWidget(copy_);
    column->addWidget(box_);
}

void CodexProblemWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(ColorToken::neutralFill, 0.6));
    painter.drawRoundedRect(QRectF(box_->geometry()), 6, 6);
}

} // namespace quorvel

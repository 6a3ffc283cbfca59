#include "Quorvel/Timetable/CalendarAccessDialog.hpp"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

namespace quorvel {

namespace {

QString dialogText(std::string_view key, AppLanguage::Resolved language)
{
    return QString::fromStdString(localizedString(key, language));
}

std::optional<std::string> chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(path).toStdString();
}

} // namespace

CalendarAccessDialog::Pickers CalendarAccessDialog::Pickers::system()
{
    return {
        [](QWidget* parent, AppLanguage::Resolved language) {
            return chosen(QFileDialog::getOpenFileName(parent, dialogText("calendarAccessAddFile", language),
                QDir::homePath(), dialogText("calendarAccessFileFilter", language)));
        },
        [](QWidget* parent, AppLanguage::Resolved language) {
            return chosen(QFileDialog::getExistingDirectory(parent, dialogText("calendarAccessAddFolder", language),
                QDir::homePath()));
        },
    };
}

CalendarAccessDialog::CalendarAccessDialog(AppLanguage::Resolved language, Pickers pickers, QWidget* parent)
    : language_(language)
    , pickers_(std::move(pickers))
{
    DialogSheet sheet(localizedString("calendarAccessTitle", language),
        localizedString("calendarAccessMessage", language), DialogSheet::Width::wide,
        {
            { localizedString("calendarAccessDecline", language), DialogButton::Role::cancel, false, false,
                [this] { decline(); } },
            { localizedString("calendarAccessAllow", language), DialogButton::Role::primary, false, false,
                [this] { allow(); } },
        });
    sheet_ = std::make_unique<DialogSheetWidget>(std::move(sheet), makeContent(), parent);
}

CalendarAccessDialog::~CalendarAccessDialog() = default;

std::unique_ptr<QWidget> CalendarAccessDialog::makeContent()
{
    auto content = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(content.get()); // children below are owned by `content`
    column->setContentsMargins(0, 0, 0, 0);

    list_ = new QListWidget(content.get());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFixedHeight(96);
    column->addWidget(list_);

    // The list's buttons drawn as the sheet's own, Remove only while a calendar is chosen.
    const auto listButton = [&](std::string_view key) {
        return new DialogButtonWidget({ localizedString(key, language_), DialogButton::Role::cancel, false, false, {} },
            content.get()); // owned by the content
    };
    auto* buttons = new QHBoxLayout;
    auto* addFile = listButton("calendarAccessAddFile");
    auto* addFolder = listButton("calendarAccessAddFolder");
    remove_ = listButton("calendarAccessRemove");
    QObject::connect(addFile, &QAbstractButton::clicked, [this] { this->addFile(); });
    QObject::connect(addFolder, &QAbstractButton::clicked, [this] { this->addFolder(); });
    QObject::connect(remove_, &QAbstractButton::clicked, [this] { removeSelected(); });
    QObject::connect(list_, &QListWidget::currentRowChanged, [this](int row) {
        form_.select(row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)));
        showRemove();
    });
    buttons->addWidget(addFile);
    buttons->addWidget(addFolder);
    buttons->addStretch();
    buttons->addWidget(remove_);
    column->addLayout(buttons);
    showRemove();

    hint_ = new QLabel(dialogText("calendarAccessNeedsCalendar", language_), content.get());
    hint_->setTextFormat(Qt::PlainText);
    hint_->setFont(QtFonts::font(TextStyle::caption));
    hint_->setVisible(false);
    column->addWidget(hint_);

    auto* addressLabel = new QLabel(dialogText("calendarAccessAddresses", language_), content.get());
    addressLabel->setTextFormat(Qt::PlainText);
    addressLabel->setWordWrap(true);
    column->addWidget(addressLabel);
    addresses_ = new QLineEdit(content.get());
    addresses_->setPlaceholderText(dialogText("calendarAccessAddressesPlaceholder", language_));
    QObject::connect(addresses_, &QLineEdit::textChanged,
        [this](const QString& value) { form_.setAddressText(value.toStdString()); });
    addressLabel->setBuddy(addresses_);
    column->addWidget(addresses_);
    return content;
}

std::optional<CalendarConsent> CalendarAccessDialog::exec()
{
    sheet_->exec();
    return answer_;
}

void CalendarAccessDialog::addFile()
{
    add(pickers_.file(sheet_.get(), language_));
}

void CalendarAccessDialog::addFolder()
{
    add(pickers_.folder(sheet_.get(), language_));
}

void CalendarAccessDialog::add(const std::optional<std::string>& path)
{
    if (!path || !form_.addPath(*path))
        return;
    list_->addItem(QString::fromStdString(*path)); // item texts are never rich text
    hint_->setVisible(false);
}

void CalendarAccessDialog::removeSelected()
{
    const auto row = form_.selected();
    if (!row)
        return;
    form_.removeSelected();
    delete list_->takeItem(static_cast<int>(*row)); // the list chooses the next row, if any
    showRemove();
}

void CalendarAccessDialog::showRemove()
{
    remove_->setButton({ localizedString("calendarAccessRemove", language_), DialogButton::Role::cancel,
        !form_.canRemove(), false, {} });
}

bool CalendarAccessDialog::isNeedingCalendar() const
{
    return !hint_->isHidden();
}

void CalendarAccessDialog::allow()
{
    answer_ = form_.allow();
    if (!answer_) {
        hint_->setVisible(true);
        sheet_->relayout();
        return;
    }
    sheet_->accept();
}

void CalendarAccessDialog::decline()
{
    answer_ = CalendarAccessForm::decline();
    sheet_->accept();
}

} // namespace quorvel

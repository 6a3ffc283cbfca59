#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/Settings/ApplicationPickerDialog.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class CalendarEvents;
class DialogButtonWidget;
class PrivacySettingsPage;

// Draws the privacy page in a scroll area: the permission rows, then the blocked apps and the
// blocked domains with their counts. The permission rows are read again when the page shows,
// when the app becomes active and when the helper reports a change of its state; the lists
// follow the blocklist model, and the whole page the app language. After an addition the page
// scrolls to the last new app's row, or keeps the domain field in view.
class PrivacySettingsWidget final : public QWidget {
public:
    struct Environment {
        std::shared_ptr<NotificationCenter> center; // "HelperStateDidChange"
        std::shared_ptr<CalendarEvents> calendar; // the row follows its status
        std::function<std::vector<ApplicationChoice>()> applications; // listed each time the picker opens
    };

    PrivacySettingsWidget(
        std::unique_ptr<PrivacySettingsPage> model, Environment environment, QWidget* parent = nullptr);
    ~PrivacySettingsWidget() override;

    PrivacySettingsPage& model() { return *model_; }
    // Opens the picker of installed applications; its chosen apps are added when it is accepted.
    void openApplicationPicker();

    ApplicationPickerDialog* applicationPicker() const { return picker_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QLineEdit* domainField() const { return domainField_; }
    QWidget* domainFieldRow() const { return domainFieldRow_; }
    // The row of a listed app; none for an app that is not listed.
    QWidget* appRow(const std::string& appID) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The whole page, in the current language.
    void redraw();
    void drawPermissions();
    // The list rows and their counts; scrolls to what is new unless `scrolls` is false.
    void drawLists(bool scrolls);
    // The add button, on while the field holds a domain to add.
    void showAddDomain();
    void addDomainFromField();

    std::unique_ptr<PrivacySettingsPage> model_;
    Environment environment_;
    QScrollArea* scroll_;
    QVBoxLayout* permissionRows_ = nullptr;
    QVBoxLayout* appRows_ = nullptr;
    QVBoxLayout* domainRows_ = nullptr;
    QLabel* appCount_ = nullptr;
    QLabel* domainCount_ = nullptr;
    QLineEdit* domainField_ = nullptr;
    DialogButtonWidget* addDomainButton_ = nullptr;
    QWidget* domainFieldRow_ = nullptr;
    std::map<std::string, QWidget*> appRowsByID_;
    QPointer<ApplicationPickerDialog> picker_;
    std::vector<std::string> lastApps_;
    std::vector<std::string> lastDomains_;
    bool isShowing_ = false; // the lists read on showing scroll nowhere
    ChangeCallbacks::Id blocklistSubscription_ = 0;
    std::size_t calendarSubscription_ = 0;
    NotificationObserver helperObserver_;
};

} // namespace quorvel

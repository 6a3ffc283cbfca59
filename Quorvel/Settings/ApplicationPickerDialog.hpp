#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Settings/ApplicationChoices.hpp"

class QListWidget;
class QPushButton;

namespace quorvel {

// A window-modal list of the installed applications, each with its icon and name, of which the
// user picks one or more. Accepting it gives the chosen app ids in the list's order.
class ApplicationPickerDialog : public QDialog {
public:
    ApplicationPickerDialog(std::vector<ApplicationChoice> choices, AppLanguage::Resolved language, QWidget* parent);

    QListWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    // The app ids of the selected rows, top first.
    std::vector<std::string> chosenAppIDs() const;

private:
    std::vector<ApplicationChoice> choices_;
    QListWidget* list_;
    QPushButton* add_;
};

} // namespace quorvel

#pragma once

#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Settings/ApplicationChoices.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QListWidget;

namespace quorvel {

// A sheet of the settings window with the installed applications, each with its icon and name, of
// which the user picks one or more; its add button turns on once one is picked. Accepting it
// gives the chosen app ids in the list's order.
class ApplicationPickerDialog : public DialogSheetWidget {
public:
    ApplicationPickerDialog(std::vector<ApplicationChoice> choices, AppLanguage::Resolved language, QWidget* parent);

    QListWidget* list() const { return list_; }
    DialogButtonWidget* addButton() const { return buttons().back(); }
    // The app ids of the selected rows, top first.
    std::vector<std::string> chosenAppIDs() const;

private:
    DialogSheet sheet(bool canAdd);

    std::vector<ApplicationChoice> choices_;
    AppLanguage::Resolved language_;
    QListWidget* list_;
};

} // namespace quorvel

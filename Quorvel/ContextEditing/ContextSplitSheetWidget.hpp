#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Quorvel/ContextEditing/ContextSplitSheet.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quorvel {

class SplitList;

// Draws a ContextSplitSheet: the sessions by day with a check box each, whose label is the
// session's time range and name (at most 230 high, then scrolling), the notice that one session has to stay, the destinations (a new context with its
// name field, then the merged contexts; at most 206 high, the chosen one kept in view) and the
// error line. The name field has the focus when shown; its Up and Down keys move the choice.
class ContextSplitSheetWidget : public DialogSheetWidget {
public:
    static constexpr double sessionsHeight = 230;
    static constexpr double destinationsHeight = 206;

    // `calendar` and `now` head the day groups and date the merged contexts.
    ContextSplitSheetWidget(std::shared_ptr<ContextSplitSheet> sheet, AppCalendar calendar, Date now, QWidget* parent = nullptr);
    ~ContextSplitSheetWidget() override;

    ContextSplitSheet& model() const { return *sheet_; }
    QLineEdit& nameField() const { return *name_; }
    QLabel& keepOneNotice() const { return *keepOne_; }
    QLabel& errorLine() const { return *error_; }
    SplitList& sessionList() const { return *sessions_; }
    SplitList& destinationList() const { return *destinations_; }
    // The check box of each listed session, in list order.
    const std::vector<QCheckBox*>& checkBoxes() const { return checkBoxes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class ChoiceRow;
    class SessionRow;

    QWidget* sessionColumn();
    QWidget* destinationColumn();
    void refresh();

    std::shared_ptr<ContextSplitSheet> sheet_;
    AppCalendar calendar_;
    Date now_;
    QLineEdit* name_ = nullptr;
    QLabel* keepOne_ = nullptr;
    QLabel* error_ = nullptr;
    SplitList* sessions_ = nullptr;
    SplitList* destinations_ = nullptr;
    std::vector<QCheckBox*> checkBoxes_;
    std::vector<std::int64_t> checkBoxIDs_;
    std::vector<ChoiceRow*> choiceRows_;
    ChangeCallbacks::Id listener_ = 0;
};

} // namespace quorvel

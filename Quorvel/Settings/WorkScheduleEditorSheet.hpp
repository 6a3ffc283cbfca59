#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QLocale>

#include "CapturePolicy/WorkSchedule.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Quorvel/Settings/WorkScheduleEditor.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QCheckBox;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

namespace quorvel {

class WorkScheduleTimeFieldWidget;

// The work-schedule sheet: a row per weekday (a checkbox with the day's name and, on a workday,
// its hours and an add-break button), a row per break of a workday (its times and a delete
// button), in a list that grows to 480 points and scrolls beyond. Done stores the schedule,
// Cancel drops it; the sheet closes either way.
class WorkScheduleEditorSheet : public DialogSheetWidget {
public:
    static constexpr int maximumListHeight = 480;

    struct Environment {
        std::function<void(const WorkSchedule&)> store;
        AppLanguage::Resolved language = AppLanguage::Resolved::english;
        QLocale timeLocale; // the app language's regional locale
        int firstWeekday = AppCalendar::firstWeekday;
    };

    WorkScheduleEditorSheet(const WorkSchedule& stored, Environment environment, QWidget* parent = nullptr);
    ~WorkScheduleEditorSheet() override;

    WorkScheduleEditor& model() { return *model_; }

    // The controls of the rows as shown now, in list order.
    struct DayControls {
        int weekday = 1;
        QCheckBox* workday = nullptr;
        WorkScheduleTimeFieldWidget* start = nullptr; // none on a day off
        WorkScheduleTimeFieldWidget* end = nullptr;
        QToolButton* addBreak = nullptr;
    };
    struct BreakControls {
        int weekday = 1;
        std::size_t index = 0;
        WorkScheduleTimeFieldWidget* start = nullptr;
        WorkScheduleTimeFieldWidget* end = nullptr;
        QToolButton* remove = nullptr;
    };
    const std::vector<DayControls>& days() const { return days_; }
    const std::vector<BreakControls>& breaks() const { return breaks_; }

private:
    struct Shape {
        std::vector<WorkScheduleEditor::Row> rows;
        std::vector<bool> workdays;
        bool operator==(const Shape&) const = default;
    };

    class List;

    static DialogSheet makeSheet(WorkScheduleEditorSheet* sheet, AppLanguage::Resolved language);

    Shape shape() const;
    void modelChanged();
    void rebuild();
    void refresh();
    std::pair<WorkScheduleTimeFieldWidget*, WorkScheduleTimeFieldWidget*> addTimeRange(QHBoxLayout* row);

    std::unique_ptr<WorkScheduleEditor> model_;
    List* list_;
    Environment environment_;
    QWidget* rows_ = nullptr;
    Shape shownShape_;
    std::vector<DayControls> days_;
    std::vector<BreakControls> breaks_;
};

} // namespace quorvel

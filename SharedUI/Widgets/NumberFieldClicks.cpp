#include "SharedUI/Widgets/NumberFieldClicks.hpp"

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace quorvel {

namespace {

// Watches the field's text line, where its clicks land, and selects the part once the release
// has left the caret where the press put it.
class PartSelector final : public QObject {
public:
    PartSelector(QAbstractSpinBox& field, QLineEdit& line)
        : QObject(&field)
        , field_(field)
        , line_(line)
    {
        line.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &line_ && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !line_.hasSelectedText())
            select();
        return false;
    }

private:
    void select() const
    {
        if (auto* time = qobject_cast<QDateTimeEdit*>(&field_)) {
            // The part the caret is in: the field follows the caret as it moves.
            time->setSelectedSection(time->currentSection());
            return;
        }
        field_.selectAll();
    }

    QAbstractSpinBox& field_;
    QLineEdit& line_;
};

} // namespace

void NumberFieldClicks::selectPartOnClick(QAbstractSpinBox& field)
{
    // The field's line edit is its own, made with it and kept for its life.
    if (auto* line = field.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        new PartSelector(field, *line); // owned by the field
}

} // namespace quorvel

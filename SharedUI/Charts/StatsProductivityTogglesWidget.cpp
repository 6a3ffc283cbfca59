#include "SharedUI/Charts/StatsProductivityTogglesWidget.hpp"

#include <cmath>

#include <QEvent>

#include "SharedUI/Charts/StatsProductivityToggleButton.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

namespace quorvel {

StatsProductivityTogglesWidget::StatsProductivityTogglesWidget(
    StatsProductivityChoice choice, AppLanguage::Resolved language, QWidget* parent)
    : QWidget(parent)
    , choice_(std::move(choice))
    , toggles_ { choice_.selection(), language }
{
    for (auto& button : buttons_) {
        button = new StatsProductivityToggleButton(this);
        QObject::connect(button, &QAbstractButton::clicked, this, [this, button] { tapped(button->toggle().productivity); });
        // Assistive technology toggles a checkable button directly: take that as a click too.
        QObject::connect(button, &QAbstractButton::toggled, this, [this, button](bool checked) {
            if (checked != button->toggle().isOn)
                tapped(button->toggle().productivity);
        });
    }
    layOut();
}

StatsProductivityToggleButton* StatsProductivityTogglesWidget::button(ContextProductivity productivity) const
{
    for (auto* button : buttons_) {
        if (button->toggle().productivity == productivity)
            return button;
    }
    return nullptr;
}

QSize StatsProductivityTogglesWidget::sizeHint() const
{
    const Size size = toggles_.layout(QtFonts::measure()).size;
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

void StatsProductivityTogglesWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        layOut();
}

void StatsProductivityTogglesWidget::setLanguage(AppLanguage::Resolved language)
{
    if (language == toggles_.language)
        return;
    toggles_.language = language;
    layOut();
}

void StatsProductivityTogglesWidget::setSelection(OpenCloseCounts::Selection selection)
{
    if (selection == toggles_.selection)
        return;
    toggles_.selection = selection;
    layOut();
}

void StatsProductivityTogglesWidget::tapped(ContextProductivity productivity)
{
    const auto selection = toggles_.tapped(productivity);
    if (selection == toggles_.selection) {
        layOut(); // the only active toggle stays on
        return;
    }
    toggles_.selection = selection;
    choice_.set(selection);
    layOut();
    if (changed_)
        changed_(selection);
}

void StatsProductivityTogglesWidget::layOut()
{
    auto toggles = toggles_.layout(QtFonts::measure()).toggles;
    for (std::size_t index = 0; index < buttons_.size() && index < toggles.size(); ++index)
        buttons_[index]->setToggle(std::move(toggles[index]));
    updateGeometry();
}

} // namespace quorvel

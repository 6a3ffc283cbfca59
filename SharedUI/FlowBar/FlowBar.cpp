#include "SharedUI/FlowBar/FlowBar.hpp"

#include "ContextStorage/AppLanguageObservation.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Clock.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"

namespace quorvel {

namespace {

template <class Model>
std::function<void()> subscribe(Model* model, FlowBar& bar)
{
    if (!model)
        return [] {};
    const auto id = model->onChange().add([&bar] { bar.update(); });
    return [model, id] { model->onChange().remove(id); };
}

} // namespace

FlowBar::FlowBar(Sources sources)
    : sources_(std::move(sources))
{
    unsubscribe_.push_back(subscribe(sources_.flow, *this));
    unsubscribe_.push_back(subscribe(sources_.totals, *this));
    unsubscribe_.push_back(subscribe(sources_.display, *this));
    update();
}

FlowBar::~FlowBar()
{
    setVisible(false);
    for (const auto& unsubscribe : unsubscribe_)
        unsubscribe();
}

FlowBarContent::Layout FlowBar::layout(const TextMeasure& measure) const
{
    return content_.layout(measure, sources_.language());
}

void FlowBar::setOpenProductiveCount(int count)
{
    if (count == openProductiveCount_)
        return;
    openProductiveCount_ = count;
    update();
}

void FlowBar::update()
{
    FlowBarContent content;
    const FlowState flow = sources_.flow ? sources_.flow->flow() : FlowState {};
    content.isOn = flow.isOn();
    const AppLanguage::Resolved language = sources_.language();
    content.statusTitle
        = flow.statusText(sources_.clock->now(), sources_.calendar(), language, regionalLocaleIdentifier(language));
    content.count = openProductiveCount_;
    content.budget = ContextSettings::productiveBudget(*sources_.standard);
    content.totals = sources_.totals ? sources_.totals->totals() : std::nullopt;
    content.display = sources_.display ? sources_.display->values() : FlowBarDisplayValues {};
    content_ = std::move(content);
    updateTotalsClient();
    onChange_.notify();
}

void FlowBar::setVisible(bool visible)
{
    isVisible_ = visible;
    updateTotalsClient();
}

void FlowBar::updateTotalsClient()
{
    const bool wanted = isVisible_ && content_.needsTotals();
    if (!sources_.totals || wanted == isTotalsClient_)
        return;
    isTotalsClient_ = wanted;
    sources_.totals->setActive(wanted, { TodayTotals::Client::Kind::flowBar, this });
}

std::string FlowBar::tooltip() const
{
    const std::string label = content_.buttonLabel(sources_.language());
    return sources_.withShortcut ? sources_.withShortcut(label) : label;
}

void FlowBar::toggle()
{
    if (sources_.flow)
        sources_.flow->toggle();
}

std::vector<FlowBar::MenuEntry> FlowBar::menu() const
{
    return menu(content_.display, sources_.language());
}

void FlowBar::choose(FlowBarDisplay::Item item)
{
    if (sources_.display)
        choose(*sources_.display, item, content_.display);
}

std::vector<FlowBar::MenuEntry> FlowBar::menu(const FlowBarDisplayValues& values, AppLanguage::Resolved language)
{
    std::vector<MenuEntry> entries;
    for (const auto item : FlowBarDisplay::items) {
        entries.push_back({ item, FlowBarDisplay::title(item, language), FlowBarDisplay::isShown(item, values),
            FlowBarDisplay::canSwitch(item, values) });
    }
    return entries;
}

void FlowBar::choose(FlowBarDisplay& display, FlowBarDisplay::Item item, const FlowBarDisplayValues& values)
{
    display.set(item, !FlowBarDisplay::isShown(item, values));
}

bool FlowBar::hitsButton(Point point, const TextMeasure& measure) const
{
    const Rect button = layout(measure).button;
    return point.x >= button.minX() && point.x < button.maxX() && point.y >= button.minY() && point.y < button.maxY();
}

} // namespace quorvel

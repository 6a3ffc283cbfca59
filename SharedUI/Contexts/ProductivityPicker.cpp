#include "SharedUI/Contexts/ProductivityPicker.hpp"

#include <algorithm>
#include <cmath>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

namespace {

constexpr std::array productivities { ContextProductivity::productive, ContextProductivity::unproductive };

int segmentOf(ContextProductivity productivity)
{
    return static_cast<int>(std::ranges::find(productivities, productivity) - productivities.begin());
}

} // namespace

std::shared_ptr<ProductivityPicker> ProductivityPicker::make(Environment environment)
{
    return std::shared_ptr<ProductivityPicker>(new ProductivityPicker(std::move(environment)));
}

ProductivityPicker::ProductivityPicker(Environment environment)
    : environment_(std::move(environment))
{
}

void ProductivityPicker::update(ContextProductivity selection, AppLanguage::Resolved language)
{
    std::vector<std::string> titles;
    for (const auto productivity : productivities)
        titles.push_back(title(productivity, language));
    bool changed = false;
    if (titles != titles_) {
        titles_ = std::move(titles);
        accessibleName_ = localizedString("contextProductivityLabel", language);
        double widest = 0;
        for (const auto& text : titles_)
            widest = std::max(widest, std::ceil(environment_.titleWidth(text)));
        segmentWidth_ = segmentPadding + widest;
        changed = true;
    }
    if (shown_ != selection) {
        shown_ = selection;
        selected_ = segmentOf(selection);
        changed = true;
    }
    if (changed)
        listeners_.notify();
}

std::optional<int> ProductivityPicker::segmentAt(double x) const
{
    if (segmentWidth_ <= 0 || x < 0 || x >= width())
        return std::nullopt;
    return static_cast<int>(x / segmentWidth_);
}

void ProductivityPicker::click(int segment)
{
    if (segment < 0 || segment >= static_cast<int>(productivities.size()))
        return;
    const auto clicked = productivities[static_cast<std::size_t>(segment)];
    select(segment);
    if (onSelect_)
        onSelect_(clicked);
    std::erase_if(restores_, [](const BootTimer& timer) { return !timer.isPending(); });
    restores_.push_back(environment_.clock->scheduleAfter(restoreSeconds, environment_.executor,
        [weak = weak_from_this(), clicked] {
            if (const auto self = weak.lock())
                self->restore(clicked);
        }));
}

void ProductivityPicker::restore(ContextProductivity clicked)
{
    // Only a click the shown value did not follow, and that the control still shows, goes back.
    if (!shown_ || *shown_ == clicked || selected_ != segmentOf(clicked))
        return;
    select(segmentOf(*shown_));
}

void ProductivityPicker::select(std::optional<int> segment)
{
    if (segment == selected_)
        return;
    selected_ = segment;
    listeners_.notify();
}

} // namespace quorvel

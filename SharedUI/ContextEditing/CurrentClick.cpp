#include "SharedUI/ContextEditing/CurrentClick.hpp"

namespace quorvel {

namespace {

std::optional<CurrentClick::Click>& handled()
{
    static std::optional<CurrentClick::Click> click;
    return click;
}

} // namespace

CurrentClick::CurrentClick(Click click)
    : previous_(handled())
{
    handled() = click;
}

CurrentClick::~CurrentClick()
{
    handled() = previous_;
}

std::optional<CurrentClick::Click> CurrentClick::current()
{
    return handled();
}

bool isDoubleClickEvent()
{
    const auto click = CurrentClick::current();
    return click && click->button == CurrentClick::Click::Button::left && click->count > 1;
}

} // namespace quorvel

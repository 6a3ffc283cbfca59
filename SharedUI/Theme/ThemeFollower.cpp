#include "SharedUI/Theme/ThemeFollower.hpp"

#include <boost/asio/post.hpp>

#include "Platform/Desktop/ColorSchemePortal.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

std::shared_ptr<ThemeFollower> ThemeFollower::make(Executor mainExecutor, Sources sources)
{
    return std::shared_ptr<ThemeFollower>(new ThemeFollower(std::move(mainExecutor), std::move(sources)));
}

ThemeFollower::ThemeFollower(Executor mainExecutor, Sources sources)
    : mainExecutor_(std::move(mainExecutor))
    , sources_(std::move(sources))
{
}

boost::asio::awaitable<void> ThemeFollower::start()
{
    const std::weak_ptr<ThemeFollower> weak = weak_from_this();
    settingsObserver_ = sources_.center->addObserver(UserDefaults::didChangeNotification, mainExecutor_, [weak](const Notification&) {
        if (const auto self = weak.lock())
            self->update();
    });
    if (sources_.portal) {
        portalMatch_ = sources_.portal->observe([weak, executor = mainExecutor_](SystemColorScheme scheme) {
            boost::asio::post(executor, [weak, scheme] {
                if (const auto self = weak.lock()) {
                    self->desktop_ = scheme;
                    self->update();
                }
            });
        });
        auto portal = sources_.portal;
        const auto scheme = co_await portal->read();
        if (scheme && !desktop_) // a change heard meanwhile is newer
            desktop_ = scheme;
    }
    update();
}

void ThemeFollower::update()
{
    const Appearance appearance = Themes::appearance(Themes::current(*sources_.standard), desktop_);
    if (applied_ == appearance)
        return;
    applied_ = appearance;
    sources_.apply(appearance);
}

} // namespace quorvel

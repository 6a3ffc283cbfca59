#include "ContextCore/Records/ProjectIconTitle.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "ContextCore/Records/ProjectIcons.hpp"
#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

namespace {

    // Each symbol of the list with the key of its name.
    constexpr std::array<std::pair<std::string_view, std::string_view>, ProjectIcons::all.size()> keys { {
        { "folder.fill", "projectIconFolder" },
        { "briefcase.fill", "projectIconBriefcase" },
        { "hammer.fill", "projectIconHammer" },
        { "wrench.and.screwdriver.fill", "projectIconTools" },
        { "chevron.left.forwardslash.chevron.right", "projectIconCode" },
        { "terminal.fill", "projectIconTerminal" },
        { "cpu.fill", "projectIconChip" },
        { "book.fill", "projectIconBook" },
        { "books.vertical.fill", "projectIconBooks" },
        { "graduationcap.fill", "projectIconGraduationCap" },
        { "pencil", "projectIconPencil" },
        { "doc.text.fill", "projectIconDocument" },
        { "chart.line.uptrend.xyaxis", "projectIconChart" },
        { "dollarsign.circle.fill", "projectIconMoney" },
        { "cart.fill", "projectIconCart" },
        { "house.fill", "projectIconHouse" },
        { "heart.fill", "projectIconHeart" },
        { "star.fill", "projectIconStar" },
        { "flag.fill", "projectIconFlag" },
        { "lightbulb.fill", "projectIconLightBulb" },
        { "paintbrush.fill", "projectIconPaintbrush" },
        { "music.note", "projectIconMusic" },
        { "gamecontroller.fill", "projectIconGameController" },
        { "film.fill", "projectIconFilm" },
        { "camera.fill", "projectIconCamera" },
        { "airplane", "projectIconAirplane" },
        { "leaf.fill", "projectIconLeaf" },
        { "figure.run", "projectIconRunning" },
        { "person.2.fill", "projectIconPeople" },
        { "globe", "projectIconGlobe" },
    } };

} // namespace

std::string iconTitle(std::string_view symbol, AppLanguage::Resolved language)
{
    const std::string_view shown = ProjectIcons::symbol(symbol);
    const auto* entry = std::ranges::find(keys, shown, &std::pair<std::string_view, std::string_view>::first);
    return localizedString(entry->second, language);
}

} // namespace quorvel

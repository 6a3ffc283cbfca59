#include "SharedUI/Menus/BlocklistMenuPopup.hpp"

#include <QMenu>
#include <QPointer>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "SharedUI/Menus/BlocklistMenu.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Menus/MenuBuilder.hpp"

namespace quorvel {

namespace {

void confirm(QWidget* window, const BlocklistMenu::Confirmation& confirmation, AppLanguage::Resolved language)
{
    auto holder = std::make_shared<QPointer<QDialog>>();
    const DialogButton ok { localizedString("commonOK", language), DialogButton::Role::primary, false, false, [holder] {
                               if (*holder)
                                   (*holder)->accept();
                           } };
    auto* sheet = new DialogSheetWidget(
        DialogSheet(confirmation.title, confirmation.message, DialogSheet::Width::dialog, { ok }), nullptr, window);
    *holder = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

} // namespace

bool popUpBlocklistMenu(QWidget& row, QPoint globalPosition, const AppSiteUsage::Item& item, const DaySnapshot& snapshot,
    BlocklistModel& blocklist, AppLanguage::Resolved language)
{
    const auto menu = BlocklistMenu::make(item, snapshot, blocklist);
    if (!menu)
        return false;
    auto* popup = new QMenu(&row);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    MenuBuilder::fill(*popup,
        { menu->item(language,
            [menu = *menu, &blocklist, language, window = QPointer<QWidget>(row.window())] {
                try {
                    if (const auto confirmation = menu.block(blocklist, language); confirmation && window)
                        confirm(window, *confirmation, language);
                } catch (const SettingsError& error) {
                    Log("settings").error(std::string("The blocked list could not be written: ") + error.what());
                }
            }) },
        nullptr);
    popup->popup(globalPosition);
    return true;
}

} // namespace quorvel

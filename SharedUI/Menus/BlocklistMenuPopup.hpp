#pragma once

#include <QPoint>

#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextCore/Day/DaySnapshot.hpp"
#include "ContextCore/Text/AppLanguage.hpp"

class QWidget;

namespace quorvel {

class BlocklistModel;

// Pops up the blocklist menu of an app or site row at `globalPosition`. Choosing its entry keeps
// the app or site out of the recording and confirms it in a sheet on the row's window. False,
// and nothing shown, when the row gets no menu.
bool popUpBlocklistMenu(QWidget& row, QPoint globalPosition, const AppSiteUsage::Item& item, const DaySnapshot& snapshot,
    BlocklistModel& blocklist, AppLanguage::Resolved language);

} // namespace quorvel

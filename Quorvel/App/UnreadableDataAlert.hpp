#pragma once

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/App/UnreadableDataNotice.hpp"

namespace quorvel {

// Shows the notice of the data the app could not read at launch in an alert window of its own,
// which stays until the user closes it; shows nothing when everything was read.
void showUnreadableDataAlert(const UnreadableDataNotice& notice, AppLanguage::Resolved language);

} // namespace quorvel

#pragma once

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Icons/SymbolLabel.hpp"

namespace quorvel {

// The label of the close or reopen item of a context, by its current state: "contextCloseAction"
// with "checkmark" for an open context, "contextReopenAction" with "arrow.uturn.backward" for a
// closed one.
SymbolLabel contextCloseButtonLabel(bool isClosed, AppLanguage::Resolved language);

} // namespace quorvel

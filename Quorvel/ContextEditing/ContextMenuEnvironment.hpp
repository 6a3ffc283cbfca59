#pragma once

#include <functional>
#include <memory>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Date.hpp"
#include "Quorvel/ContextEditing/ContextDeleteRequest.hpp"
#include "Quorvel/ContextEditing/ContextFlagRequest.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "Quorvel/ContextEditing/ContextRenameRequest.hpp"
#include "Quorvel/ContextEditing/NewProjectRequest.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"

namespace quorvel {

// What the context menus' items act through: the edit actions, the click recorder, the clock,
// the app language, and the requests of the window that shows the menu. A window hands in only
// the requests whose alert or sheet it can show; an item that needs a missing one is disabled, so
// that no request is left without an answer.
struct ContextMenuEnvironment {
    MainContextEditActions actions;
    std::function<void(UsageEvent::Control)> trackClick;
    std::function<Date()> now;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::shared_ptr<ContextMergeRequest> mergeRequest;
    std::shared_ptr<NewProjectRequest> newProjectRequest;
    std::shared_ptr<ContextRenameRequest> renameRequest;
    std::shared_ptr<ContextFlagRequest> flagRequest;
    std::shared_ptr<ContextDeleteRequest> deleteRequest;
};

} // namespace quorvel

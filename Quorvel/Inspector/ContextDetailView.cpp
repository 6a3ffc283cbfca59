#include "Quorvel/Inspector/ContextDetailView.hpp"

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/ContextDeleteButton.hpp"
#include "Quorvel/ContextEditing/ContextMenuEnvironment.hpp"
#include "Quorvel/ContextEditing/ContextMenuItems.hpp"

namespace quorvel {

std::shared_ptr<ContextDetailView> ContextDetailView::make(Environment environment, Inputs inputs)
{
    std::shared_ptr<ContextDetailView> view(new ContextDetailView(std::move(environment), std::move(inputs)));
    view->appear();
    return view;
}

ContextDetailView::ContextDetailView(Environment environment, Inputs inputs)
    : environment_(std::move(environment))
    , inputs_(std::move(inputs))
    , keptFlags_(environment_.keptFlagReasons ? environment_.keptFlagReasons : std::make_shared<KeptFlagReasons>())
    , focusReleaser_(environment_.notifications, environment_.executor)
    , keptTexts_(environment_.keptNoteTexts ? environment_.keptNoteTexts : std::make_shared<KeptNoteTexts>())
{
    const auto now = [clock = environment_.clock] { return clock->now(); };
    notesModel_ = ContextNotesModel::make({ environment_.noteStore, environment_.notifications, environment_.executor,
        now, environment_.trackClick });
    notePanel_ = ContextNotePanel::make(
        { environment_.executor, now, environment_.calendar, environment_.language, environment_.trackClick });
}

ContextDetailView::~ContextDetailView()
{
    disappear();
    if (environment_.requests.flag)
        environment_.requests.flag->contextID.onChange().remove(flagRequestListener_);
    notesModel_->listeners().remove(notesListener_);
    notePanel_->listeners().remove(panelListener_);
    keptTexts_->listeners().remove(keptListener_);
}

void ContextDetailView::appear()
{
    const std::weak_ptr<ContextDetailView> weak = weak_from_this();
    notesListener_ = notesModel_->listeners().add([weak](ContextNotesModel::Change change) {
        if (const auto self = weak.lock())
            self->notesChanged(change);
    });
    panelListener_ = notePanel_->listeners().add([weak](ContextNotePanel::Change change) {
        if (const auto self = weak.lock())
            self->panelChanged(change);
    });
    notePanel_->setActions({
        [weak](std::string text) {
            if (const auto self = weak.lock())
                self->addNote(std::move(text));
        },
        [weak](std::int64_t id, std::string text) {
            if (const auto self = weak.lock())
                self->saveNote(id, std::move(text));
        },
        [track = environment_.trackClick, notes = notesModel_](std::int64_t id) {
            track(UsageEvent::Control::inspectorNoteDelete);
            return notes->deleteNote(id);
        },
    });
    keptListener_ = keptTexts_->listeners().add([weak](std::int64_t contextID) {
        // The store's answer to a send or save, or the panel's own typing coming back.
        if (const auto self = weak.lock(); self && self->selectedContextID() == contextID)
            self->showKeptTexts(contextID);
    });
    if (environment_.requests.flag) {
        flagRequestListener_ = environment_.requests.flag->contextID.onChange().add([weak] {
            if (const auto self = weak.lock())
                self->presentRequestedFlagPopover();
        });
    }
    returnTarget_ = checkedReturnTarget();
    // The reactions that also run on appearance: the notes follow the selection, and a flag
    // request already waiting for the selected context is taken up.
    shownContextID_ = selectedContextID();
    selectedContextChanged();
    presentRequestedFlagPopover();
}

void ContextDetailView::setInputs(Inputs inputs)
{
    const int copyRequest = inputs_.copyRequest;
    inputs_ = std::move(inputs);
    returnTarget_ = checkedReturnTarget();
    listeners_.notify(Change::inputs);

    const auto contextID = selectedContextID();
    if (contextID != shownContextID_) {
        shownContextID_ = contextID;
        selectedContextChanged();
        if (hoveredSession_) {
            hoveredSession_.reset();
            listeners_.notify(Change::hoveredSession);
        }
        presentRequestedFlagPopover();
    }
    if (inputs_.copyRequest != copyRequest)
        copyAll(false);
    checkFlagPopoverFits();
}

void ContextDetailView::disappear()
{
    if (hasDisappeared_)
        return;
    hasDisappeared_ = true;
    focusReleaser_.stop();
    if (environment_.requests.flag)
        environment_.requests.flag->isPopoverShown.set(false);
}

// --- Derived values ---

std::optional<std::int64_t> ContextDetailView::selectedContextID() const
{
    const auto& selection = inputs_.selection;
    if (!selection || selection->kind != ContextSelection::Kind::context || !snapshot().contexts.contains(selection->id))
        return std::nullopt;
    return selection->id;
}

std::optional<ContextRecord> ContextDetailView::selectedContext() const
{
    const auto id = selectedContextID();
    if (!id)
        return std::nullopt;
    return snapshot().contexts.at(*id);
}

std::optional<ActivityRecord> ContextDetailView::selectedActivity() const
{
    const auto& selection = inputs_.selection;
    if (!selection || selection->kind != ContextSelection::Kind::activity)
        return std::nullopt;
    const auto& activities = snapshot().activities;
    const auto found = std::ranges::find(activities, selection->id, &ActivityRecord::id);
    if (found == activities.end())
        return std::nullopt;
    return *found;
}

std::optional<ContextDetailView::ReturnTarget> ContextDetailView::checkedReturnTarget() const
{
    const auto contextID = selectedContextID();
    const auto& environment = inputs_.returnEnvironment;
    if (!contextID || !environment || !environment_.isInstalled || !environment_.isInstalled(environment->bundleID))
        return std::nullopt;
    return ReturnTarget { *contextID, environment->bundleID };
}

std::optional<ProjectRecord> ContextDetailView::selectedProject() const
{
    const auto context = selectedContext();
    if (!context || !context->projectID || !environment_.project)
        return std::nullopt;
    return environment_.project(context->projectID);
}

ContextDetailView::HeaderRow ContextDetailView::headerRow() const
{
    HeaderRow row;
    row.returnTarget = returnTarget_;
    row.project = selectedProject();
    if (const auto context = selectedContext()) {
        if (context->status == ContextStatus::open)
            row.pin = context->isPinned;
        row.hasMoreActions = true;
    }
    return row;
}

ContextDetailView::Content ContextDetailView::content() const
{
    if (selectedContextID())
        return Content::context;
    if (selectedActivity())
        return Content::activity;
    return Content::nothing;
}

double ContextDetailView::contentWidth(double offered, double scrollBarExtent)
{
    const double width = offered - 2 * contentLeadingPadding - scrollBarExtent;
    return width > 0 ? width : 0; // NaN gives 0 too
}

std::vector<Rect> ContextDetailView::headerBlockAreas(
    const Rect& headerRow, const std::optional<Rect>& title, const Rect& detailArea)
{
    if (!title)
        return { headerRow };
    // The part of the title inside the detail area: a title scrolled up goes under the row.
    const double top = std::max(title->minY(), detailArea.minY());
    const double bottom = std::min(title->maxY(), detailArea.maxY());
    if (!(bottom > top))
        return { headerRow };
    const double left = std::min(headerRow.minX(), title->minX());
    const double right = std::max(headerRow.maxX(), title->maxX());
    const double blockTop = std::min(headerRow.minY(), top);
    return { headerRow, { left, blockTop, right - left, std::max(headerRow.maxY(), bottom) - blockTop } };
}

// --- State ---

void ContextDetailView::toggleSession(std::int64_t sessionID)
{
    if (!expandedSessions_.erase(sessionID))
        expandedSessions_.insert(sessionID);
    listeners_.notify(Change::expandedSessions);
    checkFlagPopoverFits();
}

void ContextDetailView::toggleUsageList(UsageListID list)
{
    if (!expandedUsageLists_.erase(list))
        expandedUsageLists_.insert(list);
    listeners_.notify(Change::expandedUsageLists);
}

void ContextDetailView::setFlagPopover(std::optional<FlagPopover> popover)
{
    if (popover == flagPopover_)
        return;
    const bool wasShown = flagPopover_.has_value();
    flagPopover_ = std::move(popover);
    listeners_.notify(Change::flagPopover);
    if (flagPopover_.has_value() != wasShown && environment_.requests.flag)
        environment_.requests.flag->isPopoverShown.set(flagPopover_.has_value());
    checkFlagPopoverFits();
}

bool ContextDetailView::flagPopoverFits() const
{
    return !flagPopover_ || fits(*flagPopover_);
}

bool ContextDetailView::fits(const FlagPopover& popover) const
{
    const auto contextID = selectedContextID();
    if (!contextID)
        return false;
    const auto& anchor = popover.anchor;
    if (const auto* subject = std::get_if<FlagPopover::ContextSubject>(&popover.subject)) {
        if (subject->contextID != *contextID)
            return false;
        return anchor != FlagPopover::Anchor::contextLine || snapshot().contextFlags.contains(*contextID);
    }
    const auto& subject = std::get<FlagPopover::SessionSubject>(popover.subject);
    const auto session = snapshot().sessions.find(subject.id);
    if (subject.contextID != *contextID || session == snapshot().sessions.end()
        || session->second.contextID != *contextID || session->second.start != subject.start)
        return false;
    return anchor != FlagPopover::Anchor::sessionLine
        || (snapshot().sessionFlags.contains(subject.id) && expandedSessions_.contains(subject.id));
}

void ContextDetailView::checkFlagPopoverFits()
{
    const bool fits = flagPopoverFits();
    const bool becameUnfit = flagPopoverFitted_ && !fits;
    flagPopoverFitted_ = fits;
    if (becameUnfit)
        setFlagPopover(std::nullopt);
}

void ContextDetailView::sessionEntered(std::int64_t sessionID)
{
    if (hoveredSession_ == sessionID)
        return;
    hoveredSession_ = sessionID;
    listeners_.notify(Change::hoveredSession);
}

void ContextDetailView::sessionLeft(std::int64_t sessionID)
{
    if (hoveredSession_ != sessionID)
        return; // another row took the hover meanwhile
    hoveredSession_.reset();
    listeners_.notify(Change::hoveredSession);
}

// --- Reactions ---

void ContextDetailView::selectedContextChanged()
{
    const auto contextID = selectedContextID();
    sentNoteListed_ = true; // a note sent to the last context is not looked for in this one
    // What the panel shows of the last context must not be kept for this one.
    showingKeptTexts_ = true;
    notesModel_->select(contextID);
    notePanel_->setNotes(notesModel_->notes());
    showingKeptTexts_ = false;
    // An edit shows once its note has loaded.
    showKeptTexts(contextID);
}

void ContextDetailView::showKeptTexts(std::optional<std::int64_t> contextID)
{
    const auto kept = contextID ? keptTexts_->texts(*contextID) : KeptNoteTexts::Texts {};
    showingKeptTexts_ = true;
    notePanel_->setDraft(kept.draft);
    notePanel_->setDraftLine(kept.draftLine);
    notePanel_->setEdits(kept.edits);
    showingKeptTexts_ = false;
}

void ContextDetailView::presentRequestedFlagPopover()
{
    const auto& request = environment_.requests.flag;
    if (!request || !request->contextID.get())
        return;
    const std::int64_t contextID = *request->contextID.get();
    if (selectedContextID() != contextID)
        return; // pending for another context
    request->contextID.set(std::nullopt);
    // The editor opens on the update after the one that took the request.
    boost::asio::post(environment_.executor, [weak = weak_from_this(), contextID] {
        if (const auto self = weak.lock())
            self->setFlagPopover(FlagPopover::context(contextID, FlagPopover::Anchor::moreButton));
    });
}

void ContextDetailView::notesChanged(ContextNotesModel::Change change)
{
    if (change == ContextNotesModel::Change::notes) {
        notePanel_->setNotes(notesModel_->notes());
        showSentNoteOnceListed();
    }
    else if (change == ContextNotesModel::Change::loaded)
        notePanel_->keepEditsOfGoneNotes();
}

void ContextDetailView::panelChanged(ContextNotePanel::Change change)
{
    switch (change) {
    case ContextNotePanel::Change::focus:
        if (!notePanel_->focus()) {
            focusReleaser_.stop();
        } else {
            focusReleaser_.start(environment_.focusWindow ? environment_.focusWindow() : std::nullopt,
                [weak = weak_from_this()] {
                    if (const auto self = weak.lock())
                        self->notePanel_->setFocus(std::nullopt);
                });
        }
        break;
    case ContextNotePanel::Change::draft:
    case ContextNotePanel::Change::editing:
    case ContextNotePanel::Change::editText:
    case ContextNotePanel::Change::failure:
    case ContextNotePanel::Change::draftLine:
    case ContextNotePanel::Change::edits:
        keepTexts();
        break;
    case ContextNotePanel::Change::notes:
    case ContextNotePanel::Change::hover:
        break;
    }
}

void ContextDetailView::keepTexts()
{
    const auto contextID = selectedContextID();
    if (showingKeptTexts_ || !contextID)
        return;
    keptTexts_->setTexts(*contextID, { notePanel_->draft(), notePanel_->draftLine(), notePanel_->edits() });
}

void ContextDetailView::showSentNoteOnceListed()
{
    // A load that another change of the store started may bring the note only after the send has
    // ended.
    if (sentNoteListed_ || !sentNote_
        || std::ranges::find(notePanel_->notes(), *sentNote_, &ContextNoteRecord::id) == notePanel_->notes().end())
        return;
    sentNoteListed_ = true;
    listeners_.notify(Change::noteScroll);
}

void ContextDetailView::addNote(std::string text)
{
    notePanel_->setDraft("");
    // The note goes to the context shown now, whatever is selected before the store answers.
    auto adding = notesModel_->add(text);
    boost::asio::co_spawn(environment_.executor,
        [weak = weak_from_this(), notes = notesModel_, kept = keptTexts_, target = notesModel_->contextID(),
            adding = std::move(adding), text = std::move(text)]() mutable {
            return sending(std::move(weak), std::move(notes), std::move(kept), target, std::move(adding), std::move(text));
        },
        boost::asio::detached);
}

boost::asio::awaitable<void> ContextDetailView::sending(std::weak_ptr<ContextDetailView> weak,
    std::shared_ptr<ContextNotesModel> notes, std::shared_ptr<KeptNoteTexts> kept, std::optional<std::int64_t> target,
    boost::asio::awaitable<ContextNotesModel::AddResult> adding, std::string text)
{
    const auto result = co_await std::move(adding);
    if (result.kind == ContextNotesModel::AddResult::Kind::stored) {
        if (const auto self = weak.lock(); self && notes->contextID() == target) {
            ++self->noteScrollRequest_;
            self->sentNote_ = result.note ? std::optional(result.note->id) : std::nullopt;
            self->sentNoteListed_ = false;
            self->showSentNoteOnceListed();
            self->notePanel_->setFocus(ContextNoteField::draft);
        }
        co_return;
    }
    if (!target)
        co_return;
    // Nothing was stored: the text goes back into its context's draft, before whatever was typed
    // since, with the line that says so; the panel shows it when that context is shown.
    auto texts = kept->texts(*target);
    texts.draft = draftWith({ std::move(text) }, std::move(texts.draft));
    texts.draftLine = NoteDraftLine::notAdded;
    kept->setTexts(*target, std::move(texts));
}

void ContextDetailView::saveNote(std::int64_t noteID, std::string text)
{
    environment_.trackClick(UsageEvent::Control::inspectorNoteSave);
    const auto contextID = notesModel_->contextID();
    if (!contextID)
        return;
    boost::asio::co_spawn(environment_.executor,
        [notes = notesModel_, kept = keptTexts_, contextID = *contextID, noteID, text = std::move(text)]() mutable {
            return saving(std::move(notes), std::move(kept), contextID, noteID, std::move(text));
        },
        boost::asio::detached);
}

boost::asio::awaitable<void> ContextDetailView::saving(std::shared_ptr<ContextNotesModel> notes,
    std::shared_ptr<KeptNoteTexts> kept, std::int64_t contextID, std::int64_t noteID, std::string text)
{
    using Answer = UnsavedNoteEdits::Answer;
    const auto result = co_await notes->update(noteID, text);
    const Answer answer = result == ContextNotesModel::WriteResult::failed ? Answer::refused
        : result == ContextNotesModel::WriteResult::noteGone              ? Answer::noteGone
                                                                          : Answer::stored;
    // The answer lands in the kept texts of the note's context, which the panel shows while that
    // context is shown; whatever was typed, ended or opened meanwhile is weighed there. What was
    // typed into a note that is gone comes into the draft.
    auto texts = kept->texts(contextID);
    const auto unsaved = texts.edits.answer(noteID, std::move(text), answer);
    if (!unsaved.empty()) {
        texts.draft = draftWith(unsaved, std::move(texts.draft));
        texts.draftLine = NoteDraftLine::noteGone;
    }
    kept->setTexts(contextID, std::move(texts));
    // No notice tells of a note gone where nothing was written: the list lets it go now.
    if (answer == Answer::noteGone)
        co_await notes->reload();
}

// --- Header actions ---

void ContextDetailView::pressReturn(bool again)
{
    if (const auto& target = returnTarget_; target && environment_.returnToContext)
        environment_.returnToContext(target->contextID, again);
}

void ContextDetailView::pressPin()
{
    const auto context = selectedContext();
    environment_.trackClick(UsageEvent::Control::inspectorPin);
    if (!context)
        return;
    environment_.actions.start(
        environment_.actions.setContextsPinned({ context->id }, !context->isPinned, environment_.clock->now()));
}

void ContextDetailView::copyAll(bool tracked)
{
    if (tracked)
        environment_.trackClick(UsageEvent::Control::inspectorCopy);
    const std::string text = copyText();
    if (text.empty())
        return; // nothing to copy: the clipboard keeps what it holds
    environment_.copyToClipboard(text);
    std::erase_if(copyResets_, [](const BootTimer& timer) { return !timer.isPending(); });
    // Each copy ends the check mark 1.5 s later; a later copy never postpones an earlier end.
    copyResets_.push_back(environment_.clock->scheduleAfter(copiedFeedbackSeconds, environment_.executor,
        [weak = weak_from_this()] {
            if (const auto self = weak.lock(); self && self->didCopy_) {
                self->didCopy_ = false;
                self->listeners_.notify(Change::didCopy);
            }
        }));
    if (!didCopy_) {
        didCopy_ = true;
        listeners_.notify(Change::didCopy);
    }
}

std::vector<MenuItem> ContextDetailView::moreActionsMenu() const
{
    const auto context = selectedContext();
    if (!context)
        return {};
    const auto& requests = environment_.requests;
    const ContextMenuEnvironment menu {
        .actions = environment_.actions,
        .trackClick = environment_.trackClick,
        .now = [clock = environment_.clock] { return clock->now(); },
        .language = language(),
        .flagRequest = requests.flag,
    };
    std::vector<MenuItem> items;
    items.push_back(ContextMenuItems::flag(context->id, snapshot().contextFlags.contains(context->id), menu,
        UsageEvent::Control::inspectorFlag, UsageEvent::Control::inspectorUnflag));
    items.push_back({ .title = localizedString("contextMergeMenu", language()),
        .symbol = "arrow.merge",
        .action =
            [track = environment_.trackClick, request = requests.merge, id = context->id] {
                track(UsageEvent::Control::inspectorMerge);
                if (request)
                    request->open(id, std::nullopt);
            } });
    items.push_back({ .title = localizedString("sessionSplitMenu", language()),
        .symbol = "arrow.branch",
        .action =
            [track = environment_.trackClick, request = requests.split, executor = environment_.executor,
                id = context->id] {
                track(UsageEvent::Control::inspectorSplit);
                if (request) {
                    boost::asio::co_spawn(executor, [request, id] { return request->open(id, std::nullopt); },
                        boost::asio::detached);
                }
            } });
    items.push_back(ContextDeleteButton { *context, requests.delete_, UsageEvent::Control::inspectorDelete }.item(
        language(), environment_.trackClick));
    return items;
}

void ContextDetailView::pressClose()
{
    environment_.trackClick(UsageEvent::Control::inspectorDismiss);
    if (environment_.onClose)
        environment_.onClose();
}

bool ContextDetailView::closeTakesEscape() const
{
    return !notePanel_->focus() && !notePanel_->editingNote() && !flagPopover_;
}

} // namespace quorvel

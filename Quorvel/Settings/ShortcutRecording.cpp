#include "Quorvel/Settings/ShortcutRecording.hpp"

#include <exception>
#include <string>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "ContextCore/Shortcuts/ShortcutRules.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Shortcuts/ShortcutKeys.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"

namespace quorvel {

ShortcutRecording::ShortcutRecording(Sources sources)
    : sources_(std::move(sources))
{
}

ShortcutRecording::~ShortcutRecording()
{
    stop();
}

void ShortcutRecording::start(ShortcutAction action)
{
    if (!action_) {
        sources_.relay->post(ProcessRelay::Command::suspendHotKey);
        monitor_ = sources_.installMonitor([this](const KeyPress& press) { handle(press); });
    }
    action_ = action;
    notice_.reset();
    onChange_.notify();
}

void ShortcutRecording::handle(const KeyPress& press)
{
    if (!action_)
        return;
    if (press.modifiers.rawValue == 0 && press.keyCode) {
        if (*press.keyCode == deleteKeyCode || *press.keyCode == forwardDeleteKeyCode) {
            save(std::nullopt);
            stop();
            return;
        }
        if (*press.keyCode == escapeKeyCode) {
            stop();
            return;
        }
    }
    if (!press.keyCode || !ShortcutKeys::isSupported(*press.keyCode)) {
        setNotice(std::nullopt);
        return;
    }
    const auto judgment = ShortcutRules::judge(*press.keyCode, press.modifiers, *action_, sources_.store->shortcuts());
    switch (judgment.kind) {
    case ShortcutJudgment::Kind::accepted:
        save(GlobalShortcut { *press.keyCode, press.modifiers });
        stop();
        return;
    case ShortcutJudgment::Kind::reserved:
        setNotice(Notice::reserved());
        return;
    case ShortcutJudgment::Kind::missingModifier:
        setNotice(std::nullopt);
        return;
    case ShortcutJudgment::Kind::inUse:
        setNotice(Notice::inUse(*judgment.action));
        return;
    }
}

void ShortcutRecording::stop()
{
    if (!action_)
        return;
    action_.reset();
    notice_.reset();
    monitor_.reset();
    sources_.relay->post(ProcessRelay::Command::resumeHotKey);
    onChange_.notify();
}

void ShortcutRecording::save(const std::optional<GlobalShortcut>& shortcut)
{
    try {
        ContextSettings::saveShortcut(shortcut, *action_, *sources_.standard);
    } catch (const std::exception& error) {
        Log("Shortcuts").error("The shortcut of " + std::string(rawValue(*action_)) + " could not be saved: " + error.what());
        return;
    }
    sources_.store->setShortcuts(ContextSettings::shortcuts(*sources_.standard));
}

void ShortcutRecording::setNotice(std::optional<Notice> notice)
{
    if (notice == notice_)
        return;
    notice_ = notice;
    onChange_.notify();
}

} // namespace quorvel

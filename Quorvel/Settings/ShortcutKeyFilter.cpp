#include "Quorvel/Settings/ShortcutKeyFilter.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "Foundation/Log.hpp"
#include "Platform/X11/X11KeyboardLevels.hpp"
#include "SharedUI/Shortcuts/ShortcutKeys.hpp"

namespace quorvel {

class ShortcutKeyFilter::Filter final : public QObject {
public:
    Filter(std::shared_ptr<KeyboardLevels> levels, std::function<void(const ShortcutRecording::KeyPress&)> handler)
        : levels_(std::move(levels))
        , handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepted, the override keeps the shortcut map from running a menu shortcut; the key
            // press that follows comes here too.
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        if (const auto press = keyPress(static_cast<const QKeyEvent&>(*event), levels_.get()))
            handler_(*press);
        return true;
    }

private:
    std::shared_ptr<KeyboardLevels> levels_;
    std::function<void(const ShortcutRecording::KeyPress&)> handler_;
};

ShortcutRecording::MonitorInstaller ShortcutKeyFilter::installer(std::function<std::shared_ptr<KeyboardLevels>()> levels)
{
    return [levels = std::move(levels)](std::function<void(const ShortcutRecording::KeyPress&)> handler) {
        return std::unique_ptr<ShortcutRecording::Monitor>(std::make_unique<ShortcutKeyFilter>(levels(), std::move(handler)));
    };
}

ShortcutRecording::MonitorInstaller ShortcutKeyFilter::forDisplay()
{
    return installer([]() -> std::shared_ptr<KeyboardLevels> {
        if (QGuiApplication::platformName() != "xcb")
            return nullptr;
        try {
            return std::make_shared<X11KeyboardLevels>(std::nullopt);
        } catch (const std::exception& error) {
            Log("Shortcuts").error(std::string("The keyboard layout cannot be read; keys are taken as Qt reports them: ")
                + error.what());
            return nullptr;
        }
    });
}

ShortcutKeyFilter::ShortcutKeyFilter(
    std::shared_ptr<KeyboardLevels> levels, std::function<void(const ShortcutRecording::KeyPress&)> handler)
    : filter_(new Filter(std::move(levels), std::move(handler))) // deleted later, below
{
    QCoreApplication::instance()->installEventFilter(filter_);
}

ShortcutKeyFilter::~ShortcutKeyFilter()
{
    QCoreApplication::instance()->removeEventFilter(filter_);
    filter_->deleteLater();
}

namespace {

    bool isModifierKey(int key)
    {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
            return true;
        default:
            return false;
        }
    }

    // The key of the table that Qt reports, when the layout cannot be asked.
    std::optional<std::uint32_t> keyCodeOfQtKey(int key)
    {
        if (key == Qt::Key_Escape)
            return ShortcutRecording::escapeKeyCode;
        if (key == Qt::Key_Backtab)
            key = Qt::Key_Tab;
        for (const auto& [code, entry] : ShortcutKeys::keys())
            if (entry.equivalent == key)
                return code;
        return std::nullopt;
    }

} // namespace

std::optional<ShortcutRecording::KeyPress> ShortcutKeyFilter::keyPress(const QKeyEvent& event, KeyboardLevels* levels)
{
    if (isModifierKey(event.key()))
        return std::nullopt;
    ShortcutRecording::KeyPress press;
    if (levels && event.nativeScanCode() != 0) {
        if (const auto keysym = levels->unshiftedKeysym(event.nativeScanCode()))
            press.keyCode = ShortcutKeys::keyCode(*keysym);
    } else if (!event.modifiers().testFlag(Qt::KeypadModifier)) {
        press.keyCode = keyCodeOfQtKey(event.key());
    }
    using Modifiers = GlobalShortcut::Modifiers;
    const auto flags = event.modifiers();
    if (flags.testFlag(Qt::ControlModifier))
        press.modifiers.rawValue |= Modifiers::command;
    if (flags.testFlag(Qt::AltModifier))
        press.modifiers.rawValue |= Modifiers::option;
    if (flags.testFlag(Qt::ShiftModifier))
        press.modifiers.rawValue |= Modifiers::shift;
    if (flags.testFlag(Qt::MetaModifier))
        press.modifiers.rawValue |= Modifiers::control;
    return press;
}

} // namespace quorvel

#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

namespace quorvel {

// The copy of a copy button: puts a text on the clipboard as plain text and remembers it for 2 s
// after the latest copy, so the buttons showing that text can show a check mark meanwhile. A new
// copy restarts the 2 s. Main thread only.
class CopyMark : public QObject {
public:
    static constexpr int shownMilliseconds = 2000;

    // `changed` runs whenever the remembered text changes.
    CopyMark(std::function<void()> changed, QObject* parent);

    void copy(const QString& text);
    // The text copied less than 2 s ago.
    const std::optional<QString>& copied() const { return copied_; }

private:
    std::function<void()> changed_;
    std::optional<QString> copied_;
    QTimer reset_;
};

} // namespace quorvel

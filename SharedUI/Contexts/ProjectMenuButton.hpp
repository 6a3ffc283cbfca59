#pragma once

#include <string>

#include <QToolButton>

namespace quorvel {

// The button that opens a context's project menu, as the inspector and the new-context sheet
// show it: borderless until hovered, the menu at the first press, the choice's name as it stands
// (an "&" is no mnemonic) beside its mark when it has one, cut at its end with an ellipsis where
// the column is narrower than the name. It asks for the width of the whole name.
class ProjectMenuButton : public QToolButton {
public:
    explicit ProjectMenuButton(QWidget* parent = nullptr);

    // The name shown and the mark before it (none: no mark).
    void setChoice(const std::string& name, const QIcon& mark = {});
    const QString& name() const { return name_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showName();
    QString shownName() const;

    QString name_;
};

} // namespace quorvel

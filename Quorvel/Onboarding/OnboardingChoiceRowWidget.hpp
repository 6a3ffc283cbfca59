#pragma once

#include <functional>
#include <string>

#include <QWidget>

class QLabel;

namespace quorvel {

class AccessibleStandIn;

// A selectable choice of an onboarding page: the icon tile, title and detail, and the selection
// mark; while selected, a tinted background and the caller's extra controls under the title.
// Pressing the row, or Space while it has the keyboard (Tab reaches it), calls `select` every
// time; the caller decides the selection.
class OnboardingChoiceRowWidget : public QWidget {
public:
    struct Texts {
        std::string symbol;
        std::string title;
        std::string detail;
        std::string selectedNote; // what assistive technologies read after the title while selected
    };

    // Takes `expanded` as its child.
    OnboardingChoiceRowWidget(const Texts& texts, QWidget* expanded, std::function<void()> select, QWidget* parent = nullptr);

    void setSelected(bool isSelected);
    bool isSelected() const { return isSelected_; }
    // The pressable part above the expanded controls.
    QWidget& header() const { return *header_; }
    QWidget& expanded() const { return *expanded_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showMark();

    std::function<void()> select_;
    QWidget* header_;
    AccessibleStandIn* button_; // over the header: Tab's stop and the reader's button
    QLabel* mark_;
    QWidget* expanded_;
    QString selectedNote_;
    bool isSelected_ = false;
};

} // namespace quorvel

#pragma once

#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"

class QLabel;

namespace quorvel {

// The badge of a granted permission: a green check mark and "permissionGranted" in the chosen
// app language.
class OnboardingGrantedWidget : public QWidget {
public:
    explicit OnboardingGrantedWidget(AppLanguage::Resolved language, QWidget* parent = nullptr);

    QLabel& text() const { return *text_; }

private:
    QLabel* text_;
};

} // namespace quorvel

#pragma once

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace quorvel {

// A band at the top of a main window that tells of a state the user should know about (the
// helper stopped, recording stopped): its message as plain text, with room for a button after it
// in the look of the app's other buttons.
class NoticeBanner : public QWidget {
public:
    QString message() const;

protected:
    explicit NoticeBanner(QWidget* parent);

    void setMessage(const QString& text);
    // Adds a button after the message; its title is set with setText.
    QAbstractButton* addButton();
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* message_;
    QHBoxLayout* row_;
};

} // namespace quorvel

#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quorvel {

// A band at the top of a main window that tells of a state the user should know about (the
// helper stopped, recording stopped): its message as plain text, with room for a button after it.
class NoticeBanner : public QWidget {
public:
    QString message() const;

protected:
    explicit NoticeBanner(QWidget* parent);

    void setMessage(const QString& text);
    // Adds a control after the message.
    void addControl(QWidget* control);
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* message_;
    QHBoxLayout* row_;
};

} // namespace quorvel

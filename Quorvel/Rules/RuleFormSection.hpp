#pragma once

#include <optional>
#include <string>

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quorvel {

// One section of a grouped form: an optional header above a rounded box whose rows are added
// to `rows()`. Rows after the first are set apart by a hairline.
class RuleFormSection : public QWidget {
public:
    explicit RuleFormSection(const std::optional<std::string>& header, QWidget* parent = nullptr);

    void setHeader(const std::optional<std::string>& header);
    // Adds a row to the box, below a separator when the box holds rows already.
    void addRow(QWidget* row);
    void addRow(QLayout* row);
    // Removes every row (the rows go once control returns to the event loop).
    void clearRows();
    bool isEmpty() const;

private:
    QLabel* header_;
    QWidget* box_;
    QVBoxLayout* rows_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QLayout>

#include "Foundation/Geometry.hpp"

namespace quorvel {

// One line of a list: a title followed by a trailing badge, `spacing` apart. When both do not
// fit, the badge gives way first, until the title fits at its ideal width but never below half
// of the room; past that the title narrows. The badge is centred on the title's first line, also
// when the title wraps. Made for two children (title, badge); other counts lie on top of each
// other at the top left, each at most its ideal width.
class ProjectTitleRow : public QLayout {
public:
    // What a child reports: its ideal size, and its height when offered a width.
    struct Child {
        Size ideal;
        std::function<double(double width)> heightForWidth;
    };

    explicit ProjectTitleRow(double spacing, QWidget* parent = nullptr);
    ~ProjectTitleRow() override;

    // The children's widths for a width (none: unspecified).
    static std::vector<double> widths(std::optional<double> width, double spacing, const std::vector<Size>& ideals);
    // The children's frames for a width, relative to the row's top left.
    static std::vector<Rect> frames(std::optional<double> width, double spacing, const std::vector<Child>& children);
    // The row's size: the greatest right and bottom edges of the frames.
    static Size size(const std::vector<Rect>& frames);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;

private:
    std::vector<Child> children() const;

    double spacing_;
    std::vector<QLayoutItem*> items_; // owned
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "Quorvel/Projects/ProjectSettingsPage.hpp"
#include "Quorvel/Projects/ProjectSheetWidget.hpp"

class QAbstractAnimation;
class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quorvel {

class ProjectIconCircleWidget;

// One project of the list: the drag handle, the icon circle, the name on one line, and the edit
// and delete buttons. The whole row starts a drag that carries "project:" and the id, and it
// reports its frame in window coordinates whenever that may have changed; while it slides to a
// new place, the frame reported is that place.
class ProjectRowWidget : public QWidget {
public:
    struct Hooks {
        std::function<void(const ProjectRecord&)> onEdit;
        std::function<void(const ProjectRecord&)> onDelete;
        std::function<void(std::int64_t id)> onDragStart;
        std::function<void(std::int64_t id)> onDragEnd; // the drag session is over
        std::function<void(std::int64_t id, Rect frame)> onRowFrame;
    };

    static constexpr double circleSize = 22;
    static constexpr double slideSeconds = 0.35;

    ProjectRowWidget(
        ProjectRecord project, Hooks hooks, std::function<AppLanguage::Resolved()> language, QWidget* parent = nullptr);

    const ProjectRecord& project() const { return project_; }
    void setProject(ProjectRecord project);
    QLabel& nameLabel() const { return *name_; }
    QToolButton& editButton() const { return *edit_; }
    QToolButton& deleteButton() const { return *delete_; }
    void reportFrame();
    // Moves the row from where it was drawn to its place in the layout, easing in and out.
    void slideFrom(QPoint shownAt);
    // Leaves the row where it is drawn.
    void stopSliding();
    // The running slide; none while the row stands at its place.
    const QAbstractAnimation* slide() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showName();

    ProjectRecord project_;
    Hooks hooks_;
    ProjectIconCircleWidget* circle_;
    QLabel* name_;
    QToolButton* edit_;
    QToolButton* delete_;
    QPropertyAnimation* slide_;
    QPoint pressedAt_;
    bool pressed_ = false;
};

// Draws the projects tab: the rows and the add button in one grouped box, scrolled, with the
// project sheet as a window-modal dialog and the delete confirmation as an alert of its window. The
// list takes drops only of its own rows while one is dragged; anything else, such as text from
// another program, is refused.
class ProjectSettingsWidget : public QWidget {
public:
    explicit ProjectSettingsWidget(std::shared_ptr<ProjectSettingsPage> page, QWidget* parent = nullptr);
    ~ProjectSettingsWidget() override;

    ProjectSettingsPage& page() const { return *page_; }
    ProjectRowWidget* row(std::int64_t projectID) const;
    // The rows in the order they are shown.
    std::vector<ProjectRowWidget*> rows() const;
    QToolButton& addButton() const { return *add_; }
    QScrollArea& scrollArea() const;
    ProjectSheetWidget* shownSheet() const { return sheet_; }
    // The list's running scroll; none while it stands.
    const QAbstractAnimation* scrolling() const;
    QMessageBox* shownConfirmation() const { return confirmation_; }

    // Brings a row (the add button for none) into view with that edge as the anchor, with a
    // 0.12 s ease-out that takes over from one still running to elsewhere: the drag's autoscroll.
    // A newly added project's row is brought into view at once, with the least scrolling.
    void scrollTo(std::optional<std::int64_t> projectID, ProjectReorder::Edge anchor);

private:
    class List;

    void refresh();
    void endDrag();
    void rebuildRows();
    void reportFrames();
    void presentSheet();
    void presentConfirmation();

    std::shared_ptr<ProjectSettingsPage> page_;
    List* list_;
    QVBoxLayout* rows_;
    QToolButton* add_;
    QPropertyAnimation* scrollAnimation_;
    std::map<std::int64_t, ProjectRowWidget*> rowWidgets_;
    QPointer<ProjectSheetWidget> sheet_;
    QPointer<QMessageBox> confirmation_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

// The sections of the inspector's selected context drawn offscreen: plain-text names, the status
// pill, the session rows with their flag buttons, the usage rows and the flag editor at its control.
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/ContextFlagPopoverWidget.hpp"
#include "Quorvel/Inspector/ActivityDetailWidget.hpp"
#include "Quorvel/Inspector/ContextDetailHeaderWidget.hpp"
#include "Quorvel/Inspector/ContextDetailViewWidget.hpp"
#include "Quorvel/Inspector/ContextSectionsWidget.hpp"
#include "Quorvel/Inspector/InspectorDisclosure.hpp"
#include "Quorvel/Inspector/SessionBlockWidget.hpp"
#include "Quorvel/Inspector/UsageListWidget.hpp"
#include "Quorvel/Notes/ContextNoteCardWidget.hpp"
#include "Quorvel/Notes/ContextNoteListWidget.hpp"
#include "Quorvel/Notes/ContextNoteText.hpp"
#include "Quorvel/Notes/ContextNoteTextView.hpp"
#include "SharedUI/Theme/ColorMix.hpp"
#include "SharedUI/Widgets/OneLineLabel.hpp"
#include "SharedUI/Contexts/ProductivityPickerWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/StatusPillButton.hpp"
#include "tests/Quorvel/Inspector/InspectorFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using Section = ContextDetailView::Section;

class InspectorSectionsWidgetTest : public test::InspectorFixture {
protected:
    InspectorSectionsWidgetTest()
    {
        day.contexts[1].name = "<i>x</i>";
        day.contexts[1].about = "Drafting the <b>launch</b> note";
        day.apps[1] = AppRecord { .bundleID = "org.example.Editor", .name = "Editor" };
        day.hosts[2] = HostRecord { .name = "a-very-long-subdomain-name.documentation.example.com" };
        addSession(11, 1, "Morning", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
        addSession(12, 1, "Noon", wall(2026, 3, 11, 12), wall(2026, 3, 11, 13));
        day.sessionFlags[12] = "too long";
        addActivity(101, 1, 11, wall(2026, 3, 11, 9), wall(2026, 3, 11, 9, 30), "Outline");
        contextUsage[1] = { { AppSiteUsage::Item::host(2), 3600, Date(0) }, { AppSiteUsage::Item::app(1), 60, Date(0) } };
    }

    ~InspectorSectionsWidgetTest() override
    {
        widgets.clear();
        QtTheme::apply(Appearance::light);
    }

    ContextDetailViewWidget& show(int width = 300, int height = 900, ContextSelection selection = contextOf(1))
    {
        const auto view = makeView(selection);
        widgets.push_back(std::make_unique<ContextDetailViewWidget>(view, nullptr));
        auto& widget = *widgets.back();
        widget.resize(width, height);
        widget.show();
        settle();
        QApplication::processEvents();
        return widget;
    }

    std::vector<std::unique_ptr<ContextDetailViewWidget>> widgets;
};

TEST_F(InspectorSectionsWidgetTest, NamesAreShownAsTheCharactersTheyHold)
{
    auto& widget = show();
    auto* sections = widget.sections();
    ASSERT_NE(sections, nullptr);
    auto* name = qobject_cast<QLabel*>(sections->titleName());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), "<i>x</i>");
    EXPECT_EQ(sections->sections().front(), Section::title);

    // A project name with room for it is not cut: a context without one says "None" whole.
    const auto buttons = sections->findChildren<QToolButton*>();
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const QToolButton* button) {
        return button->isVisible() && button->text() == QStringLiteral("None");
    }));
}

TEST_F(InspectorSectionsWidgetTest, ThePressedProminentPillIsDarkerThanTheAccent)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        auto& widget = show();
        auto* pill = widget.sections()->statusButton();
        ASSERT_NE(pill, nullptr);
        const QColor accent = QtTheme::color(ColorToken::accent);
        EXPECT_TRUE(test::near(test::grabbed(*pill).pixelColor(3, pill->height() / 2), accent));
        pill->setDown(true);
        const QColor pressed = test::grabbed(*pill).pixelColor(3, pill->height() / 2);
        EXPECT_LT(oklabLightness({ static_cast<std::uint8_t>(pressed.red()), static_cast<std::uint8_t>(pressed.green()),
                      static_cast<std::uint8_t>(pressed.blue()) }),
            oklabLightness({ static_cast<std::uint8_t>(accent.red()), static_cast<std::uint8_t>(accent.green()),
                static_cast<std::uint8_t>(accent.blue()) }));
    }
}

TEST_F(InspectorSectionsWidgetTest, AFlaggedSessionShowsItsOrangeFlagAndAnUnflaggedOneOnlyWhileHovered)
{
    auto& widget = show();
    auto* sections = widget.sections();
    auto& flagged = sections->session(12)->flagButton();
    auto& unflagged = sections->session(11)->flagButton();
    EXPECT_TRUE(flagged.isShown());
    const QImage flag = test::grabbed(flagged);
    bool orange = false;
    for (int y = 0; y < flag.height() && !orange; ++y) {
        for (int x = 0; x < flag.width() && !orange; ++x)
            orange = test::near(flag.pixelColor(x, y), QtTheme::color(ColorToken::overBudget), 40);
    }
    EXPECT_TRUE(orange);

    EXPECT_FALSE(unflagged.isShown());
    EXPECT_TRUE(unflagged.testAttribute(Qt::WA_TransparentForMouseEvents));
    widget.view().sessionEntered(11);
    EXPECT_TRUE(sections->session(11)->flagButton().isShown());
    widget.view().sessionLeft(11);
    EXPECT_FALSE(sections->session(11)->flagButton().isShown());
}

TEST_F(InspectorSectionsWidgetTest, ALongNameIsCutInTheMiddleAndItsTimeIsNever)
{
    auto& widget = show(240);
    auto* sections = widget.sections();
    ASSERT_NE(sections->contextUsage(), nullptr);
    const auto& row = *sections->contextUsage()->rows().front();
    EXPECT_EQ(row.row().name, "a-very-long-subdomain-name.documentation.example.com");
    EXPECT_LT(row.name().width(), row.name().sizeHint().width());
    ASSERT_NE(row.duration(), nullptr);
    EXPECT_GE(row.duration()->width(), row.duration()->sizeHint().width());
    EXPECT_EQ(row.duration()->text(), "1 h 0 min");
    EXPECT_NE(row.openSiteButton(), nullptr);
}

// A row as wide as its icon, its name, its button, the gap of 8 and its time shows the whole name;
// a point less cuts it.
TEST_F(InspectorSectionsWidgetTest, ANameIsCutOnlyWhereItsRowHasNoRoomForIt)
{
    const auto view = makeView(contextOf(1));
    for (const bool site : { true, false }) {
        SCOPED_TRACE(site ? "site" : "app");
        const ContextDetailView::UsageRow shown { site ? AppSiteUsage::Item::host(2) : AppSiteUsage::Item::app(1),
            site ? "www.figma.com" : "LibreOffice Impress", "40 min",
            site ? std::optional<std::string>("https://www.figma.com") : std::nullopt };
        UsageRowWidget row(shown, view, nullptr);
        const int button = row.openSiteButton() ? 4 + row.openSiteButton()->sizeHint().width() : 0;
        const int needed = 16 + 6 + row.name().sizeHint().width() + button + 8 + row.duration()->sizeHint().width();
        for (const int width : { needed, needed + 40, needed - 1 }) {
            SCOPED_TRACE(width);
            row.resize(width, row.sizeHint().height());
            row.show();
            QApplication::processEvents();
            EXPECT_EQ(row.name().width() >= row.name().sizeHint().width(), width >= needed);
            EXPECT_EQ(row.duration()->geometry().right(), width - 1); // at the trailing edge, whole
            EXPECT_EQ(row.duration()->width(), row.duration()->sizeHint().width());
        }
    }
}

// A click on the words of a disclosure ("1 more", a session's time and name) opens it, as one on
// its chevron or its empty part does.
TEST_F(InspectorSectionsWidgetTest, AClickOnTheWordsOfADisclosureOpensIt)
{
    auto& widget = show();
    const auto clickOnWords = [](InspectorDisclosure& toggle, int index) {
        const auto words = toggle.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_GT(words.size(), index);
        // To the widget there that takes mouse events, as the window system delivers it.
        const QPoint point = words[index]->geometry().center();
        QWidget* target = toggle.childAt(point);
        if (!target)
            target = &toggle;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&toggle, point));
        QApplication::processEvents();
    };
    ASSERT_NE(widget.sections()->contextUsage()->toggle(), nullptr);
    ASSERT_FALSE(widget.sections()->contextUsage()->toggle()->isExpanded());
    clickOnWords(*widget.sections()->contextUsage()->toggle(), 1); // after the chevron
    settle();
    EXPECT_TRUE(widget.sections()->contextUsage()->toggle()->isExpanded()) << "\"1 more\" took the click";

    for (const int words : { 1, 2 }) { // the time, the name
        SCOPED_TRACE(words);
        auto& session = widget.sections()->session(11)->toggle();
        const bool expanded = session.isExpanded();
        clickOnWords(session, words);
        settle();
        EXPECT_NE(widget.sections()->session(11)->toggle().isExpanded(), expanded);
    }
}

TEST_F(InspectorSectionsWidgetTest, TheFlagEditorHangsFromItsControlAndClosesWithTheView)
{
    auto& widget = show();
    widget.view().pressSessionFlag(day.sessions[11]);
    QApplication::processEvents();
    ASSERT_NE(widget.flagEditor(), nullptr);
    EXPECT_TRUE(widget.sections()->session(11)->flagButton().isShown());
    widget.view().setFlagPopover(std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(widget.flagEditor(), nullptr);

    widget.view().setFlagPopover(FlagPopover::context(1, FlagPopover::Anchor::moreButton));
    QApplication::processEvents();
    ASSERT_NE(widget.flagEditor(), nullptr);
    widget.flagEditor()->close(); // as a click outside does
    QApplication::processEvents();
    EXPECT_EQ(widget.view().flagPopover(), std::nullopt);
}

TEST_F(InspectorSectionsWidgetTest, BothPickerSegmentsAreEquallyWideInEitherLanguage)
{
    for (const auto resolved : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        language = resolved;
        auto& widget = show();
        auto* picker = widget.sections()->picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->segmentRect(0).width(), picker->segmentRect(1).width());
        EXPECT_EQ(picker->width(), static_cast<int>(std::ceil(2 * picker->segmentRect(0).width())));
        EXPECT_EQ(picker->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(picker->accessibleName().toStdString(), localizedString("contextProductivityLabel", resolved));
    }
}

TEST_F(InspectorSectionsWidgetTest, AClickedSegmentShowsAtOnceStaysWhenTheStoreFollowsAndReturnsASecondLaterWhenNot)
{
    auto& widget = show();
    const auto picker = [&] { return widget.sections()->picker(); };
    // The selected segment is the raised one, in the surface colour.
    const auto raised = [&](int segment) {
        const QImage image = test::grabbed(*picker());
        const QRectF rect = picker()->segmentRect(segment);
        return test::near(image.pixelColor(static_cast<int>(rect.left()) + 5, static_cast<int>(rect.center().y())),
            QtTheme::color(ColorToken::surface));
    };
    const auto clickOn = [&](int segment) {
        QTest::mouseClick(picker(), Qt::LeftButton, Qt::NoModifier, picker()->segmentRect(segment).center().toPoint());
    };
    const auto pass = [&](double seconds) {
        clock->advance(seconds);
        settle();
        QApplication::processEvents();
    };
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(raised(0));
    EXPECT_FALSE(raised(1));

    clickOn(1);
    EXPECT_TRUE(raised(1)); // at once
    EXPECT_FALSE(raised(0));
    runUntil([&] { return contextValue("productivity = 'unproductive'", 1) == 1; });
    // The day comes back with the stored value: no flicker, and nothing returns a second later.
    day.contexts[1].productivity = ContextProductivity::unproductive;
    widget.view().setInputs(inputs(contextOf(1)));
    QApplication::processEvents();
    EXPECT_TRUE(raised(1));
    pass(1);
    EXPECT_TRUE(raised(1));

    // The store does not follow this one: it shows for a second, then the shown value returns.
    clickOn(0);
    EXPECT_TRUE(raised(0));
    pass(0.9);
    EXPECT_TRUE(raised(0));
    pass(0.1);
    EXPECT_TRUE(raised(1));
    EXPECT_FALSE(raised(0));
}

TEST_F(InspectorSectionsWidgetTest, ContentTallerThanTheCardKeepsItsHeightAndScrolls)
{
    day.contexts[1].latest = "Comparing the three drafts of the launch note and moving the best lines into one";
    for (int note = 0; note < 4; ++note)
        insertNote(1, "A note with a few words on the card, long enough to wrap onto a second line", 1'773'234'000'000 + note);
    auto& widget = show(300, 320);
    widget.view().toggleSession(11);
    // A new size travels up one level of layouts per round of events.
    for (int round = 0; round < 10; ++round)
        QApplication::processEvents();
    ASSERT_EQ(widget.noteList()->cards().size(), 4u);

    // Every section, note card and text inside them, at the width it got.
    auto* content = widget.detailArea()->widget();
    for (QWidget* child : content->findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        const int needed = child->hasHeightForWidth() ? child->heightForWidth(child->width()) : child->sizeHint().height();
        EXPECT_GE(child->height(), needed) << child->metaObject()->className() << " at y " << child->mapTo(content, QPoint()).y();
    }

    const auto* scrollBar = widget.detailArea()->verticalScrollBar();
    const int viewport = widget.detailArea()->viewport()->height();
    const int noteEnd = widget.noteEnd()->y() + static_cast<int>(ContextDetailView::contentBottomPadding);
    EXPECT_GT(noteEnd, 2 * viewport);
    EXPECT_EQ(scrollBar->maximum(), noteEnd - viewport); // all of it, and no blank room after it

    // Scrolled from its top, the detail area is cut at a hairline under the header row.
    auto* header = widget.header();
    const QPoint edge = header->mapTo(&widget, QPoint(header->width() / 2, header->height() - 1));
    const QColor surface = QtTheme::color(ColorToken::surface);
    const QColor separator = QtTheme::color(ColorToken::separator);
    EXPECT_TRUE(test::near(test::grabbed(widget).pixelColor(edge), surface));
    widget.detailArea()->verticalScrollBar()->setValue(40);
    EXPECT_TRUE(header->isEdgeShown());
    EXPECT_TRUE(test::near(test::grabbed(widget).pixelColor(edge), test::over(separator, separator.alphaF(), surface)));
    widget.detailArea()->verticalScrollBar()->setValue(0);
    EXPECT_FALSE(header->isEdgeShown());
}

// Long texts at the inspector's own width, the size at which they were cut: what the context is
// about, a session's name and a note of three paragraphs with a checklist each take all their
// lines, and the note shows at its full measured height on its card with nothing of its own to
// scroll; the project's name on one line ends in an ellipsis. In both appearances and both
// languages.
TEST_F(InspectorSectionsWidgetTest, LongTextsTakeAllTheirLinesAtTheInspectorsWidth)
{
    struct Texts {
        AppLanguage::Resolved language;
        std::string about;
        std::string session;
        std::string note;
    };
    const std::vector<Texts> cases {
        { AppLanguage::Resolved::english,
            "Reviewing the launch page copy with the design team, trimming the hero text and checking that every "
            "claim links to a source the legal team approved last week.",
            "Landing page hero rewrite and the pricing table review",
            "The hero says too much. Cut the second sentence and move the pricing claim below the fold.\n\n"
            "Legal wants a source for every number; the analytics export from Monday has them.\n\n"
            "- [x] Send the draft to Mina\n- [ ] Ask legal about the comparison table\n- [ ] Update the screenshots" },
        { AppLanguage::Resolved::korean,
            "디자인 팀과 출시 페이지 문구를 검토하면서 첫 화면의 문장을 줄이고, 모든 주장이 지난주 법무팀이 "
            "승인한 출처에 연결되는지 확인하고 있습니다.",
            "랜딩 페이지 첫 화면 다시 쓰기와 가격표 검토",
            "첫 화면의 문장이 너무 깁니다. 두 번째 문장을 빼고 가격 이야기는 아래로 옮깁니다.\n\n"
            "법무팀은 모든 숫자에 출처를 원합니다. 월요일에 내보낸 분석 자료에 다 있습니다.\n\n"
            "- [x] 미나에게 초안 보내기\n- [ ] 비교표에 대해 법무팀에 묻기\n- [ ] 스크린숏 새로 찍기" },
    };
    projects.push_back(ProjectRecord { .id = 4, .name = "Launch of the new pricing page and the announcement", .color = "pink", .icon = "star.fill" });
    day.contexts[1].projectID = 4;
    for (const auto& texts : cases) {
        language = texts.language;
        day.contexts[1].about = texts.about;
        day.sessions[11].name = texts.session;
        insertNote(1, texts.note, 1'773'234'000'000);
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            QtTheme::apply(appearance);
            auto& widget = show(280, 1400);
            for (int round = 0; round < 10; ++round)
                QApplication::processEvents();
            const std::string name = std::string(texts.language == AppLanguage::Resolved::korean ? "korean" : "english")
                + (appearance == Appearance::dark ? "-dark" : "-light");
            test::keepPicture(widget, "INSPECTOR_PICTURES", "long-texts-" + name);
            const QImage picture = test::grabbed(widget);
            const auto inCard = [&widget](const QWidget& child, const QRect& area) {
                return QRect(child.mapTo(&widget, area.topLeft()), area.size());
            };
            // The last line of a text: its bottom line's height, at the bottom of its label.
            const auto lastLine = [&](const QLabel& label) {
                const int line = QFontMetrics(label.font()).height();
                return inCard(label, QRect(0, label.height() - line, label.width(), line));
            };

            auto* content = widget.detailArea()->widget();
            for (QWidget* child : content->findChildren<QWidget*>()) {
                if (!child->isVisible())
                    continue;
                const int needed = child->hasHeightForWidth() ? child->heightForWidth(child->width()) : child->sizeHint().height();
                EXPECT_GE(child->height(), needed) << name << ": " << child->metaObject()->className() << " at y "
                                                   << child->mapTo(content, QPoint()).y();
            }
            for (const std::string& text : { texts.about, texts.session }) {
                const QLabel* label = nullptr;
                for (auto* shown : content->findChildren<QLabel*>())
                    if (shown->isVisible() && shown->text().toStdString() == text)
                        label = shown;
                ASSERT_NE(label, nullptr) << name << ": " << text;
                EXPECT_GT(label->height(), 2 * QFontMetrics(label->font()).height()) << name << ": " << text;
                EXPECT_GT(test::inkContrast(picture, lastLine(*label)), 3) << name << ": the last line of " << text;
            }

            const QToolButton* project = nullptr;
            for (auto* button : content->findChildren<QToolButton*>())
                if (button->isVisible() && button->text().startsWith(QStringLiteral("Launch of")))
                    project = button;
            ASSERT_NE(project, nullptr) << name;
            EXPECT_TRUE(project->text().endsWith(QChar(0x2026))) << name << ": " << project->text().toStdString();
            EXPECT_LE(project->mapTo(content, QPoint(project->width(), 0)).x(), widget.contentWidth() + 16) << name;

            ASSERT_EQ(widget.noteList()->cards().size(), 1u);
            const ContextNoteCardWidget& card = *widget.noteList()->cards().front();
            ContextNoteTextView* view = card.textView()->richView();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->height(), static_cast<int>(view->measure(view->width()).height())) << name;
            EXPECT_EQ(view->verticalScrollBar()->maximum(), 0) << name;
            const QTextBlock last = view->document()->lastBlock();
            const QRectF lastBlock = view->document()->documentLayout()->blockBoundingRect(last);
            const QRect lastItem = inCard(*view->viewport(), lastBlock.toAlignedRect());
            EXPECT_LE(lastItem.bottom(), card.mapTo(&widget, QPoint(0, card.height())).y() - 8) << name;
            EXPECT_GT(test::inkContrast(picture, lastItem), 3) << name << ": the checklist's last item";
            widgets.clear();
        }
        day.sessions[11].name = "Morning";
        db->run("DELETE FROM context_notes");
    }
}

// A selected activity shows its time span, its apps and sites in the headline font without their
// times (a right click on one still offers to block it) and its whole text; an activity the day
// counts no usage for names its app instead.
TEST_F(InspectorSectionsWidgetTest, AnActivityShowsItsTimeItsAppsAndSitesAndItsWholeText)
{
    day.activities.front().text = "Outlining the launch note: the hero, the pricing table and the three claims that "
                                  "need a source before the review on Friday";
    activityUsage[101] = { { AppSiteUsage::Item::app(1), 1200, Date(0) }, { AppSiteUsage::Item::host(2), 600, Date(0) } };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        auto& widget = show(280, 600, activityOf(101));
        const ActivityDetailWidget* activity = widget.activity();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(widget.sections(), nullptr);
        ASSERT_EQ(activity->rows().size(), 2u);
        EXPECT_EQ(activity->rows()[0]->row().name, "Editor");
        EXPECT_EQ(activity->rows()[0]->duration(), nullptr);
        EXPECT_NE(activity->rows()[1]->openSiteButton(), nullptr);
        EXPECT_EQ(activity->app(), nullptr);
        const QLabel& text = activity->text();
        EXPECT_GE(text.height(), text.heightForWidth(text.width()));
        EXPECT_GT(text.height(), 2 * QFontMetrics(text.font()).height());
        const int line = QFontMetrics(text.font()).height();
        const QRect lastLine(text.mapTo(&widget, QPoint(0, text.height() - line)), QSize(text.width(), line));
        EXPECT_GT(test::inkContrast(test::grabbed(widget), lastLine), 3);
        test::keepPicture(widget, "INSPECTOR_PICTURES", appearance == Appearance::dark ? "activity-dark" : "activity-light");
        widgets.clear();
    }
    QtTheme::apply(Appearance::light);

    activityUsage.erase(101);
    auto& widget = show(280, 600, activityOf(101));
    ASSERT_NE(widget.activity(), nullptr);
    EXPECT_TRUE(widget.activity()->rows().empty());
    ASSERT_NE(widget.activity()->app(), nullptr);
    EXPECT_EQ(widget.activity()->app()->text(), "Text Editor");
}

} // namespace
} // namespace quorvel

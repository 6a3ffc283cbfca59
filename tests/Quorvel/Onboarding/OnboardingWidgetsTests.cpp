#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "Quorvel/Onboarding/OnboardingChoiceRowWidget.hpp"
#include "Quorvel/Onboarding/OnboardingConnectStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingGrantedWidget.hpp"
#include "Quorvel/Onboarding/OnboardingHeaderWidget.hpp"
#include "Quorvel/Onboarding/OnboardingIconTileWidget.hpp"
#include "Quorvel/Onboarding/OnboardingInfoStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingModelStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "Quorvel/Onboarding/OnboardingRowLook.hpp"
#include "Quorvel/Onboarding/StepDotsWidget.hpp"
#include "Quorvel/Settings/ModelSearchListWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/Quorvel/Onboarding/OnboardingPictures.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using Step = OnboardingFlow::Step;
using Method = OnboardingConnectStep::Method;

const std::vector<Step> allSteps { OnboardingFlow::steps.begin(), OnboardingFlow::steps.end() };

using test::keep;

void pressReturn(QWidget& target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
}

class OnboardingWidgetsTest : public test::ModelServicesFixture {
protected:
    ~OnboardingWidgetsTest() override { QtTheme::apply(Appearance::light); }

    static constexpr std::array<Appearance, 2> appearances { Appearance::light, Appearance::dark };
};

TEST_F(OnboardingWidgetsTest, AFrameWithoutStepsIsOnlyTheSurface)
{
    for (const auto appearance : appearances) {
        QtTheme::apply(appearance);
        auto* content = new QLabel("content");
        auto* actions = new OnboardingPrimaryButton("Go", [] {});
        OnboardingFrameWidget frame({ {}, Step::welcome, [] {} }, AppLanguage::Resolved::english, content, actions);
        frame.show();
        const QImage image = test::grabbed(frame);
        ASSERT_EQ(image.size(), QSize(500, 440));
        const QColor surface = QtTheme::color(ColorToken::surface);
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                ASSERT_TRUE(test::near(image.pixelColor(x, y), surface, 1)) << x << "," << y;
    }
}

TEST_F(OnboardingWidgetsTest, DotsLightUpToTheCurrentStep)
{
    struct Case {
        std::vector<Step> steps;
        Step step;
        std::vector<bool> lit;
    };
    const std::vector<Case> cases {
        { allSteps, Step::welcome, { true, false, false, false } },
        { allSteps, Step::permissions, { true, true, true, false } },
        { allSteps, Step::done, { true, true, true, true } },
        { { Step::welcome, Step::permissions, Step::done }, Step::ai, { true, false, false } },
    };
    for (const auto& [steps, step, lit] : cases) {
        OnboardingFrameWidget frame({ steps, step, {} }, AppLanguage::Resolved::english, new QWidget, new QWidget);
        frame.show();
        QApplication::processEvents();
        const QImage image = test::grabbed(frame.dots());
        ASSERT_EQ(frame.dots().dots().count, static_cast<int>(lit.size()));
        for (std::size_t index = 0; index < lit.size(); ++index) {
            const QPointF centre = frame.dots().dotRect(static_cast<int>(index)).center();
            const QColor pixel = image.pixelColor(centre.toPoint());
            EXPECT_EQ(test::near(pixel, QtTheme::color(ColorToken::accent), 30), lit[index]) << index;
        }
    }
}

TEST_F(OnboardingWidgetsTest, WelcomeHasNoBackButtonAndReturnPressesOnlyThePrimaryButton)
{
    int nexts = 0;
    int backs = 0;
    OnboardingInfoStepWidget welcome(OnboardingInfoStep(allSteps, Step::welcome, {}, [&] { ++nexts; }), AppLanguage::Resolved::english);
    welcome.show();
    EXPECT_FALSE(welcome.frame().backButton().isVisible());
    ASSERT_NE(welcome.primary(), nullptr);
    EXPECT_EQ(welcome.primary()->text(), "Get Started");
    pressReturn(*welcome.primary());
    EXPECT_EQ(nexts, 1);

    OnboardingInfoStepWidget done(OnboardingInfoStep(allSteps, Step::done, [&] { ++backs; }, [&] { ++nexts; }), AppLanguage::Resolved::korean);
    done.show();
    ASSERT_TRUE(done.frame().backButton().isVisible());
    EXPECT_EQ(done.frame().backButton().text().toStdString(), localizedString("onboardingBack", AppLanguage::Resolved::korean));
    pressReturn(done.frame().backButton()); // the back button has no shortcut
    EXPECT_EQ(backs, 0);
    EXPECT_EQ(nexts, 2);
    done.frame().backButton().click();
    EXPECT_EQ(backs, 1);

    OnboardingInfoStepWidget other(OnboardingInfoStep(allSteps, Step::ai, {}, [&] { ++nexts; }), AppLanguage::Resolved::english);
    EXPECT_EQ(other.primary(), nullptr);
    pressReturn(other.frame());
    EXPECT_EQ(nexts, 2);
    const test::StagedAppIcon icon;
    for (const auto appearance : appearances) {
        QtTheme::apply(appearance);
        for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            for (const Step step : { Step::welcome, Step::done }) {
                OnboardingInfoStepWidget page(OnboardingInfoStep(allSteps, step, [] {}, [] {}), language);
                page.show();
                keep(page, std::string("info-") + (step == Step::welcome ? "welcome" : "done") + (appearance == Appearance::dark ? "-dark" : "-light")
                        + (language == AppLanguage::Resolved::korean ? "-ko" : ""));
            }
        }
    }
}

// The welcome page draws the application's icon as it is when the page is made, at 64 points;
// the generic application symbol while the program has none.
TEST_F(OnboardingWidgetsTest, TheWelcomeIconIsTheApplicationsIcon)
{
    const QColor violet(0x6a, 0x3d, 0xe8);
    const auto centreOfIcon = [&] {
        OnboardingInfoStepWidget page(OnboardingInfoStep(allSteps, Step::welcome, {}, [] {}), AppLanguage::Resolved::english);
        page.show();
        QLabel* icon = nullptr;
        for (auto* label : page.findChildren<QLabel*>())
            if (label->size() == QSize(64, 64))
                icon = label;
        EXPECT_NE(icon, nullptr);
        return icon ? test::grabbed(page).pixelColor(icon->mapTo(&page, QPoint(32, 32))) : QColor();
    };
    EXPECT_FALSE(test::near(centreOfIcon(), violet));
    QPixmap own(64, 64);
    own.fill(violet);
    QApplication::setWindowIcon(QIcon(own));
    EXPECT_TRUE(test::near(centreOfIcon(), violet));
    QApplication::setWindowIcon(QIcon());
}

// The warnings Qt writes while it lives.
class QtWarnings {
public:
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> recorded;
        return recorded;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            texts().push_back(message.toStdString());
    }
    QtMessageHandler previous_;
};

TEST_F(OnboardingWidgetsTest, AHeaderWrapsItsLinesWithin410Points)
{
    QtWarnings::texts().clear();
    std::optional<QtWarnings> warnings(std::in_place);
    OnboardingHeaderWidget single({ "Title", {} });
    warnings.reset();
    EXPECT_EQ(QtWarnings::texts(), std::vector<std::string> {}); // no negative size for the empty body
    single.show();
    EXPECT_FALSE(single.body().isVisible());
    const std::string longLine = "a line of plain words that goes on";
    OnboardingHeaderWidget header({ "Title", { longLine + " " + longLine + " " + longLine, "Second" } });
    header.adjustSize();
    header.show();
    EXPECT_LE(header.width(), 410);
    EXPECT_EQ(header.body().text(), QString::fromStdString(longLine + " " + longLine + " " + longLine + "\nSecond"));
    EXPECT_GE(header.body().height(), 3 * header.body().fontMetrics().height());
}

TEST_F(OnboardingWidgetsTest, TilesAndSelectedRowsAreTintedMoreInTheDark)
{
    for (const auto appearance : appearances) {
        QtTheme::apply(appearance);
        OnboardingIconTileWidget tile("key");
        tile.show();
        const QImage tileImage = test::grabbed(tile);
        const QColor behind = tile.palette().window().color();
        const QColor expectedTile = test::over(QtTheme::color(ColorToken::accent), OnboardingRowLook::tileFillAlpha(appearance), behind);
        EXPECT_TRUE(test::near(tileImage.pixelColor(3, 15), expectedTile, 3)) << tileImage.pixelColor(3, 15).name().toStdString();

        int selects = 0;
        OnboardingChoiceRowWidget row({ "key", "Title", "Detail" }, new QLabel("expanded"), [&] { ++selects; });
        row.resize(446, 120);
        row.show();
        EXPECT_FALSE(row.expanded().isVisible());
        EXPECT_TRUE(test::near(test::grabbed(row).pixelColor(4, 30), behind, 1));
        row.setSelected(true);
        EXPECT_TRUE(row.expanded().isVisible());
        const QImage selected = test::grabbed(row);
        const QColor expectedRow = test::over(QtTheme::color(ColorToken::accent), OnboardingRowLook::choiceFillAlpha(appearance), behind);
        EXPECT_TRUE(test::near(selected.pixelColor(4, 30), expectedRow, 3)) << selected.pixelColor(4, 30).name().toStdString();
    }
    EXPECT_DOUBLE_EQ(OnboardingRowLook::tileFillAlpha(Appearance::dark), 0.18);
    EXPECT_DOUBLE_EQ(OnboardingRowLook::choiceFillAlpha(Appearance::light), 0.07);
}

TEST_F(OnboardingWidgetsTest, GrantedFollowsTheChosenAppLanguage)
{
    EXPECT_EQ(OnboardingGrantedWidget(AppLanguage::Resolved::korean).text().text(), QString::fromUtf8("허용됨"));
    EXPECT_EQ(OnboardingGrantedWidget(AppLanguage::Resolved::english).text().text(), "Granted");
}

TEST_F(OnboardingWidgetsTest, TheConnectPageDrawsItsStates)
{
    for (const auto appearance : appearances) {
        QtTheme::apply(appearance);
        for (const auto chosen : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            const auto suffix = std::string(appearance == Appearance::dark ? "-dark" : "-light") + (chosen == AppLanguage::Resolved::korean ? "-ko" : "");
            std::vector<Uuid> connected;
            OnboardingConnectStepWidget page(std::make_unique<OnboardingConnectStep>(
                OnboardingConnectStep::Inputs { allSteps, store, [&](Uuid id) { connected.push_back(id); }, [] {}, [] {} }, services,
                WebBrowser::shared(), [chosen] { return chosen; }));
            page.show();
            EXPECT_TRUE(page.row(Method::subscription).isSelected());
            // A screen reader hears which row is chosen, in the page's language.
            EXPECT_EQ(page.row(Method::subscription).accessibleDescription().toStdString(),
                localizedString("accessibilitySelected", chosen));
            EXPECT_EQ(page.row(Method::apiKey).accessibleDescription(), QString());
            EXPECT_FALSE(page.row(Method::apiKey).expanded().isVisible());
            EXPECT_FALSE(page.primary().isEnabled());
            ASSERT_TRUE(pumpUntil([&] { return page.model().codex().runsUnderWay() == 0; }));
            EXPECT_TRUE(page.primary().isEnabled()); // Check Again
            keep(page, "connect-codex-problem" + suffix);

            installCodex(0);
            page.primary().click();
            ASSERT_TRUE(pumpUntil([&] { return page.model().codex().state() == CodexCheck::State::ready(); }));
            EXPECT_TRUE(page.primary().isEnabled());
            keep(page, "connect-codex-ready" + suffix);
            std::filesystem::remove(bin / "codex");

            page.row(Method::apiKey).header().setFocus();
            QMouseEvent click(QEvent::MouseButtonRelease, QPointF(20, 10), QPointF(20, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&page.row(Method::apiKey).header(), &click);
            EXPECT_EQ(page.model().method(), Method::apiKey);
            EXPECT_TRUE(page.apiKey().isVisible());
            EXPECT_FALSE(page.primary().isEnabled());
            page.apiKey().setText("sk-bad");
            page.model().setApiKey("sk-bad");
            EXPECT_TRUE(page.primary().isEnabled());
            page.model().select(Method::server);
            page.model().setAddress("http://example.com/v1");
            pressReturn(page.address());
            EXPECT_TRUE(page.error(Method::server).isVisible());
            EXPECT_EQ(page.address().text(), "http://example.com/v1");
            keep(page, "connect-server-error" + suffix);

            server.setHandler([](const test::LoopbackHttpServer::Request&) { return modelList({ "m" }); });
            page.model().setAddress(server.url("/v1"));
            pressReturn(page.address());
            EXPECT_TRUE(page.progress().isVisible());
            EXPECT_FALSE(page.later().isVisible());
            EXPECT_FALSE(page.frame().backButton().isVisible());
            keep(page, "connect-testing" + suffix);
            ASSERT_TRUE(pumpUntil([&] { return !connected.empty(); }));
            for (const auto& connection : std::vector<ModelConnection>(store->connections()))
                store->remove(connection.id);
        }
    }
}

TEST_F(OnboardingWidgetsTest, TheModelPageDrawsLoadingFailedAndPicked)
{
    const auto codex = *other->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    for (const auto appearance : appearances) {
        QtTheme::apply(appearance);
        for (const auto chosen : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            const auto suffix = std::string(appearance == Appearance::dark ? "-dark" : "-light") + (chosen == AppLanguage::Resolved::korean ? "-ko" : "");
            other->resetState(codex);
            other->setChecking(true, codex);
            int done = 0;
            OnboardingModelStepWidget page(std::make_unique<OnboardingModelStep>(
                OnboardingModelStep::Inputs { allSteps, other, codex, [&] { ++done; }, [] {} }, services, [chosen] { return chosen; }));
            page.show();
            EXPECT_EQ(page.list().shownContent(), 1);
            EXPECT_FALSE(page.primary().isEnabled());
            keep(page, "model-loading" + suffix);

            other->setChecking(false, codex);
            other->markListFailed(codex);
            EXPECT_EQ(page.list().shownContent(), 2);
            keep(page, "model-failed" + suffix);

            auto listed = models({ "GPT-6 mini", "GPT-6" });
            listed.push_back({ "gpt-6-luna", "GPT-6 Luna", {} });
            other->setModels(listed, codex);
            EXPECT_EQ(page.list().shownContent(), 0);
            EXPECT_TRUE(page.primary().isEnabled());
            keep(page, "model-picked" + suffix);
            pressReturn(page.list().searchField());
            EXPECT_EQ(done, 1);
            EXPECT_EQ(other->assignments().size(), 6u);
        }
    }
}

} // namespace
} // namespace quorvel

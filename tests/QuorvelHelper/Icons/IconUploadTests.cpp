// App and site icons drawn from fixture desktop entries, a hicolor theme and stored favicons in a
// private data folder, uploaded sealed to the fake account server and opened by the fake phone.

#include <fstream>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <gmock/gmock.h>

#include "AccountCore/AccountFailure.hpp"
#include "QuorvelHelper/Icons/AppSiteIcon.hpp"
#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"
#include "tests/support/FakePhone.hpp"
#include "tests/support/LogRecorder.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using SiteKind = Registration::AppSite::Kind;
using Response = test::FakeAccountServer::Response;

// A picture of `side` pixels: red on the left half, blue on the right.
QImage halves(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, side / 2, side, Qt::red);
    painter.fillRect(side / 2, 0, side - side / 2, side, Qt::blue);
    return image;
}

Bytes png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

void write(const std::filesystem::path& file, std::string_view text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class IconUploadTest : public test::RegistrarTest {
protected:
    IconUploadTest()
    {
        const auto data = folder / "data";
        const auto theme = data / "icons/hicolor";
        write(theme / "index.theme",
            "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,256x256/apps,scalable/apps\n\n"
            "[48x48/apps]\nSize=48\nType=Fixed\n\n[256x256/apps]\nSize=256\nType=Fixed\n\n"
            "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        std::filesystem::create_directories(theme / "256x256/apps");
        std::filesystem::create_directories(theme / "48x48/apps");
        halves(256).save(QString::fromStdString((theme / "256x256/apps/org.example.big.png").string()));
        halves(48).save(QString::fromStdString((theme / "48x48/apps/org.example.small.png").string()));
        QImage generic(256, 256, QImage::Format_ARGB32);
        generic.fill(Qt::green);
        generic.save(QString::fromStdString((theme / "256x256/apps/application-x-executable.png").string()));
        write(theme / "scalable/apps/org.example.vector.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="5" height="10" fill="#f00"/>)"
            R"(<rect x="5" width="5" height="10" fill="#00f"/></svg>)");
        for (const auto& [id, icon] : { std::pair("org.example.Big", "org.example.big"),
                 std::pair("org.example.Small", "org.example.small"), std::pair("org.example.Vector", "org.example.vector") })
            write(data / "applications" / (std::string(id) + ".desktop"),
                std::string("[Desktop Entry]\nType=Application\nName=") + id + "\nIcon=" + icon + "\n");
        // An installed app whose entry names no icon, and one whose icon the theme does not have yet.
        write(data / "applications/org.example.Plain.desktop", "[Desktop Entry]\nType=Application\nName=Plain\n");
        write(data / "applications/org.example.Later.desktop",
            "[Desktop Entry]\nType=Application\nName=Later\nIcon=org.example.later\n");
        laterIcon = theme / "256x256/apps/org.example.later.png";

        auto services = environment();
        services.icons = std::make_shared<AppSiteIcon>(
            DesktopApps({ data / "applications" }), IconTheme("hicolor", { data / "icons" }));
        registrar = ContextRegistrar::make(std::move(services));
    }

    void pending(SiteKind kind, const std::string& key) { store->addIconUploads({ { kind, key } }); }
    // A host with a stored favicon.
    void favicon(const std::string& host, const Bytes& icon)
    {
        db->run("INSERT OR IGNORE INTO sites (domain) VALUES (?)", { host });
        db->run("INSERT INTO hosts (name, site_id, icon) VALUES (?, (SELECT id FROM sites WHERE domain = ?), ?)",
            { host, host, icon });
    }
    void upload(std::set<Registration::AppSiteKey>& skip)
    {
        const auto connection = connect();
        run(registrar->uploadIcons(connection, *store, skip));
    }
    void upload()
    {
        std::set<Registration::AppSiteKey> skip;
        upload(skip);
    }
    std::vector<std::string> puts() const
    {
        std::vector<std::string> targets;
        for (const auto& request : server.requests())
            targets.push_back(request.method + " " + request.target);
        return targets;
    }
    std::string putOf(SiteKind kind, const std::string& key) const { return "PUT /v1/" + phone.iconPath(kind, key); }
    std::vector<std::string> stillPending() const
    {
        std::vector<std::string> keys;
        for (const auto& icon : store->pendingIconUploads())
            keys.push_back(icon.key);
        return keys;
    }
    // The picture the phone opens for the key.
    QImage opened(SiteKind kind, const std::string& key) const
    {
        const auto icon = phone.icon(kind, key);
        return icon ? QImage::fromData(reinterpret_cast<const uchar*>(icon->data()), static_cast<int>(icon->size()), "PNG")
                    : QImage();
    }

    test::FakePhone phone { server, Bytes(32, 0x5A) };
    std::filesystem::path laterIcon;
};

TEST_F(IconUploadTest, AppIconsAreDrawnAt96FromTheSmallestPictureOfAtLeast128)
{
    struct Case {
        const char* id;
        QColor left;
        QColor right;
    };
    for (const auto& [id, left, right] : { Case { "org.example.Big", Qt::red, Qt::blue },
             Case { "org.example.Vector", Qt::red, Qt::blue }, Case { "org.unknown.App", Qt::green, Qt::green } })
        pending(SiteKind::app, id);
    upload();

    for (const auto& [id, left, right] : { Case { "org.example.Big", Qt::red, Qt::blue },
             Case { "org.example.Vector", Qt::red, Qt::blue }, Case { "org.unknown.App", Qt::green, Qt::green } }) {
        SCOPED_TRACE(id);
        const QImage picture = opened(SiteKind::app, id);
        ASSERT_EQ(picture.size(), QSize(96, 96));
        EXPECT_EQ(picture.pixelColor(10, 48), left);
        EXPECT_EQ(picture.pixelColor(86, 48), right);
    }
    EXPECT_EQ(server.requests().at(0).header("Content-Type"), "application/octet-stream");
    EXPECT_THAT(stillPending(), IsEmpty());
}

TEST_F(IconUploadTest, AnAppWithoutALargePictureOrASiteWithoutAReadableIconStaysPendingSilently)
{
    const test::LogRecorder log;
    pending(SiteKind::app, "org.example.Small");
    pending(SiteKind::site, "broken.example.com");
    favicon("broken.example.com", bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    std::set<Registration::AppSiteKey> skip;
    upload(skip);

    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_EQ(skip, (std::set<Registration::AppSiteKey> { { SiteKind::app, "org.example.Small" }, { SiteKind::site, "broken.example.com" } }));
    EXPECT_THAT(stillPending(), ElementsAre("org.example.Small", "broken.example.com"));
    EXPECT_THAT(log.messagesContaining("아이콘"), IsEmpty());
}

TEST_F(IconUploadTest, AnInstalledAppWithoutItsIconStaysPendingUntilTheThemeHasIt)
{
    const test::LogRecorder log;
    pending(SiteKind::app, "org.example.Later");
    pending(SiteKind::app, "org.example.Plain");
    upload();
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_THAT(stillPending(), ElementsAre("org.example.Later", "org.example.Plain"));
    EXPECT_THAT(log.messagesContaining("아이콘"), IsEmpty());

    // Once its icon is installed the next pass draws that one, not the generic icon.
    halves(256).save(QString::fromStdString(laterIcon.string()));
    upload();
    EXPECT_THAT(puts(), ElementsAre(putOf(SiteKind::app, "org.example.Later")));
    const QImage picture = opened(SiteKind::app, "org.example.Later");
    EXPECT_EQ(picture.pixelColor(10, 48), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(86, 48), QColor(Qt::blue));
    EXPECT_THAT(stillPending(), ElementsAre("org.example.Plain"));
}

TEST_F(IconUploadTest, ASmallFaviconIsScaledUpAndTheAppGoesFirst)
{
    pending(SiteKind::site, "example.com");
    favicon("example.com", png(halves(16)));
    pending(SiteKind::app, "org.example.Big");
    upload();

    EXPECT_THAT(puts(), ElementsAre(putOf(SiteKind::app, "org.example.Big"), putOf(SiteKind::site, "example.com")));
    const QImage picture = opened(SiteKind::site, "example.com");
    ASSERT_EQ(picture.size(), QSize(96, 96));
    EXPECT_EQ(picture.pixelColor(10, 48), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(86, 48), QColor(Qt::blue));
}

TEST_F(IconUploadTest, AFailedUploadIsLoggedAndTriedInTheNextPassOnly)
{
    const test::LogRecorder log;
    pending(SiteKind::app, "org.example.Big");
    pending(SiteKind::app, "org.unknown.App");
    server.script("PUT", "v1/" + phone.iconPath(SiteKind::app, "org.example.Big"), Response::json(500, "{}"));
    std::set<Registration::AppSiteKey> skip;
    upload(skip);
    EXPECT_THAT(puts(), ElementsAre(putOf(SiteKind::app, "org.example.Big"), putOf(SiteKind::app, "org.unknown.App")));
    const auto lines = log.messagesContaining("아이콘 등록 실패: ");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_THAT(stillPending(), ElementsAre("org.example.Big"));

    // Later batches of the same pass bring the keys again: nothing goes up twice.
    store->addIconUploads({ { SiteKind::app, "org.example.Big" }, { SiteKind::app, "org.unknown.App" } });
    upload(skip);
    EXPECT_EQ(puts().size(), 2u);

    // The next pass tries it again, at the same path.
    upload();
    EXPECT_THAT(puts(), ElementsAre(putOf(SiteKind::app, "org.example.Big"), putOf(SiteKind::app, "org.unknown.App"),
                            putOf(SiteKind::app, "org.example.Big")));
    EXPECT_THAT(stillPending(), IsEmpty());
    EXPECT_EQ(opened(SiteKind::app, "org.example.Big").size(), QSize(96, 96));
}

TEST_F(IconUploadTest, ARefusedSessionEndsTheStep)
{
    pending(SiteKind::app, "org.example.Big");
    pending(SiteKind::app, "org.unknown.App");
    server.revokeToken(token);
    try {
        upload();
        ADD_FAILURE() << "no failure";
    } catch (const AccountFailure& failure) {
        EXPECT_EQ(failure.code(), AccountFailure::Code::unauthorized);
    }
    EXPECT_EQ(puts().size(), 1u);
    EXPECT_THAT(stillPending(), ElementsAre("org.example.Big", "org.unknown.App"));
}

} // namespace
} // namespace quorvel

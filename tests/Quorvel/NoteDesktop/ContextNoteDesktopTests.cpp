// The note text view on a real X display of the test's own: what other X clients read from the
// clipboard after a copy, and which links reach the desktop's URL handler.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"
#include "Quorvel/Notes/ContextNoteTextView.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/ClipboardProbe.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

void write(const std::filesystem::path& path, const std::string& contents)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << contents;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
}

// The X display, a private home whose XDG folders name a stand-in URL handler for http, https,
// mailto, file and text files (it appends each target it gets to a file), and the application.
class DesktopEnvironment : public ::testing::Environment {
public:
    static inline DesktopEnvironment* current = nullptr;

    std::filesystem::path openedLog() const { return folder_ / "opened.log"; }
    std::filesystem::path folder() const { return folder_.path(); }

    void SetUp() override
    {
        desktop_ = std::make_unique<test::XvfbDesktop>(test::XvfbDesktop::Options { .windowManager = false });
        const auto home = folder_ / "home";
        const auto handler = folder_ / "handler.sh";
        write(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedLog().string() + "'\n");
        std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
        write(home / "data" / "applications" / "quorvel-test-handler.desktop",
            "[Desktop Entry]\nType=Application\nName=Handler\nExec=" + handler.string()
                + " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;"
                  "x-scheme-handler/file;text/plain;\n");
        std::string defaults = "[Default Applications]\n";
        for (const char* type : { "x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto",
                 "x-scheme-handler/file", "text/plain" })
            defaults += std::string(type) + "=quorvel-test-handler.desktop\n";
        write(home / "config" / "mimeapps.list", defaults);
        std::filesystem::create_directories(home / "empty");

        const std::map<std::string, std::string> variables {
            { "DISPLAY", desktop_->display() },
            { "HOME", home.string() },
            { "XDG_CONFIG_HOME", (home / "config").string() },
            { "XDG_DATA_HOME", (home / "data").string() },
            { "XDG_CONFIG_DIRS", (home / "empty").string() },
            { "XDG_DATA_DIRS", (home / "empty").string() },
            { "QT_QPA_PLATFORM", "xcb" },
            { "BROWSER", "false" }, // never fall back to a real browser
        };
        for (const auto& [name, value] : variables)
            setenv(name.c_str(), value.c_str(), 1);
        for (const char* name : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID" })
            unsetenv(name);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        QtTheme::apply(Appearance::light);
        current = this;
    }

    void TearDown() override
    {
        application_.reset();
        desktop_.reset();
    }

private:
    test::TemporaryDirectory folder_;
    std::unique_ptr<test::XvfbDesktop> desktop_;
    std::unique_ptr<QApplication> application_;
    int argc_ = 1;
    char name_[32] = "QuorvelNoteDesktopTests";
    char* argv_[2] = { name_, nullptr };
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

std::string clipboard(const std::string& target)
{
    return test::clipboardOfOtherClient(target);
}

void show(ContextNoteTextView& view, const std::string& text, std::vector<ContextNoteBlock> blocks)
{
    view.show(text, blocks);
    view.resize(400, view.heightForWidth(400));
    view.QWidget::show();
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return view.isVisible();
    }));
}

void select(ContextNoteTextView& view, int from, int to)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

TEST(ContextNoteDesktopTest, OtherClientsReadTheCopiedNote)
{
    QApplication::clipboard()->setText("before");
    EXPECT_EQ(clipboard("UTF8_STRING"), "before");

    ContextNoteTextView view;
    const std::string text = "- [x] ship it\n- [ ] review\n\nfirst  \nbroken line\n\n`code`";
    show(view, text, ContextNoteMarkdown::blocks(text));
    select(view, 0, view.document()->characterCount() - 1);
    view.copy();

    const std::string targets = clipboard("TARGETS");
    EXPECT_NE(targets.find("text/html"), std::string::npos) << targets;
    EXPECT_NE(targets.find("text/plain"), std::string::npos) << targets;
    EXPECT_EQ(clipboard("text/plain"), "☑\tship it\n☐\treview\nfirst\nbroken line\ncode");
    const std::string html = clipboard("text/html");
    EXPECT_NE(html.find("review"), std::string::npos);

    // Only an insertion point: Copy leaves the clipboard as it was.
    select(view, 3, 3);
    view.copy();
    EXPECT_EQ(clipboard("text/plain"), "☑\tship it\n☐\treview\nfirst\nbroken line\ncode");
}

// Clicks the middle of the first character of a block.
void click(ContextNoteTextView& view, int blockNumber)
{
    const QTextBlock block = view.document()->findBlockByNumber(blockNumber);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + 1);
    const QPoint at = view.cursorRect(cursor).center() - QPoint(3, 0);
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &release);
}

TEST(ContextNoteDesktopTest, OnlyWebAndMailLinksReachTheDesktopHandler)
{
    const auto log = DesktopEnvironment::current->openedLog();
    const auto target = DesktopEnvironment::current->folder() / "secret.txt";
    write(target, "not for notes\n");

    const auto linked = [](const std::string& words, const std::string& url) {
        NoteAttributedText text;
        text.append(words, 0, url);
        return ContextNoteBlock { .kind = ContextNoteBlock::Paragraph {}, .text = text };
    };
    // The blocks never carry a file link; this one is forged to try the view's own check.
    ContextNoteTextView view;
    show(view, "links",
        { linked("local", "file://" + target.string()), linked("secure", "https://example.com/a?b=1"),
            linked("mail", "mailto:someone@example.com") });

    click(view, 0);
    click(view, 1);
    ASSERT_TRUE(test::waitUntil([&] { return readAll(log).find("https://") != std::string::npos; }));
    click(view, 2);
    ASSERT_TRUE(test::waitUntil([&] { return readAll(log).find("mailto:") != std::string::npos; }));
    EXPECT_EQ(readAll(log), "https://example.com/a?b=1\nmailto:someone@example.com\n");
}

} // namespace
} // namespace quorvel

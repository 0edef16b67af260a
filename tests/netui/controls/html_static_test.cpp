// The HTML-like static text as a control: links, "APP:" commands, hover cursor, transparency.
#include "netui/controls/html_static.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QtTest/QTest>

#include "../../platform/ui/gui_test_env.h"
#include "../../platform/ui/test_windows.h"
#include "netui/controls/named_colors.h"
#include "platform/ui/qt_convert.h"

using namespace plat;
using uitest::RecordingWnd;

namespace {

// A parent painted red, with one HTML static in it.
class Host : public CWnd {
public:
    Host() {
        CreateParams p;
        p.style = WS_POPUP | WS_VISIBLE;
        p.rect = RECT{0, 0, 300, 120};
        Create(p, nullptr);
    }
    // Red is used by no other part of these tests, so finding it inside the static's rectangle
    // means the parent was painted there.
    void OnEraseBkgnd(QPainter& painter) override { painter.fillRect(painter.window(), Qt::red); }
};

// Puts the static inside the host and replaces the URL opener with one that notes the address in
// opened, so a click starts no browser. The host is declared before the text, so the child object
// is destroyed before its parent.
class HtmlStatic : public ::testing::Test {
protected:
    void SetUp() override {
        CreateParams p;
        p.id = 1173;
        p.text =
            u"Read the <a href=\"APP:help\">help page</a> or <a href=\"https://example.com/x\">the site</a>.";
        p.rect = RECT{10, 10, 290, 110};
        ASSERT_TRUE(text.Create(p, &host));
        // The opener is set for the class, not for one control, and the lambda holds this fixture.
        // TearDown has to take it out again, or a later test could write into a destroyed vector.
        CXHTMLStatic::SetUrlOpener([this](const QString& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { CXHTMLStatic::SetUrlOpener({}); }

    // A link that wraps has several rectangles; the first is enough for a hit. Link 0 is the APP:
    // command and link 1 the web address, in the order of the text. The index must be valid and
    // the link must have at least one word.
    QPoint LinkCentre(int link) { return text.GetLinks()[static_cast<size_t>(link)].rects.front().center(); }

    Host host;
    CXHTMLStatic text;
    std::vector<QString> opened;
};

}  // namespace

TEST_F(HtmlStatic, AnAppLinkSendsTheMessageOfItsTableEntry) {
    RecordingWnd owner;
    RecordingWnd gone;
    // The handle is read while the window still exists, because the table needs the value of a
    // window that has since ended.
    const HWND goneHandle = gone.GetSafeHwnd();
    gone.DestroyWindow();
    // The link says "help" and the expected entry "HELP", so the match ignores case. Of the three
    // rows the second one wins, which the message WM_APP + 51 and the wParam 7 prove.
    const CXHTMLStatic::AppCommand table[] = {
        {goneHandle, WM_APP + 50, 1, u"help"},  // its window has ended: skipped
        {owner.GetSafeHwnd(), WM_APP + 51, 7, u"HELP"},
        {owner.GetSafeHwnd(), WM_APP + 52, 8, u"help"},  // only the first live match counts
    };
    text.SetAppCommands(table, 3);

    QTest::mouseClick(text.GetWidget(), Qt::LeftButton, {}, LinkCentre(0));
    ASSERT_EQ(owner.Count(), 1u);  // sent, not posted: it is there already
    EXPECT_EQ(owner.Got()[0].message, WM_APP + 51);
    EXPECT_EQ(owner.Got()[0].wParam, 7u);
    EXPECT_EQ(owner.Got()[0].lParam, 0);
    EXPECT_TRUE(opened.empty());

    EXPECT_TRUE(text.GotoURL(u"\"APP:\"help\"", SW_SHOW));  // quoted forms
    EXPECT_FALSE(text.GotoURL(u"APP:nothing", SW_SHOW));    // no entry: nothing happens
    // The click and the quoted form make two messages; the unknown command added none.
    EXPECT_EQ(owner.Count(), 2u);
    // With the table gone the same address is refused, and it is not handed to the URL opener
    // instead.
    text.SetAppCommands(nullptr, 0);
    EXPECT_FALSE(text.GotoURL(u"APP:help", SW_SHOW));
    EXPECT_TRUE(opened.empty());
}

TEST_F(HtmlStatic, OtherLinksOpenThroughTheDesktopAndTheCursorShowsThem) {
    // The cursor is chosen from the mouse position, so a move has to come before each look at its
    // shape.
    QTest::mouseMove(text.GetWidget(), LinkCentre(1));
    EXPECT_EQ(text.GetWidget()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(text.GetWidget(), Qt::LeftButton, {}, LinkCentre(1));
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("https://example.com/x")});
    QTest::mouseMove(text.GetWidget(), QPoint(270, 90));  // blank space below the text
    EXPECT_NE(text.GetWidget()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(text.GetWidget(), Qt::LeftButton, {}, QPoint(270, 90));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(HtmlStatic, ColoursMarginsAndTransparency) {
    // SetBkColor returns the colour it replaces, so each call checks the one before: the first
    // gives the default system colour, the second the green set by text.
    EXPECT_EQ(text.SetBkColor(u"#00FF00"), CXNamedColors::kSystemBit | 5);  // the reset colour comes back
    EXPECT_EQ(text.SetBkColor(RGB(1, 2, 3)), RGB(0, 255, 0));
    text.SetBkColor(u"White");
    QImage shot = text.GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(Qt::white));

    text.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    shot = host.GetWidget()->grab().toImage();
    // The static covers 10 to 290 by 10 to 110 in the host, so 280, 100 lies inside it near the
    // corner, clear of text. Red there means the white set above was not painted.
    EXPECT_EQ(shot.pixelColor(280, 100), QColor(Qt::red));  // the parent's background shows through

    text.SetMargins(100, 100);
    for (const auto& link : text.GetLinks())
        for (const QRect& r : link.rects) {
            // The control is 290 - 10 = 280 pixels wide, so margins of 100 on both sides leave x
            // from 100 to 180 for the words.
            EXPECT_GE(r.left(), 100);
            EXPECT_LE(r.right(), 180);
        }
    text.Reset();
    // The returned colour is the one Reset left behind, which is again the default and not the
    // white set earlier.
    EXPECT_EQ(text.SetBkColor(RGB(0, 0, 0)), CXNamedColors::kSystemBit | 5);
    EXPECT_FALSE(text.GotoURL(u"APP:help", SW_SHOW));
}

// The layout engine of the HTML-like static text.
#include "netui/controls/html_layout.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "../../platform/ui/gui_test_env.h"

using namespace xhtml;

namespace {

// Feeds short HTML-like strings to LayoutHtml and checks the runs, links and rules it returns,
// without painting anything. Area supplies the options: black 12-pixel text in one named font and
// an area that starts at 0, 0, so expected colours and coordinates can be written as plain
// numbers. AllText and LineTops then reduce a Layout to its words and its line starts, which lets
// the tests compare content and wrapping without relying on exact glyph widths.
Options Area(int width, int height = 400) {
    Options o;
    o.font = QFont(QStringLiteral("DejaVu Sans"));
    o.font.setPixelSize(12);
    o.text = Qt::black;
    o.area = QRect(0, 0, width, height);
    return o;
}

// The bar shows where one run ends and the next begins: "a b" as two words comes out as "a|b",
// while a blank inside a run stays a blank.
QString AllText(const Layout& l) {
    QStringList words;
    for (const xhtml::Run& r : l.runs) words << r.text;
    return words.join(QLatin1Char('|'));
}

// Records a top when it lies below the last one recorded, so words that share a line count once:
// tops 0, 0, 14 give {0, 14}. This relies on the runs being listed from top to bottom. Fonts of
// different height on one line could add an extra entry, so the texts measured here use a single
// font.
std::vector<int> LineTops(const Layout& l) {
    std::vector<int> tops;
    for (const xhtml::Run& r : l.runs)
        if (tops.empty() || r.rect.top() > tops.back())
            tops.push_back(r.rect.top());
    return tops;
}

}  // namespace

TEST(HtmlLayout, EntitiesBecomeTheirCharactersAndNeverTags) {
    struct Case {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"a&nbsp;b", "a b"},     // a plain blank that does not break the word
        {"&lt;B&gt;x", "<B>x"},  // an escaped tag stays text
        {"&unknown; &amp", "&unknown;|&amp"},
        {"5&deg;C &euro;3 &trade;", "5\u00B0C|\u20AC3|\u2122"},
        {"\x01\x05z", "\x05z"},  // a stray placeholder mark cannot fake an entity
    };
    for (const Case& c : cases) {
        const Layout l = LayoutHtml(QString::fromUtf8(c.html), Area(400));
        EXPECT_EQ(AllText(l), QString::fromUtf8(c.text)) << c.html;
    }
    // The text alone would not show a tag that took effect, so the font is checked too: if the
    // entities were decoded before the tags were read, the x would be bold.
    EXPECT_FALSE(LayoutHtml(QStringLiteral("&lt;B&gt;x"), Area(400)).runs.back().font.bold());
    ASSERT_EQ(EntityCount(), 24);
    // Sends each entity name through encoding and back and expects its single character. The count
    // is asserted first so that this loop cannot pass by running over an empty table.
    for (int i = 0; i < EntityCount(); ++i)
        EXPECT_EQ(DecodePlaceholders(EncodeEntities(EntityName(i))), QString(EntityChar(i))) << i;
}

TEST(HtmlLayout, WordsWrapInsideTheAreaAndBreaksStartNewLines) {
    const QString text =
        QStringLiteral("Insert the wireless USB adapter into your laptop or desktop computer now");
    const Layout wide = LayoutHtml(text, Area(2000));
    EXPECT_EQ(LineTops(wide).size(), 1u);
    const Layout narrow = LayoutHtml(text, Area(120));
    EXPECT_GT(LineTops(narrow).size(), 3u);
    // QRect::right() is left + width - 1, so the last column of a 120-pixel area starting at 0 is
    // 119.
    for (const xhtml::Run& r : narrow.runs) EXPECT_LE(r.rect.right(), 119) << r.text.toStdString();
    EXPECT_EQ(AllText(narrow), AllText(wide));  // the same words, in order

    EXPECT_EQ(LineTops(LayoutHtml(QStringLiteral("one<BR>two<br>three"), Area(400))).size(), 3u);
    EXPECT_EQ(LineTops(LayoutHtml(QStringLiteral("one\r\ntwo"), Area(400))).size(), 2u);
    EXPECT_EQ(LineTops(LayoutHtml(QStringLiteral("one\ntwo"), Area(400))).size(),
              1u);  // a lone LF is a blank
}

TEST(HtmlLayout, TagsSetFontsColoursAndRestoreThem) {
    // The nine words are the letters a to i, so a run's index is its letter's place in the
    // alphabet. The tags mix upper and lower case, and the attribute values come in double quotes,
    // single quotes and none.
    const Layout l =
        LayoutHtml(QStringLiteral("a <b>b <i>c</i></B> <FONT COLOR=\"red\" FACE='DejaVu Serif'>d "
                                  "<font color=#0000FF>e</font> f</font> g <code>h</code> <u>i</u>"),
                   Area(800));
    // Has to stop the test on a mismatch, because the checks below index the runs directly.
    ASSERT_EQ(l.runs.size(), 9u);
    EXPECT_FALSE(l.runs[0].font.bold());
    EXPECT_TRUE(l.runs[1].font.bold());
    EXPECT_TRUE(l.runs[2].font.bold() && l.runs[2].font.italic());
    EXPECT_EQ(l.runs[3].color, QColor(255, 0, 0));
    EXPECT_EQ(l.runs[3].font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(l.runs[4].color, QColor(0, 0, 255));
    EXPECT_EQ(l.runs[5].color, QColor(255, 0, 0));  // the inner FONT's colour is gone
    // After the outer FONT closes, both colour and family must fall back to the base options: g is
    // black again and no longer in the serif face.
    EXPECT_EQ(l.runs[6].color, QColor(0, 0, 0));
    EXPECT_NE(l.runs[6].font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(l.runs[7].font.family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(l.runs[8].font.underline());
}

TEST(HtmlLayout, LinksRecordTheRectanglesOfTheirWords) {
    const Layout l =
        LayoutHtml(QStringLiteral("Click <a href=\"APP:help\">here for more help</a> now"), Area(90));
    ASSERT_EQ(l.links.size(), 1u);
    EXPECT_EQ(l.links[0].url, QStringLiteral("APP:help"));
    ASSERT_EQ(l.links[0].rects.size(), 4u);  // one per word, over more than one line
    EXPECT_GT(l.links[0].rects.back().top(), l.links[0].rects.front().top());
    for (const xhtml::Run& r : l.runs) {
        // A run's link is an index into l.links. This text has one link, so its words carry 0, and
        // LinkAt must give -1 at the centre of the words around it.
        const bool inLink = r.link == 0;
        EXPECT_EQ(l.LinkAt(r.rect.center()), inLink ? 0 : -1) << r.text.toStdString();
        if (inLink) {
            EXPECT_TRUE(r.font.underline());
        }
    }
}

TEST(HtmlLayout, CentredLinesAndRulesUseTheWholeWidth) {
    const Layout l = LayoutHtml(QStringLiteral("<CENTER>mid</CENTER><HR SIZE=3>left"), Area(300));
    ASSERT_EQ(l.runs.size(), 2u);
    // The middle of a 300-pixel area is 150; the tolerance of 2 absorbs rounding when the word's
    // width is halved. The next check, a left edge of 0, shows that centring ended with its
    // closing tag.
    EXPECT_NEAR(l.runs[0].rect.center().x(), 150, 2);
    EXPECT_EQ(l.runs[1].rect.left(), 0);
    ASSERT_EQ(l.rules.size(), 1u);
    EXPECT_EQ(l.rules[0].rect.width(), 300);
    EXPECT_EQ(l.rules[0].rect.height(), 3);
    // The rule takes up height of its own, so the text after it must start below the rule's last
    // row.
    EXPECT_GT(l.runs[1].rect.top(), l.rules[0].rect.bottom());
}

TEST(HtmlLayout, MalformedMarkupRendersWithoutHarm) {
    // Ten thousand openings without a closer test the nesting depth; the word behind them must
    // still be laid out, and in bold.
    QString nested;
    for (int i = 0; i < 10000; ++i) nested += QStringLiteral("<B>");
    nested += QStringLiteral("deep");
    QString big;
    for (int i = 0; i < 10000; ++i) big += QStringLiteral("<BIG>");
    big += QStringLiteral("huge");
    const QString inputs[] = {
        QStringLiteral("text <FONT COLOR=red"),  // a FONT tag without '>'
        QStringLiteral("<b>unclosed <i>tags <a href=x>link"),
        QStringLiteral("</b></font></a></center></code> stray closers <b>bold"),
        nested,
        big,
        QStringLiteral("<FONT SIZE=99999 COLOR=#zzzzzz BGCOLOR=>x</FONT>"),
        QStringLiteral("<<<>>><><a href=>empty</a>"),
    };
    for (const QString& in : inputs) {
        const Layout l = LayoutHtml(in, Area(200));
        // An empty result would make the size loop below pass without checking anything. The
        // message is cut to 40 characters because the nested inputs run to tens of thousands.
        ASSERT_FALSE(l.runs.empty()) << in.left(40).toStdString();
        // QFontInfo reports the size of the font really used, so the limit of 200 pixels also
        // holds for the repeated BIG tags and for SIZE=99999.
        for (const xhtml::Run& r : l.runs) EXPECT_LE(QFontInfo(r.font).pixelSize(), 200);
    }
    // A tag that does not end is laid out as ordinary words, hence the run break at its blank.
    EXPECT_EQ(AllText(LayoutHtml(inputs[0], Area(400))), QStringLiteral("text|<FONT|COLOR=red"));
    // Closers with nothing to close must not upset the state: the real opening tag behind them
    // still makes its word bold.
    EXPECT_TRUE(LayoutHtml(inputs[2], Area(400)).runs.back().font.bold());
    EXPECT_TRUE(LayoutHtml(nested, Area(400)).runs.back().font.bold());
}

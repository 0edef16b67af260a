/*
 * Turns markup into positioned runs in one pass and paints them. LayoutHtml swaps entities for
 * placeholders, then walks the characters and hands words, blanks, breaks and tags to a Builder.
 * The builder keeps the current style and one unfinished line; its words wait there until EndLine
 * knows how tall the line is, fixes the baseline and moves them to the output. ApplyTag changes
 * the style in place, so the word before a tag must be flushed before the tag is applied. Paint
 * draws the result in the coordinates of Options::area.
 */
#include "netui/controls/html_layout.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "netui/controls/named_colors.h"
#include "platform/ui/qt_convert.h"

namespace xhtml {
namespace {

// Opens a two-character placeholder. EncodeEntities drops this code from the incoming text, so a
// mark met later was put there by it.
constexpr QChar kMark(1);
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 160;  // markup cannot grow a font without bound

struct Entity {
    const char* name;
    char16_t ch;
};
// The position in this table is part of the placeholder: the less-than entity at position 10
// becomes code 12. The nbsp entity maps to an ordinary blank, which can't split a line because it
// is decoded after the words are cut.
constexpr Entity kEntities[] = {
    {"&amp;", 0x0026},    {"&bull;", 0x2022},   {"&cent;", 0x00A2},   {"&copy;", 0x00A9},
    {"&deg;", 0x00B0},    {"&euro;", 0x20AC},   {"&frac12;", 0x00BD}, {"&frac14;", 0x00BC},
    {"&gt;", 0x003E},     {"&iquest;", 0x00BF}, {"&lt;", 0x003C},     {"&micro;", 0x00B5},
    {"&middot;", 0x00B7}, {"&nbsp;", 0x0020},   {"&para;", 0x00B6},   {"&plusmn;", 0x00B1},
    {"&pound;", 0x00A3},  {"&quot;", 0x0022},   {"&reg;", 0x00AE},    {"&sect;", 0x00A7},
    {"&sup1;", 0x00B9},   {"&sup2;", 0x00B2},   {"&times;", 0x00D7},  {"&trade;", 0x2122},
};

// What the tags have set at one point of the text.
struct Style {
    QString face;
    int pixels = 12;
    // Counters rather than flags: after two nested B tags, one closing tag still leaves the text
    // bold.
    int bold = 0, italic = 0, underline = 0, strike = 0, center = 0, sub = 0, sup = 0;
    QColor color;
    std::optional<QColor> background;
    int link = -1;
};

QFont MakeFont(const Style& s, const QFont& base) {
    QFont f = base;
    if (!s.face.isEmpty())
        f.setFamily(s.face);
    f.setPixelSize(std::clamp(s.pixels, kMinPixels, kMaxPixels));
    f.setWeight(s.bold > 0 ? QFont::Bold : QFont::Normal);
    f.setItalic(s.italic > 0);
    f.setUnderline(s.underline > 0 || s.link >= 0);
    f.setStrikeOut(s.strike > 0);
    return f;
}

// HTML font sizes 1 to 7 in pixels; larger numbers are pixel sizes themselves.
int FontSizePixels(const QString& value, int current) {
    static const int kHtmlSizes[] = {10, 13, 16, 18, 24, 32, 48};
    const QString v = value.trimmed();
    bool ok = false;
    int n = v.toInt(&ok);
    if (!ok)
        return current;
    // A signed value counts from size 3, not from the current size: "+2" gives 5, so 24 pixels,
    // and "-1" gives 2, so 13.
    if (v.startsWith(QLatin1Char('+')) || v.startsWith(QLatin1Char('-')))
        n = 3 + n;
    if (n >= 1 && n <= 7)
        return kHtmlSizes[n - 1];
    // Reached by 0, negative results and numbers above 7: "-5" gives -2 and ends at 4 pixels, "20"
    // stays 20.
    return std::clamp(n, kMinPixels, kMaxPixels);
}

// The value of NAME= inside a tag (quoted with " or ', or up to the next blank).
std::optional<QString> Attribute(const QString& tag, const QString& name) {
    // NAME must be passed in capitals, since it is sought in this copy; the value is cut from the
    // original and keeps its case.
    const QString upper = tag.toUpper();
    qsizetype pos = 0;
    while ((pos = upper.indexOf(name, pos)) >= 0) {
        // Without this test, a search for COLOR would stop inside BGCOLOR.
        const bool startsWord = pos == 0 || upper[pos - 1].isSpace();
        qsizetype i = pos + name.size();
        while (i < tag.size() && tag[i].isSpace()) ++i;
        if (!startsWord || i >= tag.size() || tag[i] != QLatin1Char('=')) {
            pos += name.size();
            continue;
        }
        ++i;
        while (i < tag.size() && tag[i].isSpace()) ++i;
        // NAME= with nothing behind it is present but empty, unlike the nullopt for a missing
        // attribute.
        if (i >= tag.size())
            return QString();
        const QChar q = tag[i];
        if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
            const qsizetype end = tag.indexOf(q, i + 1);
            return tag.mid(i + 1, end < 0 ? -1 : end - i - 1);
        }
        qsizetype end = i;
        while (end < tag.size() && !tag[end].isSpace()) ++end;
        return tag.mid(i, end - i);
    }
    return std::nullopt;
}

QColor ParseColor(const QString& text) {
    return plat::ToQColor(CXNamedColors(plat::FromQString(text.trimmed())).GetRGB());
}

// Keeps the options by reference, so they must outlive it. Finish comes last, because it moves the
// layout out.
class Builder {
public:
    explicit Builder(const Options& o) : m_opt(o) {
        m_style.face = QString();
        m_style.pixels = o.font.pixelSize() > 0 ? o.font.pixelSize() : QFontMetrics(o.font).height();
        m_style.color = o.text;
        m_x = o.area.left();
        m_y = o.area.top();
    }

    // Adds one word to the open line. Its top and baseline are relative to the word itself until
    // EndLine places the line.
    void Word(const QString& encoded) {
        const QString text = DecodePlaceholders(encoded);
        const QFont font = MakeFont(m_style, m_opt.font);
        const QFontMetrics fm(font);
        const int width = fm.horizontalAdvance(text);
        int x = m_x + (m_line.empty() ? 0 : m_pendingSpace);
        // right() is the last pixel inside, so right() + 1 is the outer edge: in an area 100 wide
        // from 0, a word ending at 100 still fits. The first word of a line stays there even if it
        // is too wide.
        if (!m_line.empty() && x + width > m_opt.area.right() + 1) {
            EndLine();
            x = m_x;
        }
        Run r;
        r.text = text;
        r.font = font;
        r.color = m_style.link >= 0 ? m_opt.link : m_style.color;
        r.background = m_style.background;
        r.link = m_style.link;
        r.rect = QRect(x, 0, width, fm.height());
        r.baseline = fm.ascent();
        // A third of the text height, down for SUB and up for SUP: height 15 gives 5 or -5. SUB
        // wins when both are open.
        const int shift = m_style.sub > 0 ? fm.height() / 3 : (m_style.sup > 0 ? -fm.height() / 3 : 0);
        m_line.push_back(Pending{r, shift, m_style.center > 0});
        m_x = x + width;
        m_pendingSpace = 0;
    }

    // A blank is remembered, not placed: several in a row count as one, and those at the start of
    // a line or at a wrap disappear.
    void Space() {
        if (!m_line.empty())
            m_pendingSpace = QFontMetrics(MakeFont(m_style, m_opt.font)).horizontalAdvance(QLatin1Char(' '));
    }

    // On an empty line this moves down by one line of the current font, so two breaks after a word
    // leave one blank line.
    void Break() {
        if (m_line.empty())
            m_y += QFontMetrics(MakeFont(m_style, m_opt.font)).height();
        EndLine();
    }

    void HorizontalRule(int thickness) {
        EndLine();
        const int h = std::clamp(thickness, 1, 20);
        // Two pixels stay free above and below: a thickness of 3 moves m_y on by 7.
        m_out.rules.push_back(Rule{QRect(m_opt.area.left(), m_y + 2, m_opt.area.width(), h), m_style.color});
        m_y += h + 4;
    }

    Layout Finish() {
        EndLine();
        m_out.height = m_y;
        return std::move(m_out);
    }

    Style& CurrentStyle() { return m_style; }
    void PushStyle() { m_saved.push_back(m_style); }
    // CODE and FONT share one stack, so either closing tag undoes the latest of the two. With
    // nothing saved, a closing tag changes nothing.
    void PopStyle() {
        if (m_saved.empty())
            return;
        // Counters belong to their own tags; FONT and CODE bring back face, size and colours.
        const Style back = m_saved.back();
        m_saved.pop_back();
        m_style.face = back.face;
        m_style.pixels = back.pixels;
        m_style.color = back.color;
        m_style.background = back.background;
    }
    int BeginLink(const QString& url) {
        m_out.links.push_back(Link{url, {}});
        m_style.link = static_cast<int>(m_out.links.size()) - 1;
        return m_style.link;
    }
    void EndLink() { m_style.link = -1; }

private:
    struct Pending {
        Run run;
        int shift;
        bool centered;
    };

    void EndLine() {
        if (m_line.empty()) {
            m_x = m_opt.area.left();
            m_pendingSpace = 0;
            return;
        }
        int ascent = 0, descent = 0;
        for (const auto& p : m_line) {
            // A raised run needs more room above the baseline, a lowered one more below. Height
            // 15, ascent 12 and shift -5 give ascent 17 and descent 3, so 20 pixels.
            ascent = std::max(ascent, p.run.baseline - std::min(p.shift, 0));
            descent = std::max(descent, p.run.rect.height() - p.run.baseline + std::max(p.shift, 0));
        }
        const int lineWidth = m_line.back().run.rect.right() + 1 - m_opt.area.left();
        // The first word decides for the whole line. A centred line wider than the area starts at
        // its left edge.
        const int dx = m_line.front().centered ? std::max(0, (m_opt.area.width() - lineWidth) / 2) : 0;
        const int baseline = m_y + ascent;
        for (auto& p : m_line) {
            Run r = p.run;
            // r.baseline is still the ascent within the word here; it must be used before it is
            // overwritten with the absolute y.
            const int top = baseline + p.shift - r.baseline;
            r.rect.moveTo(r.rect.left() + dx, top);
            r.baseline = baseline + p.shift;
            // Each word adds its own rectangle, so a link can span several lines, and the blanks
            // between its words don't belong to it.
            if (r.link >= 0)
                m_out.links[static_cast<size_t>(r.link)].rects.push_back(r.rect);
            m_out.runs.push_back(std::move(r));
        }
        m_y += ascent + descent;
        m_line.clear();
        m_x = m_opt.area.left();
        m_pendingSpace = 0;
    }

    const Options& m_opt;
    Style m_style;
    std::vector<Style> m_saved;
    std::vector<Pending> m_line;
    Layout m_out;
    int m_x = 0;
    int m_y = 0;
    int m_pendingSpace = 0;
};

void ApplyTag(Builder& b, const QString& tag) {
    const QString body = tag.trimmed();
    qsizetype nameEnd = 0;
    while (nameEnd < body.size() && !body[nameEnd].isSpace()) ++nameEnd;
    const QString name = body.left(nameEnd).toUpper();
    Style& s = b.CurrentStyle();
    // Stops at 0, so a stray closing tag does not cancel the next opening one.
    auto down = [](int& counter) { counter = std::max(counter - 1, 0); };
    if (name == QLatin1String("B"))
        ++s.bold;
    else if (name == QLatin1String("/B"))
        down(s.bold);
    else if (name == QLatin1String("I"))
        ++s.italic;
    else if (name == QLatin1String("/I"))
        down(s.italic);
    else if (name == QLatin1String("U"))
        ++s.underline;
    else if (name == QLatin1String("/U"))
        down(s.underline);
    else if (name == QLatin1String("STRIKE"))
        ++s.strike;
    else if (name == QLatin1String("/STRIKE"))
        down(s.strike);
    else if (name == QLatin1String("BIG"))
        s.pixels = std::min(s.pixels + 1, kMaxPixels);
    else if (name == QLatin1String("/BIG"))
        s.pixels = std::max(s.pixels - 1, kMinPixels);
    else if (name == QLatin1String("SMALL"))
        s.pixels = std::max(s.pixels - 1, kMinPixels);
    else if (name == QLatin1String("/SMALL"))
        s.pixels = std::min(s.pixels + 1, kMaxPixels);
    else if (name == QLatin1String("SUB"))
        ++s.sub;
    else if (name == QLatin1String("/SUB"))
        down(s.sub);
    else if (name == QLatin1String("SUP"))
        ++s.sup;
    else if (name == QLatin1String("/SUP"))
        down(s.sup);
    else if (name == QLatin1String("CENTER")) {
        // Ends the line of the text before the tag, so centred words start a fresh one.
        b.Break();
        ++s.center;
    } else if (name == QLatin1String("/CENTER")) {
        down(s.center);
        b.Break();
    } else if (name == QLatin1String("CODE")) {
        b.PushStyle();
        b.CurrentStyle().face = QStringLiteral("Courier New");
    } else if (name == QLatin1String("/CODE") || name == QLatin1String("/FONT"))
        b.PopStyle();
    else if (name == QLatin1String("FONT")) {
        b.PushStyle();
        Style& f = b.CurrentStyle();
        if (auto v = Attribute(body, QStringLiteral("COLOR")))
            f.color = ParseColor(*v);
        if (auto v = Attribute(body, QStringLiteral("BGCOLOR")))
            f.background = ParseColor(*v);
        if (auto v = Attribute(body, QStringLiteral("FACE")))
            f.face = *v;
        if (auto v = Attribute(body, QStringLiteral("SIZE")))
            f.pixels = FontSizePixels(*v, f.pixels);
    } else if (name == QLatin1String("A")) {
        b.BeginLink(Attribute(body, QStringLiteral("HREF")).value_or(QString()));
    } else if (name == QLatin1String("/A"))
        b.EndLink();
    else if (name == QLatin1String("HR")) {
        bool ok = false;
        const int size = Attribute(body, QStringLiteral("SIZE")).value_or(QStringLiteral("1")).toInt(&ok);
        b.HorizontalRule(ok ? size : 1);
    } else if (name == QLatin1String("BR") || name == QLatin1String("BR/"))
        b.Break();
    // Unknown tags are dropped.
}

}  // namespace

int EntityCount() {
    return static_cast<int>(std::size(kEntities));
}
QString EntityName(int index) {
    return QString::fromLatin1(kEntities[index].name);
}
QChar EntityChar(int index) {
    return QChar(kEntities[index].ch);
}

// The text is scanned once, so an encoded ampersand followed by "lt;" shows as those letters and
// is not decoded twice. Names are case-sensitive; unknown ones stay as typed.
QString EncodeEntities(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == kMark) {
            ++i;
            continue;
        }
        bool replaced = false;
        if (text[i] == QLatin1Char('&')) {
            for (int e = 0; e < EntityCount() && !replaced; ++e) {
                const QLatin1String name(kEntities[e].name);
                if (QStringView(text).mid(i).startsWith(name)) {
                    out += kMark;
                    out += QChar(static_cast<char16_t>(e + 2));
                    i += name.size();
                    replaced = true;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// Subtracts the 2 that EncodeEntities added. A mark without a valid code behind it is dropped, and
// the character after it is kept.
QString DecodePlaceholders(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kMark && i + 1 < text.size()) {
            const int e = text[i + 1].unicode() - 2;
            if (e >= 0 && e < EntityCount()) {
                out += EntityChar(e);
                ++i;
                continue;
            }
        }
        if (text[i] != kMark)
            out += text[i];
    }
    return out;
}

int Layout::LinkAt(QPoint p) const {
    for (size_t i = 0; i < links.size(); ++i)
        for (const QRect& r : links[i].rects)
            if (r.contains(p))
                return static_cast<int>(i);
    return -1;
}

Layout LayoutHtml(const QString& html, const Options& options) {
    const QString text = EncodeEntities(html);
    Builder b(options);
    QString word;
    auto flush = [&] {
        if (!word.isEmpty()) {
            b.Word(word);
            word.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('<')) {
            const qsizetype end = text.indexOf(QLatin1Char('>'), i + 1);
            if (end < 0) {  // an unclosed tag is plain text
                word += c;
                continue;
            }
            flush();
            ApplyTag(b, text.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            // CR LF acts like a BR tag; a lone CR or LF goes to the next branch as a blank.
            flush();
            b.Break();
            ++i;
        } else if (c.isSpace()) {
            flush();
            b.Space();
        } else if (c == kMark && i + 1 < text.size()) {
            // Takes the code along unread, because codes 9 to 13 would otherwise pass for white
            // space and end the word.
            word += c;
            word += text[++i];
        } else {
            word += c;
        }
    }
    flush();
    return b.Finish();
}

// Each background is filled before its own text. drawText with a point expects the baseline there,
// not the top edge.
void Paint(QPainter& painter, const Layout& layout) {
    for (const Rule& r : layout.rules) painter.fillRect(r.rect, r.color);
    for (const Run& r : layout.runs) {
        if (r.background)
            painter.fillRect(r.rect, *r.background);
        painter.setFont(r.font);
        painter.setPen(r.color);
        painter.drawText(QPoint(r.rect.left(), r.baseline), r.text);
    }
}

}  // namespace xhtml

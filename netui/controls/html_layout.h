// The layout engine of CXHTMLStatic: turns the control's HTML-like text into positioned runs of
// text, horizontal rules and link rectangles, without a widget (so it can be tested alone).
//
// Entities become a two-character placeholder (code 1, then the entity's table position + 2)
// before tags are read, so that "&lt;" never opens a tag and "&nbsp;" never breaks a line; they
// turn into their characters when words are measured and drawn.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace xhtml {

// The 24 entities, in table order.
int EntityCount();
QString EntityName(int index);  // "&amp;"
QChar EntityChar(int index);

// Entities to placeholders (a code 1 already in the text is dropped, so it cannot fake one).
QString EncodeEntities(const QString& text);
// Placeholders to characters.
QString DecodePlaceholders(const QString& text);

struct Run {
    QRect rect;
    QString text;  // decoded
    QFont font;
    QColor color;
    std::optional<QColor> background;
    int baseline = 0;  // y of the baseline
    int link = -1;     // index into Layout::links
};

struct Rule {
    QRect rect;
    QColor color;
};

struct Link {
    QString url;
    std::vector<QRect> rects;
};

struct Layout {
    std::vector<Run> runs;
    std::vector<Rule> rules;
    std::vector<Link> links;
    int height = 0;  // bottom of the last line

    // The link under a point, or -1.
    int LinkAt(QPoint p) const;
};

struct Options {
    QFont font;
    QColor text;
    QColor link = QColor(0, 0, 255);
    QRect area;  // the client rectangle less the margins
};

Layout LayoutHtml(const QString& html, const Options& options);
void Paint(QPainter& painter, const Layout& layout);

}  // namespace xhtml

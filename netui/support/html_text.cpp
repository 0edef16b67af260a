#include "netui/support/html_text.h"

#include <algorithm>
#include <iterator>

namespace netui {
namespace {

// The characters the text encodes, '&' first.
struct Entity {
    char16_t plain;
    std::u16string_view html;
};
constexpr Entity kEntities[] = {{u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u' ', u"&nbsp;"}};

// Every occurrence, left to right; a replacement is not searched again.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
    std::u16string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::u16string_view::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start));
        result.append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace

std::u16string HtmlEncode(std::u16string_view text) {
    std::u16string html;
    html.reserve(text.size());
    for (char16_t c : text) {
        const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                         [c](const Entity& e) { return e.plain == c; });
        if (entity != std::end(kEntities))
            html += entity->html;
        else
            html.push_back(c);
    }
    return html;
}

std::u16string HtmlDecode(std::u16string_view text) {
    // "&amp;" goes last, so that a decoded '&' never starts another entity.
    std::u16string plain(text);
    for (auto entity = std::rbegin(kEntities); entity != std::rend(kEntities); ++entity)
        plain = ReplaceAll(plain, entity->html, std::u16string_view(&entity->plain, 1));
    return plain;
}

}  // namespace netui

#include "netui/support/html_text.h"

namespace netui {
namespace {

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
        switch (c) {
            case u'&':
                html += u"&amp;";
                break;
            case u'<':
                html += u"&lt;";
                break;
            case u'>':
                html += u"&gt;";
                break;
            case u' ':
                html += u"&nbsp;";
                break;
            default:
                html.push_back(c);
                break;
        }
    }
    return html;
}

std::u16string HtmlDecode(std::u16string_view text) {
    std::u16string plain = ReplaceAll(text, u"&gt;", u">");
    plain = ReplaceAll(plain, u"&lt;", u"<");
    plain = ReplaceAll(plain, u"&nbsp;", u" ");
    return ReplaceAll(plain, u"&amp;", u"&");
}

}  // namespace netui

// Escaping of texts (network names) for the HTML network list.
#pragma once

#include <string>
#include <string_view>

namespace netui {

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;", " " -> "&nbsp;", character by character: a text
// that already holds an entity is escaped again.
std::u16string HtmlEncode(std::u16string_view text);

// The reverse, entity by entity in the order "&gt;", "&lt;", "&nbsp;", "&amp;", so that
// HtmlDecode(HtmlEncode(t)) == t for every text.
std::u16string HtmlDecode(std::u16string_view text);

}  // namespace netui

// CXNamedColors: a colour value that is either an RGB value or, with its top bit set, a system
// colour index read at use; and the parsing of colour texts: "r,g,b", "#RRGGBB" or a name.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/ui_types.h"

class CXNamedColors {
public:
    static constexpr plat::COLORREF kSystemBit = 0x80000000u;

    CXNamedColors() = default;
    explicit CXNamedColors(plat::COLORREF value) : m_value(value) {}
    explicit CXNamedColors(std::u16string_view text) { SetColorFromString(text); }

    // "r,g,b" (decimal, each modulo 256, a missing part 0), "#RRGGBB" (exactly 7 characters),
    // or one of the 179 names without regard to case; anything else is black.
    void SetColorFromString(std::u16string_view text);
    void SetColorValue(plat::COLORREF value) { m_value = value; }

    // The value as stored (system colours keep their index).
    plat::COLORREF GetColorValue() const { return m_value; }
    // The RGB colour it stands for now.
    plat::COLORREF GetRGB() const;
    bool IsSystemColor() const { return (m_value & kSystemBit) != 0; }

    static plat::COLORREF Parse(std::u16string_view text);
    static plat::COLORREF Resolve(plat::COLORREF value);
    // The name table, in lookup order (140 web colours, then 39 system colours).
    static int GetNameCount();
    static std::u16string_view GetName(int index);
    static plat::COLORREF GetNameValue(int index);

private:
    plat::COLORREF m_value = 0;
};

// CXHTMLStatic: a static text control whose window text is a small subset of HTML (fonts,
// colours, links, rules, line breaks), drawn word-wrapped inside its margins. A click on a link
// opens it: "APP:" links become a message to a window of the owner's command table, others open
// through the desktop.
#pragma once

#include <QCursor>
#include <functional>
#include <string>
#include <vector>

#include "netui/controls/html_layout.h"
#include "platform/ui/std_controls.h"

class CXHTMLStatic : public plat::CStatic {
public:
    struct AppCommand {
        plat::HWND hWnd = nullptr;
        plat::UINT message = 0;
        plat::WPARAM wParam = 0;
        std::u16string command;
    };

    CXHTMLStatic();
    ~CXHTMLStatic() override;

    // Each returns the previous colour value.
    plat::COLORREF SetBkColor(plat::COLORREF color);
    plat::COLORREF SetBkColor(std::u16string_view colorText);
    plat::COLORREF SetTextColor(plat::COLORREF color);
    plat::COLORREF SetTextColor(std::u16string_view colorText);
    void SetMargins(int left, int right);
    void SetHtmlFont(const QFont& font);
    // The owner keeps the table alive while the control uses it.
    void SetAppCommands(const AppCommand* commands, int count);
    void EnableTooltip(bool enable, std::u16string_view text = {});
    // Colours back to the system colours, margins 0, links and command table emptied.
    void Reset();

    // Opens a link as a click would. True when a command window got its message or a program
    // was asked to open the URL.
    bool GotoURL(std::u16string_view url, int showCmd);

    // The layout of the last paint (or a fresh one): link rectangles for hit tests.
    const xhtml::Layout& LayoutNow();
    const std::vector<xhtml::Link>& GetLinks() { return LayoutNow().links; }

    // Where non-"APP:" links go; tests replace it. The default opens through the desktop.
    using UrlOpener = std::function<bool(const QString& url)>;
    static void SetUrlOpener(UrlOpener opener);

protected:
    void AdjustSubclassParams(plat::CreateParams& params) override;
    void OnPaint(QPainter& painter) override;
    void OnMouseMove(plat::UINT flags, plat::POINT point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
    void ApplyWindowText() override;
    void OnCreate() override;
    plat::LRESULT DefWindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

private:
    xhtml::Options LayoutOptions() const;
    bool RunAppCommand(std::u16string name);

    plat::COLORREF m_bkColor;
    plat::COLORREF m_textColor;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    std::optional<QFont> m_font;
    const AppCommand* m_commands = nullptr;
    int m_commandCount = 0;
    bool m_tooltip = false;
    bool m_overLink = false;
    xhtml::Layout m_layout;
    bool m_layoutValid = false;
};

// Renders a few controls to PNG files under the build folder (screenshots/) so they can be looked at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "../../platform/ui/gui_test_env.h"
#include "netui/controls/button_st.h"
#include "netui/controls/hbutton.h"
#include "netui/controls/hover_button.h"
#include "netui/controls/html_static.h"
#include "netui/controls/pictures.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

using namespace plat;

namespace {

// Builds a dialog from a template registered in code, fills its controls with texts and pictures,
// and saves grabs of it as PNG files for people to view. Page knows the template by its id, so the
// registration has to come before the creation. Page ties its members to the controls in
// DoDataExchange and gives them their look in OnInitDialog. The tray icons need no dialog and are
// drawn into an image of their own. Detail is a coarse check that a picture is not blank; the
// exact look is left to the viewer.
constexpr int kTemplate = 9201;

// Goes one level up from the folder named by the environment variable, which must be set: an empty
// value would put the path at the root. mkpath creates absent parents too and succeeds if the
// folder exists, so repeated runs overwrite the old pictures.
QString ShotFolder() {
    const QString dir =
        QString::fromLocal8Bit(qgetenv("NETUI_TEST_BIN_DIR")) + QStringLiteral("/../screenshots");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// How many pixels differ from the top-left one: a blank picture has none.
int Detail(const QImage& img) {
    const QRgb base = img.pixel(0, 0);
    int n = 0;
    // Steps of two in both directions look at about a quarter of the pixels, so the limits used in
    // the test are counts of sampled pixels, not of the whole picture.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) n += img.pixel(x, y) != base;
    return n;
}

class Page : public CDialog {
public:
    Page() : CDialog(kTemplate) {}
    CBitmapPicture header;
    CXHTMLStatic text;
    CHoverTextButton tabNormal, tabSelected, next;
    CButtonST save;
    CHButton help;

protected:
    // The ids 100 to 106 must agree with the items of the template in the test below; a control
    // without its match there could not be attached.
    void DoDataExchange() override {
        header.SubclassDlgItem(100, this);
        text.SubclassDlgItem(101, this);
        tabNormal.SubclassDlgItem(102, this);
        tabSelected.SubclassDlgItem(103, this);
        next.SubclassDlgItem(104, this);
        save.SubclassDlgItem(105, this);
        help.SubclassDlgItem(106, this);
    }
    // The template gives no caption to items 100 to 103, so their texts and pictures come from
    // here.
    BOOL OnInitDialog() override {
        header.SetBitmap(301);
        text.SetWindowText(
            u"<b>Insert</b> the wireless USB adapter into your computer. "
            u"<font color=\"#1E78D2\">Click Next</font> to continue.<br>"
            u"Note: 5&deg;C &ndash; 40&deg;C &amp; <i>dry</i>. <a href=\"APP:help\">Learn more</a>");
        text.SetBkColor(u"White");
        text.SetMargins(4, 4);
        tabNormal.SetBitmap(231);
        tabNormal.SetWindowText(u"Join a Network");
        tabSelected.SetBitmap(249);
        tabSelected.SetTextColor(RGB(255, 255, 255));
        tabSelected.SetWindowText(u"Home");
        next.SetBitmap(250);
        next.SetTextColor(RGB(255, 255, 255));
        QImage icon = LoadResourceImage(ResourceKind::Png, 279);
        save.SetBitmaps(icon);
        help.SetPicture(LoadResourceImage(ResourceKind::Bitmap, 243));
        help.SetUnderline(CHButton::kWhileHovered);
        help.FitToContent();
        return 1;
    }
    bool OnCtlColor(CtlColor& c, CWnd* control, UINT type) override {
        // The dialog's own background gets the light grey brush; requests for the controls go to
        // the base class, which keeps their usual colours.
        if (control == this && type == CTLCOLOR_DLG) {
            c.brush = QBrush(QColor(229, 229, 229));
            return true;
        }
        return CDialog::OnCtlColor(c, control, type);
    }
};

}  // namespace

TEST(Screenshots, ControlsRenderToPngFiles) {
    DialogTemplate t;
    t.id = kTemplate;
    t.rect = RECT{0, 0, 300, 180};
    t.caption = u"Controls";
    t.items = {
        Item(100, ControlKind::Static, 0, 0, 300, 30),
        Item(101, ControlKind::Static, 10, 36, 280, 50),
        Item(102, ControlKind::Button, 10, 92, 84, 26),
        Item(103, ControlKind::Button, 10, 122, 84, 26),
        Item(104, ControlKind::Button, 200, 150, 60, 16, u"&Next >"),
        Item(105, ControlKind::Button, 110, 150, 80, 16, u"&Save"),
        Item(106, ControlKind::Button, 110, 100, 60, 12, u"Help"),
    };
    // Must come before Create, which finds the template by its id.
    RegisterDialogTemplate(t);
    Page page;
    ASSERT_TRUE(page.Create(kTemplate));
    page.ShowWindow(SW_SHOW);
    const QString folder = ShotFolder();
    const QImage whole = page.GetWidget()->grab().toImage();
    ASSERT_TRUE(whole.save(folder + QStringLiteral("/controls.png")));
    const QImage html = page.text.GetWidget()->grab().toImage();
    ASSERT_TRUE(html.save(folder + QStringLiteral("/html_static.png")));
    // The limits are low on purpose: text in a few colours exceeds them easily, while an evenly
    // filled control counts 0.
    EXPECT_GT(Detail(html), 50);
    EXPECT_GT(Detail(page.tabSelected.GetWidget()->grab().toImage()), 20);

    // The tray icons at 100 % and 200 %.
    QImage tray(80, 40, QImage::Format_ARGB32);
    // This grey also fills the top-left pixel, since the icons start at 2, 2. Detail therefore
    // counts the sampled pixels that the icons changed.
    tray.fill(QColor(60, 60, 60));
    QPainter p(&tray);
    int x = 2;
    // The icons stand at x = 2, 26 and 50, so the last ends before 66 in an image 80 wide. The
    // upper row asks the QIcon for 16 by 16 pixels; the lower row loads the other icon file and
    // scales it into a square of the same size.
    for (int id : {157, 158, 159}) {
        const QIcon icon = LoadResourceIcon(id);
        p.drawPixmap(x, 2, icon.pixmap(QSize(16, 16)));
        p.drawImage(QRect(x, 20, 16, 16), QImage(ResourcePath(ResourceKind::Icon, id, true)));
        x += 24;
    }
    // Ends the drawing before the image is saved, so the file holds the finished picture.
    p.end();
    ASSERT_TRUE(tray.save(folder + QStringLiteral("/tray_icons.png")));
    EXPECT_GT(Detail(tray), 20);
    page.DestroyWindow();
}

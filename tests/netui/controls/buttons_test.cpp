// The button and picture family: state strips, hover tracking, grey images, skins, sort marks.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QtTest/QTest>

#include "../../platform/ui/gui_test_env.h"
#include "netui/controls/button_st.h"
#include "netui/controls/header_ctrl_ex.h"
#include "netui/controls/hover_button.h"
#include "netui/controls/pictures.h"
#include "netui/controls/skin_button.h"
#include "platform/ui/dialog.h"

using namespace plat;

namespace {

constexpr int kTemplate = 9101;

// Registers one dialog template for the whole suite and creates a fresh dialog from it for each
// test. The tests attach the control under test to one of its items by id: 10 push button, 11
// check box, 12 list, 13 static.
class Buttons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DialogTemplate t;
        t.id = kTemplate;
        t.rect = RECT{0, 0, 200, 120};
        t.items = {
            Item(10, ControlKind::Button, 5, 5, 60, 20, u"&Next >"),
            Item(11, ControlKind::Button, 5, 30, 60, 14, u"Remember", BS_AUTOCHECKBOX),
            Item(12, ControlKind::ListView, 5, 50, 150, 60),
            Item(13, ControlKind::Static, 70, 5, 40, 30),
        };
        RegisterDialogTemplate(t);
    }
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so the tests may rely on the
        // dialog existing.
        ASSERT_TRUE(dlg.Create(kTemplate));
        dlg.ShowWindow(SW_SHOW);
    }
    // Runs after the test body's local controls are destroyed, so the dialog outlives the objects
    // subclassed onto its items.
    void TearDown() override { dlg.DestroyWindow(); }
    CDialog dlg;
};

}  // namespace

TEST_F(Buttons, TheStripPositionFollowsPressAndHover) {
    struct Case {
        UINT state;
        bool hover;
        CHoverButton::StripState want;
    };
    // Pressed wins over hover, and focus alone leaves the normal picture.
    for (const Case c :
         {Case{0, false, CHoverButton::kNormal}, Case{0, true, CHoverButton::kHover},
          Case{ODS_SELECTED, false, CHoverButton::kPressed}, Case{ODS_SELECTED, true, CHoverButton::kPressed},
          Case{ODS_FOCUS, false, CHoverButton::kNormal}})
        EXPECT_EQ(CHoverButton::StateFor(c.state, c.hover), c.want) << c.state << " " << c.hover;
}

TEST_F(Buttons, HoverIsSetByTheFirstMoveAndClearedByTheLeave) {
    CHoverTextButton button;
    ASSERT_TRUE(button.SubclassDlgItem(10, &dlg));
    EXPECT_TRUE(button.IsOwnerDrawn());
    EXPECT_TRUE(button.SetBitmap(250));
    EXPECT_EQ(button.GetBitmapId(), 250);
    // Three pictures of 30 pixels side by side: red for normal, green for hover, blue for pressed.
    QImage strip(90, 10, QImage::Format_RGB32);
    for (int x = 0; x < 90; ++x)
        for (int y = 0; y < 10; ++y)
            strip.setPixelColor(x, y, x < 30 ? Qt::red : x < 60 ? Qt::green : Qt::blue);
    button.SetBitmap(strip);
    // An empty caption keeps text pixels away from the point probed below.
    button.SetWindowText(u"");
    auto colourAt = [&] { return button.GetWidget()->grab().toImage().pixelColor(3, 3); };
    EXPECT_EQ(colourAt(), QColor(Qt::red));

    // The first move must also ask for leave tracking; without it no WM_MOUSELEAVE would come to
    // clear the hover state.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsHovered());
    EXPECT_TRUE(button.LeaveTracked());
    EXPECT_EQ(colourAt(), QColor(Qt::green));
    button.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(colourAt(), QColor(Qt::red));

    EXPECT_FALSE(button.SetBitmap(4711));  // a missing resource leaves the picture alone
}

TEST_F(Buttons, AClickOnAnOwnerDrawnButtonStillReachesTheParent) {
    CHoverTextButton button;
    ASSERT_TRUE(button.SubclassDlgItem(10, &dlg));
    int clicks = 0;
    dlg.OnCommandId(10, BN_CLICKED, [&] { ++clicks; });
    QTest::mouseClick(button.GetWidget(), Qt::LeftButton);
    // Exactly one: subclassing must neither swallow the click nor report it twice.
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, DisabledImagesAreGreyByLuminance) {
    QImage colour(2, 1, QImage::Format_ARGB32);
    colour.setPixel(0, 0, qRgba(100, 150, 200, 255));
    colour.setPixel(1, 0, qRgba(255, 0, 0, 40));
    const QImage grey = CButtonST::MakeGrayImage(colour);
    // 0.299 * 100 + 0.587 * 150 + 0.114 * 200 = 140.75
    EXPECT_EQ(grey.pixel(0, 0), qRgba(141, 141, 141, 255));
    // 76.245 rounds down just as 140.75 rounds up to 141. The alpha of 40 is carried over
    // unchanged.
    EXPECT_EQ(qRed(grey.pixel(1, 0)), 76);  // 0.299 * 255
    EXPECT_EQ(qAlpha(grey.pixel(1, 0)), 40);
    EXPECT_TRUE(CButtonST::MakeGrayImage(QImage()).isNull());

    CButtonST st;
    // Setting the colour picture also yields the grey one, with no separate call.
    st.SetBitmaps(colour);
    EXPECT_EQ(st.GrayImage().pixel(0, 0), qRgba(141, 141, 141, 255));
    // The count of colours is one past the last valid index, so it is refused.
    EXPECT_FALSE(st.SetColor(CButtonST::BTNST_MAX_COLORS, 0));
}

TEST_F(Buttons, ASkinButtonRemembersItWasACheckBox) {
    CxSkinButton skin;
    ASSERT_TRUE(skin.SubclassDlgItem(11, &dlg));
    // The item was created with BS_AUTOCHECKBOX. The skin has to keep that fact while it is owner
    // drawn, or the clicks below would not toggle the check.
    EXPECT_TRUE(skin.IsCheckBox());
    EXPECT_TRUE(skin.IsOwnerDrawn());
    QImage normal(4, 4, QImage::Format_RGB32), down(4, 4, QImage::Format_RGB32);
    normal.fill(Qt::white);
    down.fill(Qt::black);
    skin.SetSkin(normal, down);
    EXPECT_EQ(skin.ImageFor(0).pixelColor(0, 0), QColor(Qt::white));
    QTest::mouseClick(skin.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(skin.GetCheck(), BST_CHECKED);
    // The state passed is still 0, so the dark picture comes from the check mark and not from a
    // pressed button.
    EXPECT_EQ(skin.ImageFor(0).pixelColor(0, 0), QColor(Qt::black));
    QTest::mouseClick(skin.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(skin.GetCheck(), BST_UNCHECKED);
}

TEST_F(Buttons, TheHeaderShowsTheSortMarkOnTheSortedColumn) {
    auto* list = dynamic_cast<CListCtrl*>(dlg.GetDlgItem(12));
    ASSERT_NE(list, nullptr);
    list->InsertColumn(0, u"Name", LVCFMT_LEFT, 120);
    list->InsertColumn(1, u"Signal", LVCFMT_LEFT, 55);
    CHeaderCtrlEx header;
    ASSERT_TRUE(header.SubclassHeader(*list));
    EXPECT_EQ(list->GetHeaderView(), header.GetHeaderView());
    // The columns were added before the header was replaced, so their widths must carry over.
    EXPECT_EQ(header.GetHeaderView()->sectionSize(0), 120);
    int clicked = -1;
    dlg.OnMessage(WM_NOTIFY, [&](WPARAM, LPARAM l) {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(l);
        if (nm->hdr.code == LVN_COLUMNCLICK)
            clicked = nm->iSubItem;
        return LRESULT{0};
    });
    // Column 0 covers x 0 to 119, so x = 140 falls in column 1.
    QTest::mouseClick(header.GetHeaderView()->viewport(), Qt::LeftButton, {}, QPoint(140, 5));
    EXPECT_EQ(clicked, 1);

    // Counts dark pixels in the last 20 pixels of column 0, where the sort mark is drawn. The
    // left-aligned "Name" does not reach that far, as the count of 0 before the mark is set
    // confirms.
    auto markPixels = [&] {
        const QImage img = header.GetHeaderView()->grab().toImage();
        int dark = 0;
        for (int x = 100; x < 120; ++x)
            for (int y = 0; y < img.height(); ++y) dark += qGray(img.pixel(x, y)) < 120;
        return dark;
    };
    EXPECT_EQ(markPixels(), 0);
    header.SetSortMark(0, true);
    // A lower bound rather than an exact count leaves room for the shape of the mark.
    EXPECT_GT(markPixels(), 5);
    EXPECT_EQ(header.GetSortColumn(), 0);
    EXPECT_TRUE(header.IsDescending());
}

TEST_F(Buttons, TheTextImageButtonPutsItsImageTwoPixelsAfterTheText) {
    CTextImageButton b;
    ASSERT_TRUE(b.SubclassDlgItem(10, &dlg));
    QImage arrow(8, 8, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    b.SetImage(arrow);
    QRect text, image;
    RECT rc;
    b.GetClientRect(&rc);
    b.Layout(b.GetFont(), rc, &text, &image);
    // QRect::right() is the last pixel inside the text, so 1 leads to the first pixel after it and
    // 2 is the gap: text ending at 39 puts the image at 42.
    EXPECT_EQ(image.left(), text.right() + 1 + 2);
    EXPECT_EQ(image.size(), QSize(8, 8));
}

TEST_F(Buttons, ABitmapPictureFillsItsControl) {
    CBitmapPicture pic;
    ASSERT_TRUE(pic.SubclassDlgItem(13, &dlg));
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    pic.SetBitmap(img);
    const QImage shot = pic.GetWidget()->grab().toImage();
    // The picture is only 2 by 2, so its colour reaches the far corner only if it is stretched
    // over the control.
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::darkCyan));
    EXPECT_TRUE(pic.SetBitmap(164));
}

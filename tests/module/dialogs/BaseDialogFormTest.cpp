// The base dialog as its description lays it out, what creation adds (the
// tool image, the tab order by position, the host's skin), what showing
// hides, and that Esc ends it through Cancel.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "DialogFixture.h"
#include "host/kvlib/kvIniFile.h"
#include "module/shell/kvPubUtils.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/forms/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/win/Window.h"

namespace {

// Expected place of one control, found by component name. Parent is compared with the name of the
// control's parent, and Left and Top are relative to that parent.
struct TBoundsRow {
  const char* Name;
  const char* Parent;
  int Left, Top, Width, Height;  // a size of -1: the text decides
};

TEST_F(DialogTest, DescriptionLaysOutHeadAndFoot) {
  EXPECT_EQ(Dialog->Caption(), "BaseDialogForm");
  EXPECT_EQ(Dialog->ClientWidth(), 429);
  EXPECT_EQ(Dialog->ClientHeight(), 322);
  EXPECT_EQ(Dialog->BorderStyle(), bsDialog);
  EXPECT_EQ(Dialog->Position(), poMainFormCenter);
  EXPECT_EQ(Dialog->Color(), clBtnFace);
  EXPECT_EQ(Dialog->Font()->Name(), "宋体");
  EXPECT_EQ(Dialog->Font()->Height(), -12);
  EXPECT_EQ(Dialog->Font()->Charset(), GB2312_CHARSET);

  // The numbers interlock: the foot's top 281 plus its height 41 gives the client height 322, and
  // the line at top 24 with height 1 fills the last pixel row of the 25 pixel head. A change to
  // one of them usually needs the others changed too.
  const TBoundsRow rows[] = {
      {"PanelHead", "BaseDialogForm", 0, 0, 429, 25},
      {"LabelDesc", "PanelHead", 56, 6, -1, -1},
      {"lblSubTitleBottomLine", "PanelHead", 0, 24, 429, 1},
      {"PanelFoot", "BaseDialogForm", 0, 281, 429, 41},
      {"BBtnOK", "PanelFoot", 222, 8, 85, 25},
      {"BBtnCancel", "PanelFoot", 326, 8, 85, 25},
  };
  for (const TBoundsRow& row : rows) {
    // The cast gives null both for a name that is not found and for a component that is not a
    // control, so the assertion below stops the test before the pointer is used.
    auto* control = dynamic_cast<TControl*>(Dialog->FindComponent(row.Name));
    ASSERT_NE(control, nullptr) << row.Name;
    EXPECT_EQ(control->Parent()->Name(), row.Parent) << row.Name;
    EXPECT_EQ(control->Left(), row.Left) << row.Name;
    EXPECT_EQ(control->Top(), row.Top) << row.Name;
    // LabelDesc is the one row that stops here. Its position is still checked, but its size
    // follows from measuring the text.
    if (row.Width < 0) continue;
    EXPECT_EQ(control->Width(), row.Width) << row.Name;
    EXPECT_EQ(control->Height(), row.Height) << row.Name;
  }
  EXPECT_EQ(Dialog->PanelHead->BevelOuter(), bvNone);
  EXPECT_EQ(Dialog->PanelFoot->BevelOuter(), bvNone);
  EXPECT_EQ(Dialog->lblSubTitleBottomLine->Color(), clMedGray);
  EXPECT_TRUE(Dialog->LabelTitle->Font()->Style().Contains(fsBold));
  EXPECT_FALSE(Dialog->LabelTitle->Visible());
  EXPECT_EQ(Dialog->imgbg->BoundsRect().Width(), 105);
  EXPECT_TRUE(Dialog->imgbg->Picture()->Empty());

  for (TBitBtn* button : {Dialog->BBtnOK, Dialog->BBtnCancel}) {
    // Anchored right and not left, the buttons keep their distance from the right edge when the
    // panel's width changes.
    EXPECT_EQ(button->Anchors(), (TAnchors{akTop, akRight})) << button->Name();
    EXPECT_EQ(button->NumGlyphs(), 2) << button->Name();
    EXPECT_EQ(button->Glyph()->Width(), 32) << "two pictures side by side";
  }
  EXPECT_EQ(Dialog->BBtnOK->Caption(), "确定");
  EXPECT_EQ(Dialog->BBtnOK->ModalResult(), mrNone) << "each descendant's OK handler decides";
  EXPECT_EQ(Dialog->BBtnCancel->Caption(), "取消");
  EXPECT_TRUE(Dialog->BBtnCancel->Cancel());
  EXPECT_EQ(Dialog->BBtnCancel->ModalResult(), mrCancel);

  std::vector<std::string> fields;
  // The vectors are compared in order, so a field that is added, renamed or moved fails here as
  // well as one that is missing.
  for (const TFieldInfo& f : TBaseDialogForm::StaticClassInfo()->OwnFields()) fields.push_back(f.Name);
  EXPECT_EQ(fields, (std::vector<std::string>{"PanelFoot", "BBtnOK", "BBtnCancel", "PanelHead", "ImageTool",
                                              "LabelTitle", "LabelDesc", "imgbg", "Bevel1", "Bevel2",
                                              "lblSubTitleBottomLine"}));
}

TEST_F(DialogTest, CreationLoadsTheToolImageAndShowingHidesIt) {
  EXPECT_EQ(Dialog->ImageTool->BoundsRect(), Bounds(10, 3, 32, 40));
  // The picture is 48 by 47 but the control 32 by 40, so Stretch is what makes the whole image
  // fit.
  EXPECT_EQ(Dialog->ImageTool->Picture()->Width(), 48);
  EXPECT_EQ(Dialog->ImageTool->Picture()->Height(), 47);
  EXPECT_TRUE(Dialog->ImageTool->Stretch());
  EXPECT_TRUE(Dialog->ImageTool->Transparent());

  // The frame is recomputed on showing, in place.
  struct TFrameWatch {
    TWndProc Previous;
    std::vector<UINT> FrameFlags;  // of every move that changed the frame
  } watch;
  HWND handle = Dialog->Handle();
  // The procedure captures nothing and reaches the watch through Data, which MakeWndProc binds to
  // it below.
  auto proc = [](void* Data, HWND Wnd, UINT Msg, WPARAM W, LPARAM L) -> LRESULT {
    auto* w = static_cast<TFrameWatch*>(Data);
    if (Msg == WM_WINDOWPOSCHANGED) {
      // For this message L points to the window position record, whose flags tell a recomputed
      // frame from a plain move or resize.
      const UINT flags = reinterpret_cast<const TWindowPos*>(L)->flags;
      if ((flags & SWP_FRAMECHANGED) != 0) w->FrameFlags.push_back(flags);
    }
    // Every message goes on to the replaced procedure, so the dialog behaves as it would without
    // the watch.
    return CallWindowProc(w->Previous, Wnd, Msg, W, L);
  };
  watch.Previous = SetWindowProc(handle, MakeWndProc(proc, &watch));
  // The described position centres the dialog, which could move it on showing. With the designed
  // position the bounds taken before and after can be compared.
  Dialog->SetPosition(poDesigned);
  Dialog->SetBounds(40, 30, Dialog->Width(), Dialog->Height());
  const TRect before = Dialog->BoundsRect();
  Dialog->Show();
  // The watch is a local, while the dialog lives until TearDown. Left in place, the procedure
  // would use a dead object when the window gets its next message.
  SetWindowProc(handle, watch.Previous);

  // One entry is expected, so a second frame change fails as much as a wrong flag. 0x27 is the sum
  // of 0x1, 0x2, 0x4 and 0x20.
  EXPECT_EQ(watch.FrameFlags, std::vector<UINT>{0x27u}) << "no size, no move, no z-order, frame changed";
  EXPECT_EQ(Dialog->BoundsRect(), before);
  for (TControl* hidden : std::initializer_list<TControl*>{Dialog->LabelTitle, Dialog->ImageTool, Dialog->Bevel1,
                                                          Dialog->Bevel2})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
  EXPECT_TRUE(Dialog->LabelDesc->Visible());
  EXPECT_TRUE(Dialog->lblSubTitleBottomLine->Visible());
}

// Controls added before the creation handler runs, with design tab orders
// that the positions overrule.
class TPositionedDialog : public TBaseDialogForm {
 public:
  using TBaseDialogForm::TBaseDialogForm;
  // The base class's Create comes first, and the test's controls then join the head and foot
  // panels on the form.
  void Create() override {
    TBaseDialogForm::Create();
    auto place = [this](TWinControl* Parent, const char* Name, int Left, int Top) {
      auto* edit = new TEdit(this);
      edit->SetName(Name);
      edit->SetParent(Parent);
      edit->SetBounds(Left, Top, 60, 21);
      // Taking position 0 pushes the earlier siblings back, so the form's placed controls end in
      // reverse order: Box, LeftOfTop, RightOfTop, Below. The parent must be set first, because
      // the tab order counts among its children.
      edit->SetTabOrder(0);
      return edit;
    };
    place(this, "Below", 10, 100);
    place(this, "RightOfTop", 200, 60);
    place(this, "LeftOfTop", 10, 60);
    auto* panel = new TPanel(this);
    panel->SetName("Box");
    panel->SetParent(this);
    panel->SetBounds(10, 150, 300, 60);
    panel->SetTabOrder(0);
    // InnerRight is placed last and so comes first in the panel. Sorting by position would swap
    // the two, which shows whether the sort goes into panels.
    place(panel, "InnerLeft", 10, 5);
    place(panel, "InnerRight", 150, 5);
  }
};

TEST(BaseDialogCreation, TabOrderFollowsPositionAmongTheFormsOwnControls) {
  Headless::Reset();
  std::unique_ptr<TPositionedDialog, TObjectDeleter> dialog(New<TPositionedDialog>(nullptr));
  std::vector<TWinControl*> order;
  // The list goes down into nested parents, so the filter below is needed to drop the buttons in
  // the foot panel.
  dialog->GetTabOrderList(order);
  std::vector<std::string> names;
  for (TWinControl* c : order)
    if (c->Parent() == dialog.get() || c->Parent()->Name() == "Box") names.push_back(c->Name());
  // On the form the tops run 0, 60, 60, 100, 150, 281. The tie at 60 is settled by the left edges,
  // 10 before 200.
  EXPECT_EQ(names, (std::vector<std::string>{"PanelHead", "LeftOfTop", "RightOfTop", "Below", "Box", "InnerRight",
                                             "InnerLeft", "PanelFoot"}))
      << "top edge first, then left; inside the panel the last design order stays";
}

TEST(BaseDialogCreation, HostSkinAppliesOnlyWhileTheSharedBlockIsMapped) {
  Headless::Reset();
  // The file name is a global that other tests in the process share, so it is kept here and put
  // back at the end.
  const std::string saved = IniFilename;
  IniFilename = (std::filesystem::temp_directory_path() / "base-dialog-skin.ini").string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a dialog is created.
  std::ofstream(IniFilename) << "[DialogSkin]\nColor=clCream\n";

  // The library mapped the block as it started.
  CloseSharedBlock();
  std::unique_ptr<TBaseDialogForm, TObjectDeleter> unskinned(New<TBaseDialogForm>(nullptr));
  EXPECT_EQ(unskinned->Color(), clBtnFace);
  OpenSharedBlock(Application()->Handle());
  // Nothing is called between creation and the colour check, so the skin has to be applied while
  // the dialog is being created. The block must therefore be open before this line.
  std::unique_ptr<TBaseDialogForm, TObjectDeleter> skinned(New<TBaseDialogForm>(nullptr));
  EXPECT_EQ(skinned->Color(), clCream);

  std::remove(IniFilename.c_str());
  IniFilename = saved;
}

TEST_F(DialogTest, EscapeEndsTheDialogThroughCancel) {
  // ShowModal returns once the dialog has ended, so the key has to be pressed from inside the
  // modal run, through a hook set up beforehand.
  TModalHookScope hook([](TCustomForm*) { Headless::PressKey(VK_ESCAPE); });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
}

}  // namespace

// Actions, menus, image lists, tool bars and tree views as a form
// description makes them: nested components join their list, menu or bar,
// references are resolved after reading, a menu item's own caption wins over
// its action's, and the loaded form dispatches a shortcut.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/actions/Action.h"
#include "platform/actions/ImageList.h"
#include "platform/actions/Menus.h"
#include "platform/controls/ToolBar.h"
#include "platform/controls/TreeView.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormLoader.h"
#include "tests/platform/actions/TestBitmaps.h"

namespace {

// Root class named by the description. Its counter lets a test tell how many times the action's
// handler ran, whichever client started it.
class TActionsForm : public TForm {
  KV_CLASS(TActionsForm, TForm)

 public:
  explicit TActionsForm(TComponent* AOwner) : TForm(AOwner) {}
  void acOpenExecute(TObject*) { ++Opened; }
  int Opened = 0;
};

}  // namespace

// The description holds only the text acOpenExecute for OnExecute, so the method must be
// registered under exactly that name for the loader to bind it.
KV_IMPLEMENT_CLASS(TActionsForm) { b.Method<&TActionsForm::acOpenExecute>("acOpenExecute"); }

namespace {

// Several entries are arranged on purpose. ActionList1 names ImageList before that object appears,
// so the reference can't be resolved on the spot. btnSep is written before BtnOpen but has the
// larger Left. NacOpen gives no caption, while NacUndo gives one that differs from its action's.
// The bitmap is spliced in as hex text between two raw string pieces.
std::string Description() {
  return R"(object ActionsForm: TActionsForm
  Width = 300
  Height = 200
  object ActionList1: TActionList
    Images = ImageList
    object acOpen: TAction
      Caption = '查看'
      ImageIndex = 1
      ShortCut = 13
      OnExecute = acOpenExecute
    end
    object acUndo: TAction
      Caption = '撤销'
      Enabled = False
      Visible = False
    end
  end
  object ImageList: TImageList
    Width = 3
    Height = 2
    Bitmap = {)" + kv_test::ToHex(kv_test::FourPictureStrip()) + R"(}
  end
  object PopupMenu1: TPopupMenu
    AutoHotkeys = maManual
    Images = ImageList
    object NacOpen: TMenuItem
      Action = acOpen
      Default = True
    end
    object Nac_Sep1: TMenuItem
      Caption = '-'
      Visible = False
    end
    object NacUndo: TMenuItem
      Action = acUndo
      Caption = '撤回'
    end
  end
  object ToolBar1: TToolBar
    ButtonWidth = 43
    ButtonHeight = 54
    EdgeBorders = [ebBottom]
    AutoSize = True
    Images = ImageList
    ShowCaptions = True
    object btnSep: TToolButton
      Left = 43
      Style = tbsSeparator
      Width = 8
    end
    object BtnOpen: TToolButton
      Left = 0
      Action = acOpen
    end
  end
  object tvYwlb: TTreeView
    Images = ImageList
    ShowRoot = False
    Indent = 23
    ReadOnly = True
  end
end
)";
}

class DescriptionFixture : public ::testing::Test {
 protected:
  // The form is built by its member initializer before SetUp runs, so each test loads the
  // description into a fresh form and may change it freely.
  void SetUp() override { LoadFormDescription(form.get(), Description(), "ActionsForm.form"); }
  // Gives null both when the name is unknown and when the component has another type. EXPECT_NE
  // records the failure but does not stop the test, so callers that use several results guard them
  // with ASSERT_TRUE before dereferencing.
  template <class T>
  T* Find(const char* name) {
    auto* c = dynamic_cast<T*>(form->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  std::unique_ptr<TActionsForm> form{New<TActionsForm>(nullptr)};
};

TEST_F(DescriptionFixture, NestedComponentsJoinTheirParents) {
  auto* list = Find<TActionList>("ActionList1");
  auto* images = Find<TImageList>("ImageList");
  auto* menu = Find<TPopupMenu>("PopupMenu1");
  auto* bar = Find<TToolBar>("ToolBar1");
  ASSERT_TRUE(list && images && menu && bar);
  EXPECT_EQ(list->ActionCount(), 2);
  EXPECT_EQ(list->Images(), images);
  EXPECT_EQ(images->Count(), 4);
  // Hidden items and separators count as well: NacOpen, Nac_Sep1 and NacUndo make three.
  EXPECT_EQ(menu->Items()->Count(), 3);
  EXPECT_EQ(menu->AutoHotkeys(), maManual);
  EXPECT_EQ(bar->ButtonCount(), 2);
  EXPECT_EQ(bar->Buttons(0), Find<TToolButton>("BtnOpen"));  // ordered by Left
  // AutoSize takes the height from the buttons and not from the description, which gives none for
  // the bar: ButtonHeight 54 plus 2 more, with ebBottom as the only edge set.
  EXPECT_EQ(bar->Height(), 56);
  auto* tree = Find<TTreeView>("tvYwlb");
  EXPECT_EQ(tree->Images(), images);
  EXPECT_FALSE(tree->ShowRoot());
  EXPECT_EQ(tree->Indent(), 23);
}

TEST_F(DescriptionFixture, ClientsFollowTheirActionsAndOwnCaptionsWin) {
  auto* nacOpen = Find<TMenuItem>("NacOpen");
  auto* nacUndo = Find<TMenuItem>("NacUndo");
  auto* btnOpen = Find<TToolButton>("BtnOpen");
  auto* acUndo = Find<TAction>("acUndo");
  ASSERT_TRUE(nacOpen && nacUndo && btnOpen && acUndo);
  EXPECT_EQ(nacOpen->Caption(), "查看");
  EXPECT_EQ(nacOpen->ShortCut(), 13);
  EXPECT_EQ(Find<TPopupMenu>("PopupMenu1")->Items()->DefaultItem(), nacOpen);
  // The caption written for NacUndo beats its action's, but the item gives no Enabled or Visible,
  // so both come from acUndo as False.
  EXPECT_EQ(nacUndo->Caption(), "撤回");
  EXPECT_FALSE(nacUndo->Enabled());
  EXPECT_FALSE(nacUndo->Visible());
  EXPECT_EQ(btnOpen->Caption(), "查看");
  // BtnOpen has no ImageIndex of its own; the 1 is acOpen's.
  EXPECT_EQ(btnOpen->ImageIndex(), 1);

  // Changing the action after loading shows that the link stays live and was not just a one-time
  // copy of values.
  acUndo->SetVisible(true);
  acUndo->SetEnabled(true);
  EXPECT_TRUE(nacUndo->Visible());
  EXPECT_TRUE(nacUndo->Enabled());
  EXPECT_EQ(Find<TPopupMenu>("PopupMenu1")->Items()->Find("&撤回"), nacUndo);
}

TEST_F(DescriptionFixture, LoadedFormDispatchesShortCutsAndClicks) {
  // acOpen's ShortCut of 13 is VK_RETURN. The test registers no list with the form, so loading
  // alone must have made ActionList1 part of the form's shortcut search.
  EXPECT_TRUE(form->IsShortCut(VK_RETURN, TShiftState()));
  EXPECT_EQ(form->Opened, 1);
  // Button and menu item share acOpen, so each click adds one: 1 from the shortcut plus 2 gives 3.
  Find<TToolButton>("BtnOpen")->Click();
  Find<TMenuItem>("NacOpen")->Click();
  EXPECT_EQ(form->Opened, 3);
  EXPECT_FALSE(form->IsShortCut(VK_INSERT, TShiftState()));
}

}  // namespace

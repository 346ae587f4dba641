// Buttons and check boxes: the modal result a button hands to ShowModal by
// click, Space, Enter (focused or default button) and Esc (Cancel button);
// bitmap-button kinds; a button following its action; check-box states and
// their OnClick; speed-button groups.
#include <gtest/gtest.h>

#include <functional>

#include "ControlsFixture.h"
#include "platform/actions/Action.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Edit.h"

namespace {

// How the user ends the dialog in a row of the modal table.
enum TEnding { enClickOk, enClickApply, enEsc, enEnterInEdit, enEnterOnCancel, enSpaceOnOk, enCloseBox };

struct TModalRow {
  const char* Name;
  TEnding Ending;
  int Result;
  int OkClicks;
  int CancelClicks;
};

class ModalResultTest : public ControlsTest, public ::testing::WithParamInterface<TModalRow> {};

TEST_P(ModalResultTest, ShowModalAnswersWhatTheUserPressed) {
  const TModalRow& row = GetParam();
  // The base dialog's foot: OK is the default button, Cancel has modal result 2 and answers Esc.
  auto* edit = Add<TEdit>(10, 10);
  auto* ok = Add<TBitBtn>(222, 8, 85, 25);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = Add<TBitBtn>(326, 8, 85, 25);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  // A button without a modal result whose handler decides, as the dialogs' OK handlers do.
  auto* apply = Add<TButton>(10, 40);
  int okClicks = 0, cancelClicks = 0;
  auto countOk = [&](TObject*) { ++okClicks; };
  auto countCancel = [&](TObject*) { ++cancelClicks; };
  auto applyClick = [&](TObject*) { Form->SetModalResult(static_cast<TModalResult>(6)); };
  ok->SetOnClick(TNotifyEvent::Of(countOk));
  cancel->SetOnClick(TNotifyEvent::Of(countCancel));
  apply->SetOnClick(TNotifyEvent::Of(applyClick));
  Form->SetActiveControl(edit);

  TModalHookScope hook([&](TCustomForm*) {
    switch (row.Ending) {
      case enClickOk: Headless::Click(ok); break;
      case enClickApply: Headless::Click(apply); break;
      case enEsc: Headless::PressKey(VK_ESCAPE); break;
      case enEnterInEdit: Headless::PressKey(VK_RETURN); break;
      case enEnterOnCancel:
        cancel->SetFocus();
        Headless::PressKey(VK_RETURN);
        break;
      case enSpaceOnOk:
        ok->SetFocus();
        Headless::PressKey(VK_SPACE);
        break;
      case enCloseBox: Form->Close(); break;
    }
  });
  EXPECT_EQ(Form->ShowModal(), row.Result);
  EXPECT_EQ(okClicks, row.OkClicks);
  EXPECT_EQ(cancelClicks, row.CancelClicks);
}

INSTANTIATE_TEST_SUITE_P(Endings, ModalResultTest,
                         ::testing::Values(TModalRow{"ClickOnOk", enClickOk, 1, 1, 0},
                                           TModalRow{"HandlerSetsTheResult", enClickApply, 6, 0, 0},
                                           TModalRow{"EscClicksCancel", enEsc, 2, 0, 1},
                                           TModalRow{"EnterClicksTheDefaultButton", enEnterInEdit, 1, 1, 0},
                                           TModalRow{"EnterClicksTheFocusedButton", enEnterOnCancel, 2, 0, 1},
                                           TModalRow{"SpaceClicksTheFocusedButton", enSpaceOnOk, 1, 1, 0},
                                           TModalRow{"CloseGivesCancel", enCloseBox, 2, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

using ButtonTest = ControlsTest;

TEST_F(ButtonTest, BitBtnKindPresetsItsButton) {
  auto* b = Add<TBitBtn>(10, 10);
  b->SetKind(bkOK);
  EXPECT_EQ(b->Caption(), "OK");
  EXPECT_EQ(b->ModalResult(), mrOk);
  EXPECT_TRUE(b->Default());
  b->SetKind(bkCancel);
  EXPECT_EQ(b->ModalResult(), mrCancel);
  EXPECT_TRUE(b->Cancel());
  EXPECT_FALSE(b->Default());
  // A closing button closes its form instead of handing a result.
  b->SetKind(bkClose);
  Form->Show();
  Headless::Click(b);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(ButtonTest, ButtonFollowsItsAction) {
  auto* b = Add<TButton>(10, 10);
  auto* action = new TAction(Form.get());
  action->SetCaption("新建");
  int runs = 0;
  auto execute = [&](TObject*) { ++runs; };
  action->SetOnExecute(TNotifyEvent::Of(execute));
  b->SetAction(action);
  EXPECT_EQ(b->Caption(), "新建");
  action->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  action->SetEnabled(true);
  Form->Show();
  Headless::Click(b);
  EXPECT_EQ(runs, 1);
}

TEST_F(ButtonTest, CheckBoxStatesAndOnClick) {
  auto* box = Add<TCheckBox>(10, 10);
  int clicks = 0;
  auto onClick = [&](TObject*) { ++clicks; };
  box->SetOnClick(TNotifyEvent::Of(onClick));
  Focus(box);
  Headless::Click(box);
  EXPECT_TRUE(box->Checked());
  Headless::PressKey(VK_SPACE);
  EXPECT_EQ(box->State(), cbUnchecked);
  // A press that leaves the box is no click.
  Headless::MouseDown(box, mbLeft, {}, 5, 5);
  Headless::MouseUp(box, mbLeft, {}, 500, 5);
  EXPECT_FALSE(box->Checked());
  // With AllowGrayed the clicks pass through the third state.
  box->SetAllowGrayed(true);
  Headless::Click(box);
  Headless::Click(box);
  EXPECT_EQ(box->State(), cbGrayed);
  // The program's changes click too, unchanged values do not.
  box->SetChecked(true);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 5);
}

TEST_F(ButtonTest, SpeedButtonsOfAGroupReleaseEachOther) {
  auto* a = Add<TSpeedButton>(10, 10);
  auto* b = Add<TSpeedButton>(40, 10);
  auto* other = Add<TSpeedButton>(70, 10);
  for (TSpeedButton* s : {a, b}) s->SetGroupIndex(1);
  other->SetGroupIndex(2);
  other->SetDown(true);
  Form->Show();
  Headless::Click(a);
  EXPECT_TRUE(a->Down());
  Headless::Click(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(other->Down());  // another group
  // Without AllowAllUp the last down button stays down.
  Headless::Click(b);
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  Headless::Click(b);
  EXPECT_FALSE(b->Down());
}

}  // namespace

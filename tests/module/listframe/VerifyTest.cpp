// Verification: the columns "state", "VC_LLR" and "VC_FHR" with their
// configuration, codes and the users of the host's dictionary, the leading
// column order whatever order the modes are switched on in, and the
// commands (and the popup items that follow them) shown by VerifyEnabled
// and VerifyModes, including the order in which the two must be set.
#include <gtest/gtest.h>

#include <algorithm>

#include "ListFrameFixture.h"
#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace {

// Drives the list frame's verification mode and reads the outcome back from its columns, actions,
// popup menu and painted text. VerifyTest adds scripted users to the shown frame, and its
// FieldsInOrder turns the grid's columns into a list that can be compared as a whole. Two
// parameterised suites build on it: one switches three modes on in differing orders, the other
// runs a sequence of setter calls and checks what is visible afterwards. The users must be
// scripted before verification is switched on, because the user columns take their keys and
// captions from them.
class VerifyTest : public ShownListFrameTest {
 protected:
  void SetUp() override {
    ShownListFrameTest::SetUp();
    ScriptUsers();
  }
  std::vector<std::string> FieldsInOrder() const {
    std::vector<std::string> names;
    for (int i = 0; i < Frame->DBGridEh1->Columns()->Count(); ++i)
      names.push_back(Frame->DBGridEh1->Columns()->Items(i)->FieldName());
    return names;
  }
};

TEST_F(VerifyTest, ColumnsComeWithTheirLayoutCodesAndUsers) {
  Frame->SetVerifyEnabled(true);
  ASSERT_TRUE(Frame->VerifyEnabled());
  // The state column goes in front of the data columns and the two user columns go behind them.
  // The single frozen column is therefore the state column.
  EXPECT_EQ(FieldsInOrder(), (std::vector<std::string>{"state", "L_ID", "VC_NAME", "D_JSRQ", "L_FYLB", "VC_LLR", "VC_FHR"}));
  EXPECT_EQ(Frame->DBGridEh1->FrozenCols(), 1);
  struct TRow {
    const char* Field;
    int Width;
    const char* Title;
    const char* Keys;
    const char* Captions;
  } rows[] = {{"state", 30, "状态", "0,1,2,3,4,5", "未复核,复核,新增,修改,删除,作废"},
              {"VC_LLR", 60, "修改人", "u1,u2", "张三,李四"},
              {"VC_FHR", 60, "复核人", "u1,u2", "张三,李四"}};
  // KeyList and PickList are matched by position: key 3 is the fourth key, so it shows the fourth
  // caption, 修改.
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Field);
    TColumnEh* c = Frame->FindColumn(r.Field, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Width(), r.Width);
    EXPECT_EQ(c->Title()->Caption(), r.Title);
    EXPECT_EQ(c->KeyList()->CommaText(), r.Keys);
    EXPECT_EQ(c->PickList()->CommaText(), r.Captions);
  }
  EXPECT_EQ(Frame->FindColumn("state", false)->Alignment(), taCenter);

  // Shown as captions, record by record.
  Frame->VerifyFields = true;
  // Rows counts from 0 and the grid's records from 1, so Rows[1] is checked below as record 2. The
  // edits reach the grid through the reload, and the painted text is looked up after Paint.
  Frame->Rows[1].State = 3;
  Frame->Rows[1].Modifier = "u2";
  Frame->RefreshList();
  Paint();
  EXPECT_EQ(LastIn(dkText, Cell("state", 2))->Text, "修改");
  EXPECT_EQ(LastIn(dkText, Cell("state", 1))->Text, "复核");
  EXPECT_EQ(LastIn(dkText, Cell("VC_LLR", 2))->Text, "李四");
  EXPECT_EQ(LastIn(dkText, Cell("VC_FHR", 2))->Text, "李四");

  // Switching off has to undo both effects, the added columns and the frozen count, and leave the
  // data columns in their former order.
  Frame->SetVerifyEnabled(false);
  EXPECT_EQ(FieldsInOrder(), (std::vector<std::string>{"L_ID", "VC_NAME", "D_JSRQ", "L_FYLB"}));
  EXPECT_EQ(Frame->DBGridEh1->FrozenCols(), 0);
}

class LeadingOrderCases : public VerifyTest, public ::testing::WithParamInterface<std::string> {};

// S: serial numbers, M: multi-select, V: verification, switched on in the order given.
TEST_P(LeadingOrderCases, LeadingColumnsAreSerialSelectState) {
  for (char mode : GetParam()) {
    if (mode == 'S') Frame->SetbShowSerialNO(true);
    if (mode == 'M') Frame->SetMultiSelect(true);
    if (mode == 'V') Frame->SetVerifyEnabled(true);
  }
  const std::vector<std::string> fields = FieldsInOrder();
  // The fourth field is compared as well, to show that the first data column follows the three
  // leading ones directly.
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 4),
            (std::vector<std::string>{"_SerialNO", "_Select", "state", "L_ID"}));
  EXPECT_EQ(Frame->DBGridEh1->FrozenCols(), 3);
}

// Three modes can be switched on in 3 * 2 * 1 = 6 orders, and the six strings cover them.
INSTANTIATE_TEST_SUITE_P(Orders, LeadingOrderCases, ::testing::Values("SMV", "SVM", "MSV", "MVS", "VSM", "VMS"));

// Steps is run on a frame whose verification is still off. The three flags are the expected
// visibility of the commands; Verify also stands for the expected VerifyEnabled, the presence of
// the columns and the frozen count.
struct TVisibilityCase {
  const char* Label;
  std::function<void(TBaseListFrame*)> Steps;
  bool Verify, Undo, UnVerify;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TVisibilityCase& c, std::ostream* os) { *os << c.Label; }

class VisibilityCases : public VerifyTest, public ::testing::WithParamInterface<TVisibilityCase> {};

TEST_P(VisibilityCases, CommandsAndPopupItemsFollowTheModes) {
  const TVisibilityCase& c = GetParam();
  c.Steps(Frame);
  EXPECT_EQ(Frame->acVerify->Visible(), c.Verify);
  EXPECT_EQ(Frame->acUndo->Visible(), c.Undo);
  EXPECT_EQ(Frame->acUnVerify->Visible(), c.UnVerify);
  // The menu items are read after the popup has opened, whereas the actions above are checked
  // straight after the steps.
  TPopupMenu* menu = OpenPopup();
  ASSERT_EQ(menu, Frame->PopupMenu1);
  EXPECT_EQ(Frame->NacVerify->Visible(), c.Verify);
  EXPECT_EQ(Frame->NacUndo->Visible(), c.Undo);
  EXPECT_EQ(StripHotkey(Frame->NacUndo->Caption()), "撤回");
  EXPECT_EQ(Frame->NacUnVerify->Visible(), c.UnVerify);
  // Verification is on exactly when its command shows, and so are its columns.
  EXPECT_EQ(Frame->VerifyEnabled(), c.Verify);
  EXPECT_EQ(Frame->FindColumn("VC_FHR", false) != nullptr, c.Verify);
  EXPECT_EQ(Frame->DBGridEh1->FrozenCols(), c.Verify ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, VisibilityCases,
    ::testing::Values(
        TVisibilityCase{"Off", [](TBaseListFrame*) {}, false, false, false},
        TVisibilityCase{"DefaultModes", [](TBaseListFrame* f) { f->SetVerifyEnabled(true); }, true, false, true},
        TVisibilityCase{"UndoAndUnVerify",
                        [](TBaseListFrame* f) {
                          f->SetVerifyEnabled(true);
                          f->SetVerifyModes({vmUndo, vmUnVerify});
                        },
                        true, true, true},
        TVisibilityCase{"UndoOnly",
                        [](TBaseListFrame* f) {
                          f->SetVerifyEnabled(true);
                          f->SetVerifyModes({vmUndo});
                        },
                        true, true, false},
        TVisibilityCase{"NoModesTurnVerificationOff",
                        [](TBaseListFrame* f) {
                          f->SetVerifyEnabled(true);
                          // An empty set switches verification itself off, so the verify command
                          // disappears along with the other two.
                          f->SetVerifyModes({});
                        },
                        false, false, false},
        TVisibilityCase{"NoModesKeepItOff",
                        [](TBaseListFrame* f) {
                          f->SetVerifyEnabled(true);
                          f->SetVerifyModes({});
                          // The empty set outlasts the switch-off: enabling again finds no modes
                          // and leaves verification off.
                          f->SetVerifyEnabled(true);
                        },
                        false, false, false},
        TVisibilityCase{"ModesSetBeforeEnablingAreIgnored",
                        [](TBaseListFrame* f) {
                          // Set while verification is off, vmUndo has no effect: the outcome
                          // equals DefaultModes, with undo hidden and unverify shown.
                          f->SetVerifyModes({vmUndo});
                          f->SetVerifyEnabled(true);
                        },
                        true, false, true},
        TVisibilityCase{"OffAgainHidesAll",
                        [](TBaseListFrame* f) {
                          f->SetVerifyEnabled(true);
                          f->SetVerifyModes({vmUndo, vmUnVerify});
                          f->SetVerifyEnabled(false);
                        },
                        false, false, false}),
    [](const ::testing::TestParamInfo<TVisibilityCase>& info) { return std::string(info.param.Label); });

TEST_F(VerifyTest, WithoutTheHostsDictionaryTheUserColumnsShowCodes) {
  // This comes after SetUp has scripted the users but before verification is switched on, so
  // filling the user columns fails. With no keys to match, the cell paints the stored code u1.
  SetBusinessTransport(nullptr);  // the dictionary cannot be read
  Frame->VerifyFields = true;
  Frame->RefreshList();
  Frame->SetVerifyEnabled(true);
  EXPECT_EQ(Frame->FindColumn("VC_LLR", false)->KeyList()->Count(), 0);
  Paint();
  EXPECT_EQ(LastIn(dkText, Cell("VC_LLR", 1))->Text, "u1");
}

}  // namespace

// A grid made from a form description: its class, properties, columns and
// event handlers are all set through the published-property registry.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/data/DataSet.h"
#include "platform/forms/Form.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/StringList.h"

// A host form whose published fields and handlers can be reached by name, and one test that
// inspects the finished grid. DBGridEh1 starts out null and the test never assigns it, so New must
// have filled it from the form description before it returns. After that the test only reads state
// back through typed getters, then goes through the registry once in each direction to show that
// both routes reach the same objects.
class TGridHostForm : public TForm {
  KV_CLASS(TGridHostForm, TForm)

 public:
  explicit TGridHostForm(TComponent* AOwner) : TForm(AOwner) {}
  // The handler bodies are empty because only their addresses matter here. Their parameter lists
  // still have to match the event types, or the Bind calls at the end of the test would not
  // compile.
  void GridListDblClick(TObject*) {}
  void DBGridEh1GetCellParams(TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {}
  void DBGridEh1DrawColumnCell(TObject*, const TRect&, int, TColumnEh*, TGridDrawState) {}
  void GridTitleBtnClick(TObject*, int, TColumnEh*) {}

  TDBGridEh* DBGridEh1 = nullptr;
  TDataSource* dsData = nullptr;
};

// These strings are the names by which a description finds the members. A handler or field that is
// declared but not registered here cannot be reached by name.
KV_IMPLEMENT_CLASS(TGridHostForm) {
  b.Field("DBGridEh1", &TGridHostForm::DBGridEh1);
  b.Field("dsData", &TGridHostForm::dsData);
  b.Method<&TGridHostForm::GridListDblClick>("GridListDblClick");
  b.Method<&TGridHostForm::DBGridEh1GetCellParams>("DBGridEh1GetCellParams");
  b.Method<&TGridHostForm::DBGridEh1DrawColumnCell>("DBGridEh1DrawColumnCell");
  b.Method<&TGridHostForm::GridTitleBtnClick>("GridTitleBtnClick");
}

namespace {

TEST(GridLoadTest, ADescriptionSetsTheGridItsColumnsAndHandlers) {
  Headless::Reset();
  std::unique_ptr<TGridHostForm> f(New<TGridHostForm>(nullptr));
  TDBGridEh* g = f->DBGridEh1;
  // Fatal on purpose, since the lines below dereference g.
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->DataSource(), f->dsData);
  EXPECT_TRUE(g->Flat());
  EXPECT_TRUE(g->ReadOnly());
  EXPECT_EQ(g->FrozenCols(), 1);
  // The whole set is compared, so an option too many fails just as a missing one does.
  EXPECT_EQ(g->Options(), (TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                          dgConfirmDelete, dgCancelOnExit}));
  EXPECT_EQ(g->OptionsEh(), (TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghRowHighlight}));
  // The title font set in the description stays; the footer font follows the form's.
  EXPECT_EQ(g->TitleFont()->Height(), -13);
  EXPECT_EQ(g->FooterFont()->Height(), -12);
  EXPECT_EQ(g->Font()->Height(), -12);
  EXPECT_EQ(g->FooterColor(), clWindow);
  EXPECT_TRUE(g->ColumnDefValues()->Title()->TitleButton());
  EXPECT_EQ(g->Align(), alClient);
  // The width is checked against the form rather than a number, because alClient makes the grid
  // fill the client area.
  EXPECT_EQ(g->Width(), f->ClientWidth());

  ASSERT_EQ(g->Columns()->Count(), 2);
  TColumnEh* c = g->Columns()->Items(0);
  EXPECT_EQ(c->FieldName(), "L_FYLB");
  EXPECT_EQ(c->Width(), 80);
  EXPECT_EQ(c->Title()->Caption(), "费用类别");
  EXPECT_EQ(c->Title()->Alignment(), taCenter);
  EXPECT_TRUE(c->Title()->TitleButton());
  // CommaText joins a list into one string, so a single comparison covers the count, the order and
  // the text of the items.
  EXPECT_EQ(c->KeyList()->CommaText(), "1,2");
  EXPECT_EQ(c->PickList()->CommaText(), "管理费,托管费");
  EXPECT_TRUE(g->Columns()->Items(1)->Checkboxes());
  EXPECT_FALSE(g->Columns()->Items(1)->Visible());

  // Events are equal only when both the code and the object match. A handler bound to another form
  // instance would fail here, even with the same method.
  EXPECT_EQ(g->OnDblClick(), TNotifyEvent::Bind<&TGridHostForm::GridListDblClick>(f.get()));
  EXPECT_EQ(g->OnGetCellParams(), TGetCellEhParamsEvent::Bind<&TGridHostForm::DBGridEh1GetCellParams>(f.get()));
  EXPECT_EQ(g->OnDrawColumnCell(), TDrawColumnEhCellEvent::Bind<&TGridHostForm::DBGridEh1DrawColumnCell>(f.get()));
  EXPECT_EQ(g->OnTitleBtnClick(), TTitleEhClickEvent::Bind<&TGridHostForm::GridTitleBtnClick>(f.get()));

  // The same names read back through the registry.
  EXPECT_EQ(GetPropValue(g, "Options").AsString(),
            "[dgTitles,dgIndicator,dgColumnResize,dgColLines,dgRowLines,dgTabs,dgConfirmDelete,dgCancelOnExit]");
  // The marker is written as an identifier string and read back as the enum value. c is the same
  // Items(0), so its getter must see the change.
  SetPropValue(g->Columns()->Items(0)->Title(), "SortMarker", Variant("smUpEh"));
  EXPECT_EQ(c->Title()->SortMarker(), smUpEh);
}

}  // namespace

// The form loader: a descendant form whose description inherits its
// ancestor's (LoaderBase.form, LoaderChild.form, embedded into this
// program), two-phase creation, and the errors a bad description reports,
// among them a class whose description holds a component it has no
// registered field for (LoaderUnregistered.form).
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "TestControls.h"
#include "platform/actions/Action.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/FormLoader.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Resources.h"

// Creates forms with New, or feeds inline text to LoadFormDescription, then checks the components,
// properties, logged calls or EReadError text that result. The KV_IMPLEMENT_CLASS blocks register
// fields, methods and properties under strings, and descriptions refer to them by those strings,
// so the two must change together. TLoaderBase and TLoaderChild append to one shared Log, from
// which the tests read the order of creation and the binding of handlers. TTestGrid, TTestColumns
// and TTestColumn give the loader a collection to fill item by item.
class TLoaderBase : public TForm {
  KV_CLASS(TLoaderBase, TForm)

 public:
  explicit TLoaderBase(TComponent* AOwner) : TForm(AOwner) {}
  void Create() override {
    inherited::Create();
    // The whole description, the descendant's included, is applied before the Create chain.
    Log.push_back(std::string("base Create, Edit1 ") + (FindComponent("Edit1") ? "present" : "absent"));
  }
  // No C++ code here assigns this to an event; it is reached through its registered name. Its
  // entry must come after those of both Create overrides.
  void FormCreate(TObject*) { Log.push_back("OnCreate"); }
  void BtnOKClick(TObject*) { Log.push_back("BtnOKClick"); }
  // The cast requires a TComponent sender. The expected entry "acAddExecute by acAdd" shows that
  // the action itself is passed.
  void acAddExecute(TObject* Sender) { Log.push_back("acAddExecute by " + static_cast<TComponent*>(Sender)->Name()); }

  // The loader fills these pointers by name. They do not own anything: the components belong to
  // the form, as the Owner check on BtnOK shows.
  TTestPanel* PanelFoot = nullptr;
  TTestButton* BtnOK = nullptr;
  TTestButton* BtnCancel = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* acAdd = nullptr;
  std::vector<std::string> Log;
};

class TLoaderChild : public TLoaderBase {
  KV_CLASS(TLoaderChild, TLoaderBase)

 public:
  explicit TLoaderChild(TComponent* AOwner) : TLoaderBase(AOwner) {}
  void Create() override {
    // Calling the ancestor first puts its log entry before this one, which the creation order test
    // compares literally.
    inherited::Create();
    Log.push_back(std::string("child Create, Edit1 field ") + (Edit1 ? "filled" : "empty"));
  }

  TTestEdit* Edit1 = nullptr;
  TTestEdit* Edit2 = nullptr;
};

// The type of each member limits what may fill it: a description that makes PanelFoot a TTestEdit
// is refused, because the member is a TTestPanel pointer.
KV_IMPLEMENT_CLASS(TLoaderBase) {
  b.Field("PanelFoot", &TLoaderBase::PanelFoot);
  b.Field("BtnOK", &TLoaderBase::BtnOK);
  b.Field("BtnCancel", &TLoaderBase::BtnCancel);
  b.Field("ActionList1", &TLoaderBase::ActionList1);
  b.Field("acAdd", &TLoaderBase::acAdd);
  // Registration carries the signature as well as the name. BtnOKClick takes only a sender, so
  // binding it to OnKeyPress is an error even though the name is found.
  b.Method<&TLoaderBase::FormCreate>("FormCreate");
  b.Method<&TLoaderBase::BtnOKClick>("BtnOKClick");
  b.Method<&TLoaderBase::acAddExecute>("acAddExecute");
}

// Declares a member for Forgotten but does not register it.
class TLoaderUnregistered : public TForm {
  KV_CLASS(TLoaderUnregistered, TForm)

 public:
  explicit TLoaderUnregistered(TComponent* AOwner) : TForm(AOwner) {}
  TTestEdit* Edit1 = nullptr;
  TTestEdit* Forgotten = nullptr;
};

// Forgotten has to stay out of this block. Registering it would remove the very error that
// ComponentWithoutARegisteredFieldFailsTheClassDescription expects.
KV_IMPLEMENT_CLASS(TLoaderUnregistered) { b.Field("Edit1", &TLoaderUnregistered::Edit1); }

// Only the fields this class adds are listed. Those of TLoaderBase come from its own block, and a
// TLoaderChild gets both sets filled.
KV_IMPLEMENT_CLASS(TLoaderChild) {
  b.Field("Edit1", &TLoaderChild::Edit1);
  b.Field("Edit2", &TLoaderChild::Edit2);
}

// A collection property, as a grid's columns are written: `Columns = < item … end >`.
class TTestColumn : public TPersistent {
  KV_CLASS(TTestColumn, TPersistent)

 public:
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value) { FFieldName = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }

 private:
  std::string FFieldName;
  // An item that does not mention Width keeps this value, which the second item of the collection
  // test relies on.
  int FWidth = 64;
};

// As a TPersistent it can be the value of a property, and through IFormCollection the loader can
// add items without knowing their class.
class TTestColumns : public TPersistent, public IFormCollection {
  KV_CLASS(TTestColumns, TPersistent)

 public:
  // Destroys the items, so pointers handed out by AddFormItem earlier are no longer valid
  // afterwards.
  void ClearFormItems() override { Items.clear(); }
  // The vector owns the column through a unique_ptr, so the returned pointer stays valid when
  // later items make the vector grow.
  TPersistent* AddFormItem() override { return Items.emplace_back(std::make_unique<TTestColumn>()).get(); }
  std::vector<std::unique_ptr<TTestColumn>> Items;
};

class TTestGrid : public TWinControl {
  KV_CLASS(TTestGrid, TWinControl)

 public:
  explicit TTestGrid(TComponent* AOwner) : TWinControl(AOwner) {}
  TTestColumns* Columns() const { return FColumns.get(); }
  // Ignores its argument. Items reach the grid through the object that Columns() returns, which is
  // filled in place.
  void SetColumns(TTestColumns*) {}

 private:
  // Made with the grid and not replaced later, so Columns() is never null while the grid lives.
  std::unique_ptr<TTestColumns> FColumns = std::make_unique<TTestColumns>();
};

KV_IMPLEMENT_CLASS(TTestColumn) {
  b.Prop("FieldName", &TTestColumn::FieldName, &TTestColumn::SetFieldName);
  b.Prop("Width", &TTestColumn::Width, &TTestColumn::SetWidth);
}
KV_IMPLEMENT_CLASS(TTestColumns) {}
KV_IMPLEMENT_CLASS(TTestGrid) { b.Prop("Columns", &TTestGrid::Columns, &TTestGrid::SetColumns); }

namespace {

// Resets the headless backend around each test so that no windows or input state carry over. Forms
// held in a test body are destroyed when the body ends, before TearDown runs.
class FormLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Headless::Reset(); }
  void TearDown() override { Headless::Reset(); }
};

// Setting one client dimension must not disturb the other, whichever comes first. BorderStyle is
// last in both texts, so a change of the frame after the sizes must leave the client area at 429
// by 322 too.
TEST_F(FormLoaderTest, ClientSizeKeepsBothDimensionsInEitherOrder) {
  for (const char* text : {"object F: TForm\n  ClientHeight = 322\n  ClientWidth = 429\n  BorderStyle = bsDialog\nend\n",
                           "object F: TForm\n  ClientWidth = 429\n  ClientHeight = 322\n  BorderStyle = bsDialog\nend\n"}) {
    std::unique_ptr<TForm> f(New<TForm>(nullptr));
    LoadFormDescription(f.get(), text, "inline");
    EXPECT_EQ(f->ClientWidth(), 429) << text;
    EXPECT_EQ(f->ClientHeight(), 322) << text;
  }
}

TEST_F(FormLoaderTest, DescendantDescriptionExtendsTheAncestors) {
  std::unique_ptr<TLoaderChild> f(New<TLoaderChild>(nullptr));

  EXPECT_EQ(f->Name(), "LoaderChild");
  EXPECT_EQ(f->Caption(), "Child");
  EXPECT_EQ(f->Left(), 10);  // from the ancestor, untouched by the descendant
  EXPECT_EQ(f->ClientWidth(), 500);
  EXPECT_EQ(f->ClientHeight(), 200);

  // Fields of both classes hold the components of their names.
  ASSERT_NE(f->BtnOK, nullptr);
  ASSERT_NE(f->Edit1, nullptr);
  TTestEdit* edit2 = f->Edit2;
  ASSERT_NE(edit2, nullptr);
  EXPECT_EQ(f->FindComponent("Edit2"), edit2);
  // Parent and Owner differ on purpose: the button sits inside the panel, but the form owns it
  // however deep it is nested.
  EXPECT_EQ(f->BtnOK->Parent(), f->PanelFoot);
  EXPECT_EQ(f->BtnOK->Owner(), f.get());

  // Inherited blocks change what the ancestor made; strings join, quotes and codes decode.
  EXPECT_EQ(f->BtnOK->Caption(), "OK");
  EXPECT_EQ(f->BtnCancel->Caption(), "取消");
  EXPECT_EQ(f->acAdd->Caption(), "Add");
  EXPECT_EQ(f->acAdd->ShortCut(), 45);
  EXPECT_EQ(f->Edit1->Text(), "a'b\r\nc");
  // The index below is zero-based, so the count is asserted first to keep a short list from being
  // read past its end.
  ASSERT_EQ(f->Edit1->Lines()->Count(), 2);
  EXPECT_EQ(f->Edit1->Lines()->Strings(1), "乙");
  EXPECT_EQ(f->BtnCancel->ModalResult(), mrCancel);

  // A reference to a component that comes later in the description is resolved after reading.
  EXPECT_EQ(f->Edit1->Buddy(), edit2);
  // Tab orders apply once all siblings exist.
  EXPECT_EQ(edit2->TabOrder(), 0);
  EXPECT_EQ(f->Edit1->TabOrder(), 1);

  // Parent font reaches children that do not set their own; a child's own change keeps it.
  EXPECT_EQ(f->PanelFoot->Font()->Name(), "宋体");
  EXPECT_EQ(f->BtnOK->Font()->Height(), -13);
  EXPECT_TRUE(edit2->Font()->Style().Contains(fsBold));
  EXPECT_FALSE(edit2->ParentFont());

  // The wider client area moved the buttons anchored to the right edge along with it.
  EXPECT_EQ(f->PanelFoot->Width(), 500);
  EXPECT_EQ(f->BtnOK->Left(), 320);
  EXPECT_EQ(f->BtnCancel->Left(), 410);

  // Handlers are bound to the root's published methods.
  f->BtnOK->Click();
  EXPECT_TRUE(f->acAdd->Execute());
  // Creation has already logged three entries, so the two handler calls are read from the end of
  // Log.
  ASSERT_GE(f->Log.size(), 2u);
  EXPECT_EQ(f->Log[f->Log.size() - 2], "BtnOKClick");
  EXPECT_EQ(f->Log.back(), "acAddExecute by acAdd");
  // The loading state must be gone from the form and from its components once New returns.
  EXPECT_FALSE(f->ComponentState().Contains(csLoading));
  EXPECT_FALSE(f->Edit1->ComponentState().Contains(csLoading));
}

TEST_F(FormLoaderTest, CreationRunsDescriptionsThenCreateChainThenOnCreate) {
  std::unique_ptr<TLoaderChild> f(New<TLoaderChild>(nullptr));
  // Comparing the whole vector also shows that nothing was logged twice. The word "filled" proves
  // that the fields are set before the Create chain runs.
  EXPECT_EQ(f->Log, (std::vector<std::string>{"base Create, Edit1 present", "child Create, Edit1 field filled",
                                               "OnCreate"}));
}

TEST_F(FormLoaderTest, SecondInstanceUnderOneOwnerGetsAUniqueName) {
  TComponent owner(nullptr);
  TLoaderChild* a = New<TLoaderChild>(&owner);
  TLoaderChild* b = New<TLoaderChild>(&owner);
  EXPECT_EQ(a->Name(), "LoaderChild");
  // The first form already holds the name under this owner, so the second gets a suffix. A
  // repeated name inside one description is an error instead, as the DuplicateName row shows.
  EXPECT_EQ(b->Name(), "LoaderChild_1");
}

TEST_F(FormLoaderTest, ComponentWithoutARegisteredFieldFailsTheClassDescription) {
  try {
    // New throws while it applies the class's description, so the FAIL line runs only if creation
    // wrongly succeeds, and then tells whether the member was filled.
    std::unique_ptr<TLoaderUnregistered> f(New<TLoaderUnregistered>(nullptr));
    FAIL() << "created with " << (f->Forgotten ? "a filled" : "an empty") << " Forgotten";
  } catch (const EReadError& e) {
    // The full message is compared, line number included, so moving Forgotten within
    // LoaderUnregistered.form breaks this check.
    EXPECT_STREQ(e.what(), "LoaderUnregistered.form(5): Component Forgotten (TTestEdit) has no published field in "
                           "TLoaderUnregistered");
  }
  // Loaded into a root that is not its class, a description may hold components without fields.
  std::unique_ptr<TForm> plain(New<TForm>(nullptr));
  LoadFormDescription(plain.get(), "object F: TForm\n  object Forgotten: TTestEdit\n  end\nend\n", "Plain.form");
  EXPECT_NE(plain->FindComponent("Forgotten"), nullptr);
}

TEST_F(FormLoaderTest, ClassDescriptionIsFoundByTheClassNameInItsHeader) {
  const TResource* r = FindClassDescription(TLoaderChild::StaticClassInfo());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->FileName, "LoaderChild.form");
  // A class without a description gives null, not an exception.
  EXPECT_EQ(FindClassDescription(TTestEdit::StaticClassInfo()), nullptr);
}

TEST_F(FormLoaderTest, CollectionItemsAreMadeAndFilled) {
  std::unique_ptr<TForm> root(New<TForm>(nullptr));
  LoadFormDescription(root.get(),
                      "object F: TForm\n"
                      "  object Grid: TTestGrid\n"
                      "    Columns = <\n"
                      "      item\n"
                      "        FieldName = 'L_ID'\n"
                      "        Width = 80\n"
                      "      end\n"
                      "      item\n"
                      "        FieldName = 'D_JSRQ'\n"
                      "      end>\n"
                      "  end\n"
                      "end\n",
                      "Grid.form");
  // The cast gives null both when no Grid was made and when it has another class, so one assertion
  // covers both.
  auto* grid = dynamic_cast<TTestGrid*>(root->FindComponent("Grid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->Columns()->Items.size(), 2u);
  EXPECT_EQ(grid->Columns()->Items[0]->FieldName(), "L_ID");
  EXPECT_EQ(grid->Columns()->Items[0]->Width(), 80);
  EXPECT_EQ(grid->Columns()->Items[1]->Width(), 64);
}

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Expected is matched as a part of the message, not the whole.
struct TBadRow {
  const char* Name;
  const char* Text;
  const char* Expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TBadRow. Without it a failure would print the row's raw bytes.
void PrintTo(const TBadRow& Row, std::ostream* Out) { *Out << Row.Name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from FormLoaderTest.
class FormLoaderErrorTest : public FormLoaderTest, public ::testing::WithParamInterface<TBadRow> {};

TEST_P(FormLoaderErrorTest, ReportsSourceLineAndName) {
  // New has already applied the class's own description, so the row's text is a second one on a
  // filled form. That is why a row can inherit BtnOK or collide with it. Creation stays outside
  // the try, so an error there is not taken for the expected one.
  std::unique_ptr<TLoaderBase> root(New<TLoaderBase>(nullptr));
  try {
    LoadFormDescription(root.get(), GetParam().Text, "Bad.form");
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().Expected), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FormLoaderErrorTest,
    ::testing::Values(
        TBadRow{"UnknownHandler",
                "inherited LoaderBase: TLoaderBase\n  object B2: TTestButton\n\n    OnClick = NoSuchClick\n  end\nend\n",
                "Bad.form(4): Handler NoSuchClick"},
        TBadRow{"HandlerOfAnotherShape",
                "inherited LoaderBase: TLoaderBase\n  object B2: TTestEdit\n    OnKeyPress = BtnOKClick\n  end\nend\n",
                "Bad.form(3): Property OnKeyPress"},
        TBadRow{"UnknownClass", "inherited LoaderBase: TLoaderBase\n  object X: TNoSuchClass\n  end\nend\n",
                "Bad.form(2): Class TNoSuchClass not found"},
        TBadRow{"UnknownProperty", "inherited LoaderBase: TLoaderBase\n  inherited BtnOK: TTestButton\n    Colour = 1\n  end\nend\n",
                "Bad.form(3): Property Colour does not exist in TTestButton"},
        TBadRow{"MissingInheritedComponent", "inherited LoaderBase: TLoaderBase\n  inherited Nobody: TTestButton\n  end\nend\n",
                "Bad.form(2): Component Nobody of an inherited block not found"},
        TBadRow{"DuplicateName", "inherited LoaderBase: TLoaderBase\n  object Edit9: TTestEdit\n  end\n  object BtnOK: TTestEdit\n  end\nend\n",
                "Bad.form(4): A component named BtnOK already exists"},
        TBadRow{"UnresolvedReference", "inherited LoaderBase: TLoaderBase\n  object E: TTestEdit\n    Buddy = Ghost\n  end\nend\n",
                "Bad.form(3): Component Ghost for Buddy not found"},
        TBadRow{"BadEnumValue", "inherited LoaderBase: TLoaderBase\n  inherited BtnOK: TTestButton\n    Align = alMiddle\n  end\nend\n",
                "Bad.form(3): Property Align"}),
    [](const ::testing::TestParamInfo<TBadRow>& i) { return std::string(i.param.Name); });

// The form is constructed directly because New would apply its description first, and a PanelFoot
// made there would clash by name before the class of the field was ever compared.
TEST_F(FormLoaderTest, FieldOfTheWrongClassIsAnError) {
  // PanelFoot is a published TTestPanel field; a TTestEdit of that name cannot fill it.
  TLoaderBase probe(nullptr);  // built without its description
  try {
    LoadFormDescription(&probe, "object LoaderBase: TLoaderBase\n  object PanelFoot: TTestEdit\n  end\nend\n",
                        "Bad.form");
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("Bad.form(2): Field PanelFoot"), std::string::npos) << e.what();
  }
}

}  // namespace

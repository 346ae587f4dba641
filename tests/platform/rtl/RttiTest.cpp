// Published properties, methods and fields by name; event equality; the
// class registry.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

namespace {

// The values run from 0 to 3 in this order. The name list given to MakeEnumTypeInfo must keep the
// same order, because it holds no values of its own.
enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = TSet<TSide>;
// The fixed int base lets the type hold any integer, including values that have no identifier.
enum TShade : int { shNone = 0x1FFFFFFF, shRed = 0x0000FF, shSystem = int(0x80000005) };

// Type descriptions live beside their types, where lookup by argument finds them.
const TTypeInfo* TypeInfoOf(TSide*) {
  // Built on the first call and kept until the program ends, so the raw pointer handed out stays
  // valid and is the same every time.
  static const auto t = MakeEnumTypeInfo("TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"});
  return t.get();
}
const TTypeInfo* TypeInfoOf(TSides*) {
  // The null pointer is never read; its type alone selects the overload that describes the set's
  // elements.
  static const auto t = MakeSetTypeInfo("TSides", TypeInfoOf(static_cast<TSide*>(nullptr)));
  return t.get();
}
const TTypeInfo* TypeInfoOf(TShade*) {
  // Each name is paired with its value here, since the values are not consecutive and cannot
  // follow from the position.
  static const auto t =
      MakeIntIdentTypeInfo("TShade", {{"shNone", shNone}, {"shRed", shRed}, {"shSystem", shSystem}});
  return t.get();
}

// A persistent object that is not a component. It serves as the nested object of a path such as
// "Part.Height" and as a class the registry cannot create.
class TPart : public TPersistent {
  KV_CLASS(TPart, TPersistent)

 public:
  int Height() const { return FHeight; }
  void SetHeight(int v) { FHeight = v; }

 private:
  int FHeight = 12;
};

// Carries one property of each kind the tests need: string, enumeration, set, identifier, boolean,
// floating point, owned object, object reference and event. The registration further down ties the
// accessors to their names.
class TWidget : public TComponent {
  KV_CLASS(TWidget, TComponent)

 public:
  explicit TWidget(TComponent* AOwner) : TComponent(AOwner) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }
  TSide Side() const { return FSide; }
  void SetSide(TSide v) { FSide = v; }
  TSides Sides() const { return FSides; }
  void SetSides(TSides v) { FSides = v; }
  TShade Shade() const { return FShade; }
  void SetShade(TShade v) { FShade = v; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool v) { FFlag = v; }
  double Ratio() const { return FRatio; }
  TPart* Part() const { return FPart.get(); }
  TWidget* Buddy() const { return FBuddy; }
  void SetBuddy(TWidget* v) { FBuddy = v; }
  TNotifyEvent OnPing() const { return FOnPing; }
  void SetOnPing(TNotifyEvent e) { FOnPing = e; }

  void Ping() {
    // An unassigned event is skipped, so Ping may be called on a widget with no handler.
    if (FOnPing) FOnPing(this);
  }
  void Pinged(TObject* Sender) { LastSender = Sender; }
  // Published, but with a parameter TNotifyEvent does not have. Looking it up by name works, and
  // binding it must still fail.
  void Wrong(TObject* Sender, int) { (void)Sender; }
  TObject* LastSender = nullptr;
  TWidget* Child = nullptr;  // a published component field

 private:
  std::string FCaption;
  TSide FSide = sdLeft;
  TSides FSides{sdLeft, sdTop};
  TShade FShade = shNone;
  bool FFlag = false;
  double FRatio = 0.5;
  // The widget owns its part and frees it with itself; Part() only lends the pointer.
  std::unique_ptr<TPart> FPart = std::make_unique<TPart>();
  // A plain reference that is not owned and is not cleared when the other widget goes away.
  TWidget* FBuddy = nullptr;
  TNotifyEvent FOnPing;
};

// A descendant inherits the published properties and adds its own.
class TBigWidget : public TWidget {
  KV_CLASS(TBigWidget, TWidget)

 public:
  using TWidget::TWidget;
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }

 private:
  int FSize = 0;
};

}  // namespace

KV_IMPLEMENT_CLASS(TPart) { b.Prop("Height", &TPart::Height, &TPart::SetHeight); }

// A null setter makes a property read-only, as for Ratio and Part. Part's own properties can still
// be changed through the object it returns.
KV_IMPLEMENT_CLASS(TWidget) {
  b.Prop("Caption", &TWidget::Caption, &TWidget::SetCaption);
  b.Prop("Side", &TWidget::Side, &TWidget::SetSide);
  b.Prop("Sides", &TWidget::Sides, &TWidget::SetSides);
  b.Prop("Shade", &TWidget::Shade, &TWidget::SetShade);
  b.Prop("Flag", &TWidget::Flag, &TWidget::SetFlag);
  b.Prop("Ratio", &TWidget::Ratio, nullptr);
  b.Prop("Part", &TWidget::Part, nullptr);
  b.Prop("Buddy", &TWidget::Buddy, &TWidget::SetBuddy);
  b.Prop("OnPing", &TWidget::OnPing, &TWidget::SetOnPing);
  b.Method<&TWidget::Pinged>("Pinged");
  b.Method<&TWidget::Wrong>("Wrong");
  b.Field("Child", &TWidget::Child);
}

// Only the addition is listed. Caption and the rest are found through the parent class.
KV_IMPLEMENT_CLASS(TBigWidget) { b.Prop("Size", &TBigWidget::Size, &TBigWidget::SetSize); }

namespace {

TEST(Rtti, ClassNamesAndInheritance) {
  TBigWidget w(nullptr);
  EXPECT_EQ(w.ClassName(), "TBigWidget");
  EXPECT_TRUE(w.InheritsFrom<TWidget>());
  EXPECT_TRUE(w.InheritsFrom<TComponent>());
  EXPECT_FALSE(TWidget(nullptr).InheritsFrom<TBigWidget>());
}

TEST(Rtti, ValuePropertiesByName) {
  TBigWidget w(nullptr);
  EXPECT_TRUE(IsPublishedProp(&w, "caption"));
  EXPECT_TRUE(IsPublishedProp(&w, "Name"));  // inherited from TComponent
  EXPECT_FALSE(IsPublishedProp(&w, "Nothing"));
  SetPropValue(&w, "Caption", Variant("费用类别"));
  EXPECT_EQ(w.Caption(), "费用类别");
  SetPropValue(&w, "Size", Variant(42));
  EXPECT_EQ(GetPropValue(&w, "Size").AsInteger(), 42);
  // The text "True" is converted to the property's type on the way in, as happens with values that
  // come from a description.
  SetPropValue(&w, "Flag", Variant("True"));
  EXPECT_TRUE(w.Flag());
  EXPECT_DOUBLE_EQ(GetPropValue(&w, "Ratio").AsDouble(), 0.5);
  EXPECT_THROW(SetPropValue(&w, "Ratio", Variant(1.0)), EPropertyError);  // read-only
  EXPECT_THROW(SetPropValue(&w, "Nothing", Variant(1)), EPropertyError);
  // The property exists and can be written, so the error here comes from text that is not a
  // number.
  EXPECT_THROW(SetPropValue(&w, "Size", Variant("abc")), EPropertyError);
}

TEST(Rtti, EnumerationsSetsAndIdentifiers) {
  TWidget w(nullptr);
  SetPropValue(&w, "Side", Variant("sdRight"));
  EXPECT_EQ(w.Side(), sdRight);
  EXPECT_EQ(GetPropValue(&w, "Side").AsString(), "sdRight");
  // Passing false asks for the ordinal instead of the name: sdRight is the third identifier, hence
  // 2.
  EXPECT_EQ(GetPropValue(&w, "Side", false).AsInteger(), 2);
  SetPropValue(&w, "Side", Variant(3));
  EXPECT_EQ(w.Side(), sdBottom);
  EXPECT_THROW(SetPropValue(&w, "Side", Variant("sdMiddle")), EPropertyError);
  // Ordinals are checked against the range too; this enumeration ends at 3.
  EXPECT_THROW(SetPropValue(&w, "Side", Variant(9)), EPropertyError);

  EXPECT_EQ(GetPropValue(&w, "Sides").AsString(), "[sdLeft,sdTop]");
  // Blanks around the items are ignored. The new set replaces the old one instead of adding to it,
  // so sdLeft is gone afterwards.
  SetPropValue(&w, "Sides", Variant("[ sdTop , sdBottom ]"));
  EXPECT_EQ(w.Sides(), (TSides{sdTop, sdBottom}));
  SetPropValue(&w, "Sides", Variant("[]"));
  EXPECT_TRUE(w.Sides().Empty());
  EXPECT_THROW(SetPropValue(&w, "Sides", Variant("[sdUp]")), EPropertyError);

  SetPropValue(&w, "Shade", Variant("shSystem"));
  EXPECT_EQ(w.Shade(), shSystem);
  SetPropValue(&w, "Shade", Variant(0x00F0F0F0));  // any value, not only named ones
  EXPECT_EQ(static_cast<int>(w.Shade()), 0x00F0F0F0);
}

TEST(Rtti, ObjectPropertiesAndPaths) {
  TWidget w(nullptr), other(nullptr);
  TObject* part = GetObjectProp(&w, "Part");
  ASSERT_EQ(part, w.Part());
  std::string last;
  // Follows every part of the path but the last. It returns the object reached and puts the
  // remaining name in last, and that pair is what SetPropValue needs.
  TObject* target = ResolvePropPath(&w, "Part.Height", last);
  EXPECT_EQ(target, part);
  EXPECT_EQ(last, "Height");
  SetPropValue(target, last, Variant(-13));
  EXPECT_EQ(w.Part()->Height(), -13);

  SetObjectProp(&w, "Buddy", &other);
  EXPECT_EQ(w.Buddy(), &other);
  TPart notAWidget;
  // The object's class is checked against the property's before the setter runs, because the
  // setter takes a TWidget.
  EXPECT_THROW(SetObjectProp(&w, "Buddy", &notAWidget), EPropertyError);
  EXPECT_THROW(SetObjectProp(&w, "Part", nullptr), EPropertyError);  // read-only
}

TEST(Rtti, EventsBindByNameAndCompareByCodeAndObject) {
  TWidget a(nullptr), b(nullptr);
  // The event sits on a and the handler on b, so the sender and the receiver can be told apart
  // below. The method name is matched without regard to case.
  BindEventByName(&a, "OnPing", &b, "pinged");
  a.Ping();
  EXPECT_EQ(b.LastSender, &a);
  EXPECT_EQ(a.OnPing(), TNotifyEvent::Bind<&TWidget::Pinged>(&b));
  // The code is the same but the object differs, so the events are not equal.
  EXPECT_FALSE(a.OnPing() == TNotifyEvent::Bind<&TWidget::Pinged>(&a));
  // The way back from code to name gives the registered spelling, not the lower-case one used for
  // binding.
  EXPECT_EQ(MethodName(&b, a.OnPing().Method().Code), "Pinged");

  // The raw form a caller across a library boundary hands over.
  TMethod raw = a.OnPing().Method();
  EXPECT_EQ(TNotifyEvent::FromMethod(raw), a.OnPing());

  EXPECT_THROW(BindEventByName(&a, "OnPing", &b, "Missing"), EPropertyError);
  EXPECT_THROW(BindEventByName(&a, "OnPing", &b, "Wrong"), EPropertyError);  // other signature
  // An empty TMethod takes the handler off again.
  SetMethodProp(&a, "OnPing", TMethod{});
  EXPECT_FALSE(a.OnPing().Assigned());
}

TEST(Rtti, PublishedFieldsAcceptOnlyTheirClass) {
  TWidget root(nullptr);
  auto* child = new TWidget(&root);
  // The field description belongs to the class and not to an object, so Set is told which instance
  // to write to.
  const TFieldInfo* f = root.ClassInfo()->FindField("child");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Set(&root, child));
  EXPECT_EQ(root.Child, child);
  TComponent plain(nullptr);
  // A component of the wrong class is refused with a false result rather than an exception, and
  // the field keeps its earlier value.
  EXPECT_FALSE(f->Set(&root, &plain));
  EXPECT_EQ(root.Child, child);
}

TEST(Rtti, RegistryCreatesComponentsByClassName) {
  const TClassInfo* cls = FindClass("tbigwidget");
  // A class has a single description object, so comparing addresses is enough.
  ASSERT_EQ(cls, TBigWidget::StaticClassInfo());
  TComponent owner(nullptr);
  TComponent* made = cls->Create(&owner);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_EQ(made->ClassName(), "TBigWidget");
  // For an unknown name FindClass throws, while GetClass returns null and leaves the decision to
  // the caller.
  EXPECT_THROW(FindClass("TNoSuchClass"), EClassNotFound);
  EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
  EXPECT_FALSE(TPart::StaticClassInfo()->Creatable());  // not a component
}

TEST(Rtti, AllPropsListAncestorsFirst) {
  auto props = TBigWidget::StaticClassInfo()->AllProps();
  // Fatal, because front and back may not be called on an empty list.
  ASSERT_GE(props.size(), 3u);
  // The order runs from the oldest ancestor down: TComponent's Name comes first and TBigWidget's
  // own Size last.
  EXPECT_EQ(props.front()->Name, "Name");
  EXPECT_EQ(props.back()->Name, "Size");
}

}  // namespace

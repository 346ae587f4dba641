// Ownership, naming and free notification of components.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/rtl/Component.h"

namespace {

// Records its own destruction and the removal notices it receives.
class TProbe : public TComponent {
  KV_CLASS(TProbe, TComponent)

 public:
  // Without a log the probe stays silent, so tests that only care about references can leave it
  // out.
  explicit TProbe(TComponent* AOwner, std::vector<std::string>* log = nullptr)
      : TComponent(AOwner), FLog(log) {}
  ~TProbe() override {
    // The name can still be read here because the TComponent part is destroyed only after this
    // body has run.
    if (FLog) FLog->push_back("free " + Name());
  }
  TComponent* Buddy = nullptr;  // a reference that must be cleared when the buddy dies

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Only addresses are compared, so the component being removed is not touched. Without this
    // line Buddy would dangle once its target is freed.
    if (Operation == opRemove && AComponent == Buddy) Buddy = nullptr;
  }

 private:
  std::vector<std::string>* FLog;
};

KV_IMPLEMENT_CLASS(TProbe) {}

TEST(Component, OwnerFreesItsComponentsLastFirst) {
  // Declared outside the block because the probes write to it while the owner is being destroyed.
  std::vector<std::string> log;
  {
    auto owner = std::make_unique<TComponent>(nullptr);
    for (const char* n : {"A", "B", "C"}) (new TProbe(owner.get(), &log))->SetName(n);
    ASSERT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(1)->Name(), "B");
    EXPECT_EQ(owner->FindComponent("b"), owner->Components(1));  // names ignore case
  }
  EXPECT_EQ(log, (std::vector<std::string>{"free C", "free B", "free A"}));
}

TEST(Component, FreedComponentLeavesItsOwner) {
  TComponent owner(nullptr);
  auto* a = new TProbe(&owner);
  a->SetName("A");
  // Deleting a child directly must also take it off the owner's list, or the owner would free it a
  // second time at the end of the test.
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(owner.FindComponent("A"), nullptr);
  EXPECT_THROW(owner.Components(0), EListError);
}

TEST(Component, NamesAreUniquePerOwnerButEmptyNamesMayRepeat) {
  TComponent owner(nullptr);
  auto* a = new TProbe(&owner);
  a->SetName("Grid1");
  auto* b = new TProbe(&owner);
  EXPECT_THROW(b->SetName("GRID1"), EComponentError);
  // A refused name leaves the old one in place, which here is still empty. "GRID1" clashes with
  // "Grid1" because case is ignored.
  EXPECT_EQ(b->Name(), "");
  new TProbe(&owner);  // a second empty name is fine
  EXPECT_EQ(owner.ComponentCount(), 3);
  TComponent other(nullptr);
  (new TProbe(&other))->SetName("Grid1");  // another owner may reuse it
  // A name must have the form of an identifier, so a leading digit or a blank is refused.
  EXPECT_THROW(a->SetName("1abc"), EComponentError);
  EXPECT_THROW(a->SetName("a b"), EComponentError);
  a->SetName("_ok9");
  EXPECT_EQ(a->Name(), "_ok9");
}

TEST(Component, InsertingANameThatExistsIsRefused) {
  TComponent owner(nullptr), other(nullptr);
  (new TProbe(&owner))->SetName("X");
  auto* x2 = new TProbe(&other);
  x2->SetName("X");
  EXPECT_THROW(owner.InsertComponent(x2), EComponentError);
  // After the refusal x2 still belongs to its first owner, which remains the one to free it.
  EXPECT_EQ(x2->Owner(), &other);
}

TEST(Component, FreeNotificationClearsReferencesAcrossOwners) {
  TComponent formA(nullptr);
  auto formB = std::make_unique<TComponent>(nullptr);
  auto* holder = new TProbe(&formA);
  auto* target = new TProbe(formB.get());
  holder->Buddy = target;
  // The two probes have different owners, so holder must register with target to be told when it
  // is freed.
  target->FreeNotification(holder);
  formB.reset();  // frees target
  EXPECT_EQ(holder->Buddy, nullptr);
}

TEST(Component, SiblingsHearOfARemovedComponentWithoutAskingForIt) {
  TComponent form(nullptr);
  auto* holder = new TProbe(&form);
  auto* target = new TProbe(&form);
  holder->Buddy = target;
  delete target;
  // With a common owner the notice arrives without any FreeNotification call.
  EXPECT_EQ(holder->Buddy, nullptr);
}

// Counts the live TTwoStep objects, so that a failed creation which leaks shows up as a number.
int twoStepAlive = 0;

// The constructor always completes and the failure comes in AfterConstruction. By then a whole
// object exists, and whoever created it has to delete it when the exception passes.
struct TTwoStep : TComponent {
  TTwoStep(TComponent* o, bool fail) : TComponent(o), Fail(fail) { ++twoStepAlive; }
  ~TTwoStep() override { --twoStepAlive; }
  void AfterConstruction() override {
    if (Fail) throw Exception("no");
    Done = true;
  }
  bool Fail = false;
  bool Done = false;
};

TEST(Component, NewRunsTheSecondStepAndFreesOnFailure) {
  TComponent owner(nullptr);
  auto* ok = New<TTwoStep>(&owner, false);
  EXPECT_TRUE(ok->Done);
  // The failing object raises the counter to 2. New must destroy it and pass the exception on,
  // which brings the counter and the owner's list back to 1.
  EXPECT_THROW(New<TTwoStep>(&owner, true), Exception);
  EXPECT_EQ(twoStepAlive, 1);
  EXPECT_EQ(owner.ComponentCount(), 1);
}

}  // namespace

// The account-set picker over scripted server replies: the list of its book
// type, choosing by number, the rights bits of listed and unlisted sets.
#include <gtest/gtest.h>

#include "host/kvfa/ComboBook.h"
#include "host/kvfa/RecordingTransport.h"
#include "platform/rtl/Rtti.h"

namespace {

// Drives the picker against a scripted list of three account sets with the rights 3, 1 and 0, and
// counts its change events with a small receiver object. Choices, rights and the entry mode all
// work on the list once it is read, so the tests check the number of requests as well as the
// values. Only RefreshBooks, or the rights of a set that is not listed, leads to another request.
struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

class ComboBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTransport = std::make_shared<TRecordingTransport>();
    SetBusinessTransport(FTransport);
    FTransport->ReplyRecordset("KV_GetBookList",
                               {{"L_ZTBH", adInteger}, {"VC_NAME", adVarWChar, 100}, {"L_RIGHTS", adInteger}},
                               {{1001, "示例基金", 3}, {1002, "稳健收益债券基金", 1}, {1003, "成长优选混合基金", 0}});
    FBook.reset(new TkvComboBook(nullptr));
    FBook->SetBookType("基金账套");
    FBook->SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&FChanges));
  }
  void TearDown() override {
    // The picker keeps a pointer to FChanges, which is declared later and so would be destroyed
    // first. Ending the picker here keeps both the counter and the transport alive for as long as
    // it exists.
    FBook.reset();
    SetBusinessTransport(nullptr);
  }
  std::shared_ptr<TRecordingTransport> FTransport;
  std::unique_ptr<TkvComboBook> FBook;
  TChangeCounter FChanges;
};

TEST_F(ComboBookTest, ListsItsBookTypeAndChoosesByNumber) {
  EXPECT_EQ(FBook->ValueText(), "");
  EXPECT_EQ(FBook->Grant(), 0) << "no set chosen: no rights";
  FBook->SetValueText("1002");
  EXPECT_EQ(FTransport->Requests("KV_GetBookList"), (std::vector<std::string>{"<param BookType=\"基金账套\"/>"}));
  EXPECT_EQ(FBook->Items()->CommaText(), "1001_示例基金,1002_稳健收益债券基金,1003_成长优选混合基金");
  EXPECT_EQ(FBook->ValueText(), "1002");
  EXPECT_EQ(FBook->Text(), "1002_稳健收益债券基金");
  EXPECT_EQ(FBook->Grant(), 1);
  EXPECT_EQ(FChanges.Count, 1);

  FBook->SetValueText("1001,1003");
  EXPECT_EQ(FBook->ValueText(), "1001") << "single choice keeps the first number";
  FBook->SetValueText("9999");
  EXPECT_EQ(FBook->ValueText(), "") << "an unlisted number chooses nothing";
  // Three changes: to 1002, to 1001, and to no choice at all.
  EXPECT_EQ(FChanges.Count, 3);
  EXPECT_EQ(FTransport->CallCount("KV_GetBookList"), 1) << "read once";
  EXPECT_EQ(FBook->ValueText(), GetPropValue(FBook.get(), "ValueText").AsString());
}

TEST_F(ComboBookTest, RightsOfListedSetsComeFromTheListOthersFromTheServer) {
  // No listed set has the rights 7, so that value can only come from the server.
  FTransport->ReplyRecordset("KV_GetBookGrant", {{"L_RIGHTS", adInteger}}, {{7}});
  EXPECT_EQ(FBook->GetBookGrant(1001), 3);
  // Rights of 0 in the list are a full answer, not a reason to ask the server.
  EXPECT_EQ(FBook->GetBookGrant(1003), 0);
  EXPECT_EQ(FTransport->CallCount("KV_GetBookGrant"), 0);
  EXPECT_EQ(FBook->GetBookGrant(0), 7) << "the common account set is not listed";
  EXPECT_EQ(FTransport->Requests("KV_GetBookGrant").back(), "<param ZTBH=\"0\"/>");
}

TEST_F(ComboBookTest, MultiSelectJoinsNumbersAndAllEntryChecksEverySet) {
  FBook->SetMultiSelect(true);
  FBook->SetShowAllSelect(true);
  // The value text comes back in list order and without the space. Grant therefore gives 3, from
  // 1001, although 1003 with rights 0 was named first.
  FBook->SetValueText("1003, 1001");
  EXPECT_EQ(FBook->ValueText(), "1001,1003");
  EXPECT_EQ(FBook->Grant(), 3) << "the rights of the first chosen set";
  EXPECT_EQ(FBook->Items()->Strings(0), "全选");
  // The transport repeats its last list, so the same three sets return and the choice can be found
  // again by number.
  FBook->RefreshBooks();
  EXPECT_EQ(FBook->ValueText(), "1001,1003") << "the choice survives a new list";
  EXPECT_EQ(FTransport->CallCount("KV_GetBookList"), 2);
}

TEST_F(ComboBookTest, EntryModeListsOnlyTheSetsTheUserMayChange) {
  FBook->SetValueText("1003");
  EXPECT_EQ(FBook->EntryID(), 0);
  // Choosing 1003 already raised the counter; from zero, the 1 below counts only the loss of that
  // choice.
  FChanges.Count = 0;

  // Set by property name, which must have the full effect of the setter: list again, drop a choice
  // no longer offered and report the change.
  SetPropValue(FBook.get(), "EntryID", 1);
  EXPECT_EQ(FBook->Items()->CommaText(), "1001_示例基金,1002_稳健收益债券基金");
  EXPECT_EQ(FBook->ValueText(), "") << "1003 may only be looked at, so it is no longer offered";
  EXPECT_EQ(FChanges.Count, 1);
  FBook->SetValueText("1003");
  EXPECT_EQ(FBook->ValueText(), "");
  FBook->SetValueText("1002");
  EXPECT_EQ(FBook->ValueText(), "1002") << "choosing goes through the value text, whatever the mode";
  EXPECT_EQ(FBook->GetBookGrant(1003), 0);
  EXPECT_EQ(FTransport->CallCount("KV_GetBookGrant"), 0) << "rights of a left-out set are known from the list";

  FBook->SetEntryID(0);
  // 1003 is back without a request, so entry mode hides rows from the list shown but keeps them in
  // what was read.
  EXPECT_EQ(FBook->Items()->Count(), 3);
  EXPECT_EQ(FBook->ValueText(), "1002") << "a listed choice survives the change of mode";
  EXPECT_EQ(FTransport->CallCount("KV_GetBookList"), 1) << "a change of mode lists again what was read";
}

}  // namespace

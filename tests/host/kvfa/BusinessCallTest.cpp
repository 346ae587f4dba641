// Business calls over the recording transport: requests reach the transport
// exactly, scripted replies come back per method, failures answer below 0
// with a message; the session's user and rights come from the server.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/RecordingTransport.h"
#include "host/kvfa/Session.h"
#include "platform/forms/Form.h"

namespace {

// Runs host calls against transports whose answers the test controls, then checks both what the
// caller gets and what the transport recorded. The installed transport is shared by the whole
// host, so SetUp puts a new one in place for each test and TearDown takes it out again. Two
// derived transports override Call, one to expose where the reply text lies and one to throw;
// their tests install them over the fixture's own. Session and rights functions take the same
// path, so their requests show up in the same record.
class BusinessCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTransport = std::make_shared<TRecordingTransport>();
    SetBusinessTransport(FTransport);
  }
  void TearDown() override { SetBusinessTransport(nullptr); }
  static TColumnDef Rights() { return {"L_RIGHTS", adInteger}; }
  // Held here as well as by the host, so a test can still script replies and read requests after
  // handing it over, or after installing another transport.
  std::shared_ptr<TRecordingTransport> FTransport;
};

TEST_F(BusinessCallTest, HandsMethodAndRequestToTheTransportAndAnswersItsReply) {
  // Replies to one method are used up in order: the first call gets 12, the second -2, and the
  // third, with nothing left, gets -2 again.
  FTransport->Reply("QAVIN_PLUS_Del", 12);
  FTransport->Reply("QAVIN_PLUS_Del", -2, "", "没有账套1002的删除权限，不能删除费用结算日");
  Variant data;
  std::string msg;
  EXPECT_EQ(BussinessMethod("QAVIN_PLUS_Del", "<Params ItemID=\"12\"/>", data, msg), 12) << "narrow overload";
  EXPECT_EQ(BussinessMethod(std::string("QAVIN_PLUS_Del"), std::string("<Params ItemID=\"13\"/>"), data, msg), -2);
  EXPECT_EQ(msg, "没有账套1002的删除权限，不能删除费用结算日");
  EXPECT_EQ(BussinessMethod("QAVIN_PLUS_Del", "<Params ItemID=\"14\"/>", data, msg), -2) << "the last reply repeats";
  EXPECT_EQ(FTransport->Requests("QAVIN_PLUS_Del"),
            (std::vector<std::string>{"<Params ItemID=\"12\"/>", "<Params ItemID=\"13\"/>", "<Params ItemID=\"14\"/>"}));

  FTransport->Reply("QAVIN_PLUS_LIST", 0, "<xml>reply</xml>");
  EXPECT_EQ(BussinessMethod("QAVIN_PLUS_LIST", "<param/>", data, msg), 0);
  EXPECT_EQ(data.VarType(), varString);
  EXPECT_EQ(data.AsString(), "<xml>reply</xml>");
  EXPECT_EQ(msg, "");
  // A method without a scripted reply fails with a negative result but is still recorded, so it is
  // the last entry in Calls.
  EXPECT_LT(BussinessMethod("Unscripted", "", data, msg), 0);
  EXPECT_EQ(FTransport->Calls().back().Method, "Unscripted");
}

// Writes its reply into Data and remembers where the text lies.
class TBufferTransport : public TRecordingTransport {
 public:
  // Hides the base class's Reply method, so on this type the name means the text to send.
  std::string Reply;
  const char* Sent = nullptr;
  int Call(const std::string&, const std::string&, std::string& Data, std::string&) override {
    // Data gets its own copy of the text; Sent is the address of that copy, the one the caller
    // receives, not of the Reply member.
    Data = Reply;
    Sent = Data.data();
    return 0;
  }
};

// A reply is the transport's own text all the way to the reader: moved into
// the Variant, read where it lies, moved out again only when unshared.
TEST_F(BusinessCallTest, TheReplyChangesHandsWithoutACopy) {
  auto t = std::make_shared<TBufferTransport>();
  // The text must be longer than a string's inline buffer: moving a short string copies its
  // characters, and the address comparisons below would fail.
  t->Reply = TRecordingTransport::RecordsetXml({{"L_ID", adInteger}}, {{1}, {2}});
  SetBusinessTransport(t);
  Variant data;
  std::string msg;
  ASSERT_EQ(BussinessMethod("QAVIN_PLUS_LIST", "<param/>", data, msg), 0);
  std::string scratch;
  EXPECT_EQ(VarToStrView(data, scratch).data(), t->Sent);
  EXPECT_TRUE(scratch.empty());
  TRecordsetPtr rs = XmlToRecordSet(data);
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->RecordCount(), 2);

  Variant other = data;  // shared: taking the text out must copy it
  EXPECT_NE(VarToStr(std::move(other)).data(), t->Sent);
  EXPECT_EQ(VarToStrView(data, scratch).data(), t->Sent);
  // Dropping the second holder leaves data as the sole owner of the text, which is the condition
  // for the next move to hand over the buffer itself.
  other = Variant();
  const std::string taken = VarToStr(std::move(data));
  EXPECT_EQ(taken.data(), t->Sent);
  EXPECT_TRUE(data.IsEmpty());
  // An integer holds no text to look at in place, so the characters have to be put somewhere else;
  // scratch is passed for that.
  EXPECT_EQ(VarToStrView(Variant(42), scratch), "42");
}

class TThrowingTransport : public TRecordingTransport {
 public:
  int Call(const std::string&, const std::string&, std::string&, std::string&) override {
    throw std::runtime_error("connection reset");
  }
};

TEST_F(BusinessCallTest, FailsCleanlyWithoutTransportOrWhenItRaises) {
  // Starts as 5 so that the final check, an empty text, proves that failed calls do not leave an
  // earlier value behind.
  Variant data = 5;
  std::string msg;
  SetBusinessTransport(std::make_shared<TThrowingTransport>());
  EXPECT_EQ(BussinessMethod("X", "", data, msg), kvCallFailed);
  EXPECT_EQ(msg, "connection reset");
  SetBusinessTransport(nullptr);
  // With no transport set, null method and request pointers are accepted too and end in the same
  // failure code.
  EXPECT_EQ(BussinessMethod(nullptr, nullptr, data, msg), kvCallFailed);
  EXPECT_EQ(msg, "未连接业务服务器");
  EXPECT_EQ(data.AsString(), "");
}

TEST_F(BusinessCallTest, SessionHoldsTheServersUserUntilLogout) {
  FTransport->ScriptUser(17, "operator", "操作员");
  std::string msg;
  ASSERT_TRUE(LoginSession("operator", "pw", msg)) << msg;
  EXPECT_EQ(CurrentUserID(), 17);
  EXPECT_EQ(CurrentUserName(), "操作员");
  LogoutSession();
  EXPECT_EQ(CurrentUserID(), 0);
  EXPECT_EQ(FTransport->LogoutCount(), 1);

  FTransport->RefuseLogins("用户名或密码错误");
  EXPECT_FALSE(LoginSession("operator", "bad", msg));
  EXPECT_EQ(msg, "用户名或密码错误");
  EXPECT_FALSE(SessionActive());

  // An empty text lifts the refusal, so this login is accepted and only the reading of the user
  // fails.
  FTransport->RefuseLogins("");
  FTransport->ClearReplies("KV_GetCurrentUser");
  EXPECT_FALSE(LoginSession("operator", "pw", msg)) << "a login whose user cannot be read is no session";
  // One logout came from LogoutSession above, the other from giving back the accepted login that
  // had no readable user.
  EXPECT_EQ(FTransport->LogoutCount(), 2);

  FTransport->ScriptUser(17, "operator", "操作员");
  ASSERT_TRUE(LoginSession("operator", "pw", msg));
  SetBusinessTransport(std::make_shared<TRecordingTransport>());
  EXPECT_EQ(CurrentUserID(), 0) << "a new transport ends the session";
}

// The rights request carries the form's class name as FormName, so the test needs a form class
// with a name of its own to look for.
class TGrantForm : public TForm {
  KV_CLASS(TGrantForm, TForm)
 public:
  using TForm::TForm;
};
KV_IMPLEMENT_CLASS(TGrantForm) {}

TEST_F(BusinessCallTest, RightsAreAskedFromTheServerAtEveryUse) {
  // The two answers differ so that a remembered first answer would show as 3 on the second call.
  FTransport->ReplyRecordset("KV_GetFormGrant", {Rights()}, {{3}});
  FTransport->ReplyRecordset("KV_GetFormGrant", {Rights()}, {{1}});
  std::unique_ptr<TGrantForm> form(New<TGrantForm>(nullptr));
  EXPECT_EQ(GetFormGrantFunc(form->Handle()), 3);
  EXPECT_EQ(GetFormGrantFunc(form->Handle()), 1) << "not cached";
  EXPECT_EQ(FTransport->Requests("KV_GetFormGrant").front(), "<param FormName=\"TGrantForm\"/>");
  EXPECT_EQ(GetFormGrantFunc(0), 0);
  EXPECT_EQ(FTransport->CallCount("KV_GetFormGrant"), 2) << "an unknown window asks nothing";

  FTransport->ReplyRecordset("KV_GetBookGrant", {Rights()}, {{7}});
  EXPECT_EQ(GetBookGrantFunc(1001), 7);
  EXPECT_EQ(FTransport->Requests("KV_GetBookGrant").back(), "<param ZTBH=\"1001\"/>");
  // Removes the 7, which would otherwise still be there to answer the next call.
  FTransport->ClearReplies("KV_GetBookGrant");
  FTransport->Reply("KV_GetBookGrant", -6, "", "未登录");
  // A failure becomes 0, no rights. Passed on as it is, -6 would read as a set of rights bits,
  // since a negative number has its high bits set.
  EXPECT_EQ(GetBookGrantFunc(1001), 0);
  form->BeforeDestruction();
}

}  // namespace

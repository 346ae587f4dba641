// Administration of users, account sets, forms and rights: every change
// refuses names that do not exist (so a typo is never stored or reported as
// done), removals take the rights with them, user IDs are never given twice,
// and an older file learns the forms it already grants.
#include <functional>
#include <string>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace {

using V = std::vector<std::string>;
using Administration = ServerStorageTest;

// The EDatabaseError message of the step, "" when it succeeds.
std::string Refusal(const std::function<void()>& step) {
  // Only EDatabaseError becomes a message; another exception passes through and fails the test. A
  // step that wrongly succeeds gives "", which matches none of the expected texts.
  try {
    step();
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return {};
}

TEST_P(Administration, UnknownNamesAndBadValuesAreRefused) {
  // 7 is the top of the allowed range and has to pass here, while the table below expects 8 to be
  // refused.
  FServer.Grant("alice", 1001, 7);
  // The two names differ in one look-alike character, a typo that is easily missed by eye.
  const std::vector<std::string> types = {"基金账套"}, badTypes = {"基金帐套"};
  // The steps run in order against the same server and capture by reference, so the table must not
  // outlive this test. The mistyped form name differs from the real one only in the case of its
  // last letter, which shows that form names are matched case-sensitively.
  const struct {
    const char* Name;
    std::function<void()> Step;
    const char* Message;
  } rows[] = {
      {"grant unknown user", [&] { FServer.Grant("nobody", 1001, 1); }, "用户不存在：nobody"},
      {"grant unknown account set", [&] { FServer.Grant("alice", 9999, 1); }, "账套不存在：9999"},
      {"grant bits", [&] { FServer.Grant("alice", 1001, 8); }, "权限位应在0到7之间：8"},
      {"revoke unknown account set", [&] { FServer.Revoke("alice", 9999); }, "账套不存在：9999"},
      {"revoke what was never granted", [&] { FServer.Revoke("bob", 1002); }, "用户bob没有账套1002的权限"},
      {"grant-form mistyped", [&] { FServer.GrantForm("alice", "TFrmQAVIN_PLUs", 1); },
       "窗体不存在：TFrmQAVIN_PLUs（已知的窗体见 kvsrv forms）"},
      {"revoke-form never granted", [&] { FServer.RevokeForm("bob", "TFrmQAVIN_PLUS"); },
       "用户bob没有窗体TFrmQAVIN_PLUS的权限"},
      {"add existing account set", [&] { FServer.AddAccountSet(1001, "又一个", types); }, "账套已存在：1001"},
      {"add unknown book type", [&] { FServer.AddAccountSet(3001, "新基金", badTypes); },
       "未知的账套类型：基金帐套（可用：基金账套、管理账套）"},
      {"rename unknown account set", [&] { FServer.RenameAccountSet(9999, "x"); }, "账套不存在：9999"},
      {"rename to empty", [&] { FServer.RenameAccountSet(1001, ""); }, "账套名称不能为空"},
      {"remove unknown account set", [&] { FServer.RemoveAccountSet(9999); }, "账套不存在：9999"},
      {"add existing user", [&] { FServer.AddUser("alice", "又一个", ""); }, "用户代码已存在：alice"},
      {"rename unknown user", [&] { FServer.RenameUser("nobody", "x"); }, "用户不存在：nobody"},
      {"remove unknown user", [&] { FServer.RemoveUser("nobody"); }, "用户不存在：nobody"},
      {"password of unknown user", [&] { FServer.SetPassword("nobody", "pw"); }, "用户不存在：nobody"},
      {"add existing form", [&] { FServer.AddForm("TFrmQAVIN_PLUS"); }, "窗体已存在：TFrmQAVIN_PLUS"},
      {"remove unknown form", [&] { FServer.RemoveForm("TNoSuchForm"); },
       "窗体不存在：TNoSuchForm（已知的窗体见 kvsrv forms）"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(Refusal(r.Step), r.Message);
  }
  // Nothing of it was stored.
  EXPECT_EQ(FServer.Forms(), V{"TFrmQAVIN_PLUS"});
  // The refused adds and removals must leave the number of account sets and users as it was, and
  // the refused rename to an empty name must leave the old name.
  EXPECT_EQ(FServer.AccountSets().size(), 3u);
  EXPECT_EQ(FServer.AccountSets()[0].Name, "示例基金");
  EXPECT_EQ(FServer.Users().size(), 2u);
}

TEST_P(Administration, AccountSetsAreAddedRenamedAndRemovedWithTheirRights) {
  FServer.AddAccountSet(3001, "新基金", {"基金账套", "管理账套"});
  FServer.Grant("bob", 3001, 3);
  FServer.RenameAccountSet(3001, "新名称");
  const std::vector<std::string> fund = {"基金账套"};
  // The optional third argument points to a new list of book types; without it, as in the rename
  // above, the stored types stay.
  FServer.RenameAccountSet(1002, "改名债券", &fund);
  const auto sets = FServer.AccountSets();
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[3].Name, "新名称");
  EXPECT_EQ(sets[3].BookTypes, (V{"基金账套", "管理账套"})) << "a rename without types keeps them";
  EXPECT_EQ(ColumnTexts(Call(FBob, "GetZTMC_List_Trade", "<param ZTBH=\"3001\"/>"), "vc_name"), V{"新名称"});
  // The same FBob session is used throughout, so the new grant and the new name show without a new
  // login. 1002 is missing because bob has no right on it.
  EXPECT_EQ(ColumnTexts(Call(FBob, "KV_GetBookList", ""), "L_ZTBH"), (V{"1001", "3001"}));

  FServer.RemoveAccountSet(3001);
  EXPECT_EQ(ColumnTexts(Call(FBob, "KV_GetBookList", ""), "L_ZTBH"), V{"1001"});
  // Users()[1] is bob, who is left with his right on 1001.
  ASSERT_EQ(FServer.Users()[1].BookRights.size(), 1u) << "the rights on it went with it";
  // An account set that still has settlement days stays.
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-03-31"));
  // The refusal names the number of records in the way. Settlement records and business data are
  // counted separately, and either one is enough to block the removal.
  EXPECT_EQ(Refusal([&] { FServer.RemoveAccountSet(1001); }), "账套1001还有1条费用结算日记录，不能删除");
  FServer.AddBusinessData(1002, 1, 45000, "计提", "1.00");
  EXPECT_EQ(Refusal([&] { FServer.RemoveAccountSet(1002); }), "账套1002还有1条业务数据，不能删除");
}

TEST_P(Administration, UsersAndFormsComeAndGoAndIDsAreNeverReused) {
  const int carol = FServer.AddUser("carol", "王五", "");
  FServer.RenameUser("carol", "王五五");
  FServer.Grant("carol", 1001, 1);
  FServer.AddForm("TFrmOther");
  FServer.GrantForm("carol", "TFrmOther", 5);
  FServer.GrantForm("alice", "TFrmOther", 1);
  // The list is sorted by name and not by time of adding: TFrmOther was added last and comes
  // first.
  EXPECT_EQ(FServer.Forms(), (V{"TFrmOther", "TFrmQAVIN_PLUS"}));
  const auto users = FServer.Users();
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[2].Name, "王五五");
  EXPECT_EQ(users[2].FormRights, (std::vector<std::pair<std::string, int>>{{"TFrmOther", 5}}));

  FServer.RemoveForm("TFrmOther");
  // Alice held a right on this form as well, so the removal has to clear the rights of users other
  // than carol too.
  EXPECT_TRUE(FServer.Users()[0].FormRights.empty()) << "rights on a removed form go with it";
  // The newest user goes; the next one gets a new ID, so records he entered never name someone else.
  FServer.RemoveUser("carol");
  EXPECT_EQ(FServer.Users().size(), 2u);
  const int dave = FServer.AddUser("dave", "赵六", "");
  // Carol had the highest ID. Taking the highest remaining ID plus one would hand hers out again,
  // so the check asks for a greater one and not just for success.
  EXPECT_GT(dave, carol);
  // Opening a session reports the unknown user in the result's Message, where the administration
  // calls throw.
  EXPECT_EQ(FServer.OpenTrustedSession("carol").Message, "用户不存在：carol");
}

TEST_P(ServerDatabase, AnOlderDatabaseLearnsTheFormsItAlreadyGrants) {
  TServerOptions options;
  // Without demo data alice is the first user and gets ID 1, which the INSERT below relies on.
  options.SeedDemoData = false;
  {
    // The inner block closes this server before the tables are changed underneath it.
    TBusinessServer server;
    ASSERT_TRUE(server.Open(Address(), options));
    server.AddUser("alice", "张三", "");
  }
  // Back to the first schema, with a grant of a form of another module.
  FDatabase->Sql("DROP TABLE forms; DROP TABLE kv_sessions; DROP TABLE qavin_plus_history; "
                 "DELETE FROM kv_schema_version WHERE version > 1;"
                 "INSERT INTO user_form_rights (L_USERID, VC_FORM, L_RIGHTS) VALUES (1, 'TFrmOld', 3)");
  TBusinessServer server;
  // Opening brings the old schema up to date: the dropped forms table is back and filled from the
  // existing grants as well, so TFrmOld is known without an AddForm.
  ASSERT_TRUE(server.Open(Address(), options));
  EXPECT_EQ(server.Forms(), (V{"TFrmOld", "TFrmQAVIN_PLUS"}));
  // The upgrade leaves the grant itself alone, with its value still 3.
  EXPECT_EQ(server.Users()[0].FormRights, (std::vector<std::pair<std::string, int>>{{"TFrmOld", 3}}));
}

// Runs each Administration test once for every storage in EveryStorage(), with StorageName
// supplying the name of each variant.
INSTANTIATE_TEST_SUITE_P(Storage, Administration, EveryStorage(), StorageName);

}  // namespace

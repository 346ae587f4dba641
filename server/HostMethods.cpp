// Methods the host libraries call: dictionaries, the database date, the
// account sets of a book type, the user's rights and the current user.
#include <string>

#include "platform/data/XmlRecordsetWriter.h"
#include "server/MethodContext.h"
#include "server/Request.h"
#include "server/ServerDates.h"
#include "server/Storage.h"

namespace {

std::vector<TColumnDef> DictionaryColumns() {
  return {Column("VC_CODE", adVarWChar, 20), Column("VC_NAME", adVarWChar, 100)};
}

// Account sets the user may see, optionally of one book type, by number.
void WriteBooks(TMethodContext& ctx, const std::string& bookType, bool withRights,
                TXmlRecordsetWriter& w) {
  const char* sqlAll =
      "SELECT a.L_ZTBH, a.VC_NAME, r.L_RIGHTS FROM account_sets a "
      "JOIN user_book_rights r ON r.L_ZTBH = a.L_ZTBH AND r.L_USERID = ? ORDER BY a.L_ZTBH";
  const char* sqlType =
      "SELECT a.L_ZTBH, a.VC_NAME, r.L_RIGHTS FROM account_sets a "
      "JOIN user_book_rights r ON r.L_ZTBH = a.L_ZTBH AND r.L_USERID = ? "
      "WHERE EXISTS (SELECT 1 FROM account_set_book_types t WHERE t.L_ZTBH = a.L_ZTBH AND t.VC_BOOKTYPE = ?) "
      "ORDER BY a.L_ZTBH";
  TDbStmt q(ctx.Db, bookType.empty() ? sqlAll : sqlType);
  q.Bind(1, ctx.UserID);
  if (!bookType.empty()) q.Bind(2, bookType);
  while (q.Step()) {
    if (withRights) {
      w.AddRow({Variant(q.Int(0)), Variant(q.TextView(1)), Variant(q.Int(2))});
    } else {
      w.AddRow({Variant(std::to_string(q.Int(0))), Variant(q.TextView(1))});
    }
  }
}

// "KV_GetDictionary" (Name): code and caption pairs of a dictionary.
TCallResult Dictionary(TMethodContext& ctx, const TRequest& r) {
  const std::string name = r.Text("Name");
  TDbTransaction read(ctx.Db, tkRead);
  TXmlRecordsetWriter w(DictionaryColumns());
  if (name == "用户账套") {
    WriteBooks(ctx, {}, false, w);
  } else if (name == "基金账套" || name == "管理账套") {
    WriteBooks(ctx, name, false, w);
  } else if (name == "用户列表") {
    // Keyed by the user's ID, which is what records keep in VC_LLR and VC_FHR.
    TDbStmt q(ctx.Db, "SELECT L_ID, VC_NAME FROM users ORDER BY L_ID");
    while (q.Step()) w.AddRow({Variant(std::to_string(q.Int(0))), Variant(q.TextView(1))});
  } else {
    throw ERefusal(ccNotFound, "未知的字典：" + name);
  }
  return DataResult(w.Finish());
}

// "KV_GetDatabaseDate": the server's date and time (or the date fixed by the administrator).
TCallResult DatabaseDate(TMethodContext& ctx, const TRequest&) {
  const int fixed = FixedDatabaseDay(ctx.Db);
  const TDateTime now = fixed != 0 ? static_cast<TDateTime>(fixed) : Now();
  return DataResult(SingleValueReply("D_DATE", adDate, Variant::FromDate(now)));
}

// "KV_GetBookList" (BookType; empty, absent or "用户账套" for all): the account
// sets the user may see, with his rights.
TCallResult BookList(TMethodContext& ctx, const TRequest& r) {
  std::string bookType = r.Has("BookType") ? r.Text("BookType") : std::string();
  if (bookType == "用户账套") bookType.clear();  // the user's account sets of every type
  TDbTransaction read(ctx.Db, tkRead);
  TXmlRecordsetWriter w(
      {Column("L_ZTBH", adInteger), Column("VC_NAME", adVarWChar, 100), Column("L_RIGHTS", adInteger)});
  WriteBooks(ctx, bookType, true, w);
  return DataResult(w.Finish());
}

// "KV_GetBookGrant" (ZTBH): the user's rights bits on the account set, 0 when he may not see it.
TCallResult BookGrant(TMethodContext& ctx, const TRequest& r) {
  const int rights = BookRights(ctx, r.Id("ZTBH"));
  return DataResult(SingleValueReply("L_RIGHTS", adInteger, Variant(rights < 0 ? 0 : rights)));
}

// "KV_GetFormGrant" (FormName): the user's rights bits on the form, 0 when none are set.
TCallResult FormGrant(TMethodContext& ctx, const TRequest& r) {
  TDbStmt q(ctx.Db, "SELECT L_RIGHTS FROM user_form_rights WHERE L_USERID = ? AND VC_FORM = ?");
  q.Bind(1, ctx.UserID).Bind(2, r.Text("FormName"));
  const int rights = q.Step() ? q.Int(0) : 0;
  return DataResult(SingleValueReply("L_RIGHTS", adInteger, Variant(rights)));
}

// "KV_GetCurrentUser": the session's user.
TCallResult CurrentUser(TMethodContext& ctx, const TRequest&) {
  TXmlRecordsetWriter w(
      {Column("L_ID", adInteger), Column("VC_CODE", adVarWChar, 20), Column("VC_NAME", adVarWChar, 100)});
  w.AddRow({Variant(ctx.UserID), Variant(ctx.UserCode), Variant(ctx.UserName)});
  return DataResult(w.Finish());
}

}  // namespace

const TMethodEntry kHostMethods[] = {
    {"KV_GetDictionary", Dictionary},
    {"KV_GetDatabaseDate", DatabaseDate},
    {"KV_GetBookList", BookList},
    {"KV_GetBookGrant", BookGrant},
    {"KV_GetFormGrant", FormGrant},
    {"KV_GetCurrentUser", CurrentUser},
    {nullptr, nullptr},
};

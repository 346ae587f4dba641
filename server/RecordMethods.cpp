// The fee settlement day methods that read and change records: list, view,
// add and its preview, edit, delete, and the account-set name for the
// export. Every change runs in one write transaction with its history
// entries, so a refusal half-way stores nothing.
#include <string>

#include "platform/data/XmlRecordsetWriter.h"
#include "server/MethodContext.h"
#include "server/RecordHistory.h"
#include "server/Request.h"
#include "server/ServerDates.h"
#include "server/SettlementAdd.h"
#include "server/SettlementRules.h"
#include "server/Storage.h"

namespace {

// Add stores 2. Edit turns 1 into 3 and clears VC_FHR along with it; a record in any other state
// keeps both its state and its VC_FHR.
constexpr int kStateVerified = 1;
constexpr int kStateNew = 2;
constexpr int kStateModified = 3;

// The order counts: RecordColumns declares the same nine columns in the same order, ReadRecord
// picks them by index, and List and View size their rows to nine. A column added here has to be
// added in all of these places.
constexpr const char* kRecordColumns =
    "L_ID, L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR";

std::vector<TColumnDef> RecordColumns() {
  return {Column("L_ID", adInteger),   Column("L_ZTBH", adInteger), Column("L_FYLB", adInteger),
          Column("L_JSFS", adInteger), Column("D_JSRQ", adDate),    Column("L_TXTS", adInteger),
          Column("state", adInteger),  Column("VC_LLR", adVarWChar, 20),
          Column("VC_FHR", adVarWChar, 20)};
}

// Fills row from a statement selecting kRecordColumns; the row's Variants
// are reused so a long list allocates little.
void ReadRecord(const TDbStmt& q, std::vector<Variant>& row) {
  // Elements are assigned by index, so row must already hold nine. Positions 0 to 3, 5 and 6 are
  // integers, 4 is the stored date text turned into a day number, and 7 and 8 may be NULL.
  for (int i : {0, 1, 2, 3, 5, 6}) row[i] = Variant(q.Int(i));
  row[4] = Variant::FromDate(static_cast<TDateTime>(StoredDay(q.TextView(4))));
  for (int i : {7, 8}) {
    // NULL is passed on as a Null value, so a record nobody has verified stays distinct from one
    // holding an empty text.
    if (q.IsNull(i)) row[i] = Variant::Null();
    else row[i] = Variant(q.TextView(i));
  }
}

// The stored record; ccNotFound when there is none.
TRecordSnapshot LoadRecord(TMethodContext& ctx, int id) {
  // Callers open their transaction first, so the record they check for rights is the same one they
  // go on to read or change.
  std::optional<TRecordSnapshot> rec = ReadSnapshot(ctx.Db, id);
  if (!rec) throw ERefusal(ccNotFound, "费用结算日记录不存在或已被删除（ID=" + std::to_string(id) + "）");
  // Dereferencing the moved optional gives an rvalue, so the snapshot's strings are moved out
  // instead of copied.
  return *std::move(rec);
}

std::string DuplicateMessage(int feeCategory) {
  return std::string("该账套在该日期已经存在费用类别为") + FeeCategoryCaption(feeCategory) + "的记录!";
}

// ---- QAVIN_PLUS_LIST ------------------------------------------------------------

TCallResult List(TMethodContext& ctx, const TRequest& r) {
  const std::vector<int> requested = r.IdList("FundID");
  const int begin = r.Date("BeginDate");
  const int end = r.Date("EndDate");
  TDbTransaction read(ctx.Db, tkRead);
  const std::vector<int> visible = VisibleBooks(ctx, requested);
  TXmlRecordsetWriter w(RecordColumns());
  // Without a visible account set the IN list would be empty, which standard SQL does not allow.
  // The query is skipped and the answer is a recordset without rows.
  if (!visible.empty()) {
    std::string sql = std::string("SELECT ") + kRecordColumns +
                      " FROM qavin_plus WHERE D_JSRQ BETWEEN ? AND ? AND L_ZTBH IN (";
    // Three account sets give "?,?,?". The values are bound from position 3, because 1 and 2 hold
    // the dates. BETWEEN includes both end dates, and since the dates are stored as "yyyy-mm-dd",
    // comparing them as text follows the calendar.
    for (std::size_t i = 0; i < visible.size(); ++i) sql += i ? ",?" : "?";
    sql += ") ORDER BY L_ZTBH, L_FYLB, D_JSRQ";
    TDbStmt q(ctx.Db, sql);
    q.Bind(1, IsoDate(begin)).Bind(2, IsoDate(end));
    for (std::size_t i = 0; i < visible.size(); ++i) q.Bind(static_cast<int>(i) + 3, visible[i]);
    std::vector<Variant> row(9);
    while (q.Step()) {
      ReadRecord(q, row);
      w.AddRow(row);
    }
  }
  return DataResult(w.Finish());
}

// ---- QAVIN_PLUS_VIEW ------------------------------------------------------------

TCallResult View(TMethodContext& ctx, const TRequest& r) {
  const int id = r.Id("ItemID");
  TDbTransaction read(ctx.Db, tkRead);
  const TRecordSnapshot rec = LoadRecord(ctx, id);
  // Only a negative result refuses. Rights of 0 are enough to view, as no right to change anything
  // is needed here.
  if (BookRights(ctx, rec.AccountSet) < 0) {
    throw ERefusal(ccNoRights, "没有账套" + std::to_string(rec.AccountSet) + "的查看权限");
  }
  // The snapshot served the rights check; the row is selected again, in the same read transaction,
  // so that it passes through the same columns and conversion as the list.
  TDbStmt q(ctx.Db, std::string("SELECT ") + kRecordColumns + " FROM qavin_plus WHERE L_ID = ?");
  q.Bind(1, id);
  TXmlRecordsetWriter w(RecordColumns());
  std::vector<Variant> row(9);
  if (q.Step()) {
    ReadRecord(q, row);
    w.AddRow(row);
  }
  return DataResult(w.Finish());
}

// ---- QAVIN_PLUS_Del ---------------------------------------------------------------

TCallResult Delete(TMethodContext& ctx, const TRequest& r) {
  const int id = r.Id("ItemID");
  TDbTransaction tx(ctx.Db);
  // The snapshot has to be taken before the delete: it supplies the account set for the rights
  // check and the old values for the history entry, and neither could be read once the row is
  // gone.
  const TRecordSnapshot rec = LoadRecord(ctx, id);
  RequireBookRight(ctx, rec.AccountSet, kRightDelete, "删除费用结算日");
  TDbStmt del(ctx.Db, "DELETE FROM qavin_plus WHERE L_ID = ?");
  del.Bind(1, id).Run();
  THistoryWriter(ctx).Write(haDelete, rec, std::nullopt);
  tx.Commit();
  return DataResult({}, id);
}

// ---- QAVIN_PLUS_ADD -----------------------------------------------------------------

TCallResult Add(TMethodContext& ctx, const TRequest& r) {
  const TAddRequest a = ReadAddRequest(r, deOne);
  TDbTransaction tx(ctx.Db);
  // The dates are derived inside the write transaction, so they rest on the same data the inserts
  // then meet.
  const std::vector<TAddDate> dates = DeriveAddDates(ctx, a);
  const std::string now = NowStamp();
  const std::string user = std::to_string(ctx.UserID);
  // The conflict target is the table's unique key. A date already taken raises no error, which
  // would end the whole add; RunInsert answers 0 instead and the loop looks up the stored record.
  TDbStmt insert(ctx.Db,
                 "INSERT INTO qavin_plus (L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, "
                 "D_CREATED, D_CHANGED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                 "ON CONFLICT (L_ZTBH, L_FYLB, D_JSRQ) DO NOTHING");
  TDbStmt find(ctx.Db, "SELECT L_ID FROM qavin_plus WHERE L_ZTBH = ? AND L_FYLB = ? AND D_JSRQ = ?");
  // Values common to all dates are bound once. The loop rebinds only the date (4 here, 3 in find),
  // so it depends on Reset keeping the other bindings.
  insert.Bind(1, a.AccountSet).Bind(2, a.FeeCategory).Bind(3, a.Method).Bind(5, a.Reminder);
  insert.Bind(6, kStateNew).Bind(7, user).Bind(8, now).Bind(9, now);
  find.Bind(1, a.AccountSet).Bind(2, a.FeeCategory);
  THistoryWriter history(ctx);
  // This mirrors the row being inserted: entered by the user, verified by nobody. ID and Date are
  // placeholders until an insert succeeds and the loop fills them in.
  TRecordSnapshot added{0, a.AccountSet, a.FeeCategory, a.Method, "", a.Reminder, kStateNew, user, std::nullopt};
  int last = 0;
  // The ID answered is that of the last date, new or stored. With three dates of which the second
  // exists, two rows and two history entries are written and the third row's ID is returned; if
  // the third exists instead, its stored ID is returned.
  for (const TAddDate& d : dates) {
    const std::string date = IsoDate(d.Date);
    insert.Reset();
    insert.Bind(4, date);
    if (const std::int64_t id = insert.RunInsert()) {
      last = static_cast<int>(id);
      added.ID = last;
      added.Date = date;
      history.Write(haAdd, std::nullopt, added);
    } else {
      // The date is already set for this account set and fee category: keep
      // the stored record and answer its ID, so a repeat creates nothing.
      find.Reset();
      find.Bind(3, date);
      if (find.Step()) last = find.Int(0);
    }
  }
  tx.Commit();
  return DataResult({}, last);
}

// ---- QAVIN_PLUS_Preview -------------------------------------------------------------

// The dates an add request (sDay and stmpDay may list several days) would
// create, refused as the add would be; stores nothing.
TCallResult Preview(TMethodContext& ctx, const TRequest& r) {
  const TAddRequest a = ReadAddRequest(r, deList);
  TDbTransaction read(ctx.Db, tkRead);
  const std::vector<TAddDate> dates = DeriveAddDates(ctx, a);
  TXmlRecordsetWriter w({Column("D_JSRQ", adDate), Column("D_NATURAL", adDate), Column("L_MOVED", adInteger),
                         Column("L_EXISTS", adInteger), Column("L_DAY", adInteger)});
  TDbStmt stored(ctx.Db, "SELECT 1 FROM qavin_plus WHERE L_ZTBH = ? AND L_FYLB = ? AND D_JSRQ = ?");
  stored.Bind(1, a.AccountSet).Bind(2, a.FeeCategory);
  std::vector<Variant> row(5);
  for (const TAddDate& d : dates) {
    stored.Reset();
    stored.Bind(3, IsoDate(d.Date));
    row[0] = Variant::FromDate(static_cast<TDateTime>(d.Date));
    row[1] = Variant::FromDate(static_cast<TDateTime>(d.Natural));
    // Date is the day a record would get and Natural the day before any shift, so L_MOVED is 1
    // exactly when the two differ.
    row[2] = Variant(d.Date != d.Natural ? 1 : 0);
    // A 1 marks a date Add would skip, since the lookup uses the same three columns as the unique
    // key.
    row[3] = Variant(stored.Step() ? 1 : 0);
    row[4] = Variant(d.Day);
    w.AddRow(row);
  }
  return DataResult(w.Finish());
}

// ---- QAVIN_PLUS_EDIT ----------------------------------------------------------------

TCallResult Edit(TMethodContext& ctx, const TRequest& r) {
  const int id = r.Id("ItemID");
  const int accountSet = r.Id("FundID");
  const int reminder = r.ReminderDays("Txts");
  const int day = r.Date("sDate");
  const int feeCategory = r.Code("L_FYLB", kFeeCategoryCode);
  TDbTransaction tx(ctx.Db);
  const TRecordSnapshot rec = LoadRecord(ctx, id);
  // The rights that count are those on the stored account set; a request
  // naming another one would move the record, which editing does not do.
  RequireBookRight(ctx, rec.AccountSet, kRightEdit, "修改费用结算日");
  if (rec.AccountSet != accountSet || rec.FeeCategory != feeCategory) {
    throw ERefusal(ccConflict, "修改请求的账套或费用类别与记录不一致，不能修改");
  }
  // Starting from a copy keeps the ID, account set, fee category and method unchanged in the
  // history entry. The fields set below must match what the UPDATE writes, or the history would
  // differ from the table.
  TRecordSnapshot after = rec;
  after.Date = IsoDate(day);
  after.Reminder = reminder;
  // A record in state 1 verified by "7" becomes state 3 with no verifier, because the verification
  // was for the old values. One in state 2 stays 2.
  after.State = rec.State == kStateVerified ? kStateModified : rec.State;
  after.EnteredBy = std::to_string(ctx.UserID);
  if (rec.State == kStateVerified) after.VerifiedBy.reset();
  TDbStmt update(ctx.Db,
                 "UPDATE qavin_plus SET D_JSRQ = ?, L_TXTS = ?, state = ?, VC_LLR = ?, "
                 "VC_FHR = CASE WHEN ? THEN NULL ELSE VC_FHR END, D_CHANGED = ? WHERE L_ID = ?");
  update.Bind(1, after.Date).Bind(2, reminder).Bind(3, after.State).Bind(4, *after.EnteredBy);
  update.Bind(5, rec.State == kStateVerified ? 1 : 0).Bind(6, NowStamp()).Bind(7, id);
  // Moving the date onto another record of the same account set and fee category breaks the unique
  // key, and the user then gets the duplicate message. Saving a record with its own date unchanged
  // is no conflict. Other database errors pass through.
  try {
    update.Run();
  } catch (const EDbError& e) {
    if (e.IsConstraint()) throw ERefusal(ccConflict, DuplicateMessage(rec.FeeCategory));
    throw;
  }
  THistoryWriter(ctx).Write(haEdit, rec, after);
  tx.Commit();
  return DataResult({}, id);
}

// ---- GetZTMC_List_Trade -------------------------------------------------------------

TCallResult AccountSetNames(TMethodContext& ctx, const TRequest& r) {
  const std::vector<int> requested = r.IdList("ZTBH");
  TDbTransaction read(ctx.Db, tkRead);
  TXmlRecordsetWriter w({Column("L_ZTBH", adInteger), Column("vc_name", adVarWChar, 100)});
  TDbStmt q(ctx.Db, "SELECT VC_NAME FROM account_sets WHERE L_ZTBH = ?");
  // An account set without a row in account_sets is left out of the answer, so there may be fewer
  // rows than numbers requested.
  for (int id : VisibleBooks(ctx, requested)) {
    q.Reset();
    q.Bind(1, id);
    if (q.Step()) w.AddRow({Variant(id), Variant(q.TextView(0))});
  }
  return DataResult(w.Finish());
}

}  // namespace

// The null pair ends the table, so new entries go above it.
const TMethodEntry kRecordMethods[] = {
    {"QAVIN_PLUS_LIST", List},
    {"QAVIN_PLUS_VIEW", View},
    {"QAVIN_PLUS_ADD", Add},
    {"QAVIN_PLUS_Preview", Preview},
    {"QAVIN_PLUS_EDIT", Edit},
    {"QAVIN_PLUS_Del", Delete},
    {"GetZTMC_List_Trade", AccountSetNames},
    {nullptr, nullptr},
};

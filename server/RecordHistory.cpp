// The change history: snapshots of a record, the entry a change writes, and
// "QAVIN_PLUS_History", which answers a record's entries newest first.
#include "server/RecordHistory.h"

#include "platform/data/XmlRecordsetWriter.h"
#include "server/MethodContext.h"
#include "server/Request.h"
#include "server/ServerDates.h"
#include "server/Storage.h"

namespace {

// Stored action names and the captions a reply gives them, by THistoryAction.
constexpr const char* kActionNames[] = {"add", "edit", "delete", "verify"};
// Paired by position with kActionNames, so both arrays must keep the same order and length.
constexpr const char* kActionCaptions[] = {"新增", "修改", "删除", "复核"};

const char* ActionCaption(std::string_view name) {
  for (int i = 0; i < 4; ++i) {
    if (name == kActionNames[i]) return kActionCaptions[i];
  }
  // An unknown stored action gets an empty caption, so the entry still appears in the reply.
  return "";
}

void BindOptional(TDbStmt& q, int index, const std::optional<std::string>& text) {
  // An absent name is stored as NULL, which keeps it distinct from an empty text.
  if (text) q.Bind(index, *text);
  else q.BindNull(index);
}

// Binds the five changeable values of the snapshot from index on (all NULL without one).
void BindValues(TDbStmt& q, int index, const std::optional<TRecordSnapshot>& s) {
  if (!s) {
    for (int i = 0; i < 5; ++i) q.BindNull(index + i);
    return;
  }
  // The values take consecutive parameters in the order date, reminder, state, entered by,
  // verified by. Starting at 9 they fill 9 to 13, starting at 14 they fill 14 to 18, matching the
  // _OLD and _NEW columns of the insert.
  q.Bind(index, s->Date).Bind(index + 1, s->Reminder).Bind(index + 2, s->State);
  BindOptional(q, index + 3, s->EnteredBy);
  BindOptional(q, index + 4, s->VerifiedBy);
}

Variant DateOrNull(const TDbStmt& q, int column) {
  if (q.IsNull(column)) return Variant::Null();
  return Variant::FromDate(static_cast<TDateTime>(StoredDay(q.TextView(column))));
}

Variant IntOrNull(const TDbStmt& q, int column) { return q.IsNull(column) ? Variant::Null() : Variant(q.Int(column)); }

Variant TextOrNull(const TDbStmt& q, int column) {
  return q.IsNull(column) ? Variant::Null() : Variant(q.TextView(column));
}

// A stored time stamp as a date-time; Null when it is none.
Variant StampOrNull(std::string_view stamp) {
  int day = 0, seconds = 0;
  if (!ParseStamp(stamp, day, seconds)) return Variant::Null();
  // The time of day is the fraction of the day: 06:00 is 21600 seconds, which adds 0.25. The
  // divisor must stay floating point, since integer division would drop the time.
  return Variant::FromDate(static_cast<TDateTime>(day + seconds / 86400.0));
}

// ---- QAVIN_PLUS_History -------------------------------------------------------------

TCallResult History(TMethodContext& ctx, const TRequest& r) {
  const int id = r.Id("ItemID");
  // One read transaction covers the record, the rights and the entries, so a deletion between the
  // queries cannot make them disagree.
  TDbTransaction read(ctx.Db, tkRead);
  // The record's account set, or, once it is deleted, the one its entries keep.
  int accountSet = -1;
  if (const std::optional<TRecordSnapshot> now = ReadSnapshot(ctx.Db, id)) {
    accountSet = now->AccountSet;
  } else {
    // The newest entry decides the account set when the record itself is gone.
    TDbStmt kept(ctx.Db, "SELECT L_ZTBH FROM qavin_plus_history WHERE L_RECORDID = ? ORDER BY L_ID DESC LIMIT 1");
    kept.Bind(1, id);
    if (!kept.Step()) throw ERefusal(ccNotFound, "费用结算日记录不存在或已被删除（ID=" + std::to_string(id) + "）");
    accountSet = kept.Int(0);
  }
  // Seeing the account set is enough here; no edit, delete or verify bit is needed. The check has
  // to wait until the account set is known, so an unknown ID is refused as not found first.
  if (BookRights(ctx, accountSet) < 0) {
    throw ERefusal(ccNoRights, "没有账套" + std::to_string(accountSet) + "的查看权限");
  }
  TXmlRecordsetWriter w({Column("L_ID", adInteger),         Column("L_RECORDID", adInteger),
                         Column("L_ZTBH", adInteger),       Column("L_FYLB", adInteger),
                         Column("L_JSFS", adInteger),       Column("VC_ACTION", adVarWChar, 10),
                         Column("L_USERID", adInteger),     Column("VC_USERNAME", adVarWChar, 100),
                         Column("D_TIME", adDate),          Column("D_JSRQ_OLD", adDate),
                         Column("L_TXTS_OLD", adInteger),   Column("state_OLD", adInteger),
                         Column("VC_LLR_OLD", adVarWChar, 20), Column("VC_FHR_OLD", adVarWChar, 20),
                         Column("D_JSRQ_NEW", adDate),      Column("L_TXTS_NEW", adInteger),
                         Column("state_NEW", adInteger),    Column("VC_LLR_NEW", adVarWChar, 20),
                         Column("VC_FHR_NEW", adVarWChar, 20)});
  // The select list follows the order of the reply columns above, so one index serves the query,
  // the row and the writer. A column added to one must be added to the others at the same place.
  TDbStmt q(ctx.Db,
            "SELECT L_ID, L_RECORDID, L_ZTBH, L_FYLB, L_JSFS, VC_ACTION, L_USERID, VC_USERNAME, D_TIME, "
            "D_JSRQ_OLD, L_TXTS_OLD, state_OLD, VC_LLR_OLD, VC_FHR_OLD, "
            "D_JSRQ_NEW, L_TXTS_NEW, state_NEW, VC_LLR_NEW, VC_FHR_NEW "
            "FROM qavin_plus_history WHERE L_RECORDID = ? ORDER BY L_ID DESC");
  q.Bind(1, id);
  // The row is reused for every entry. Each pass assigns all 19 slots, so no value carries over
  // from the entry before.
  std::vector<Variant> row(19);
  while (q.Step()) {
    for (int i : {0, 1, 2, 3, 4, 6}) row[i] = Variant(q.Int(i));
    row[5] = Variant(ActionCaption(q.TextView(5)));
    row[7] = Variant(q.TextView(7));
    row[8] = StampOrNull(q.TextView(8));
    // The old values start at column 9 and the new ones at 14, with the same five fields in the
    // same order. An entry written without a snapshot on one side shows Nulls there.
    for (int base : {9, 14}) {
      row[base] = DateOrNull(q, base);
      row[base + 1] = IntOrNull(q, base + 1);
      row[base + 2] = IntOrNull(q, base + 2);
      row[base + 3] = TextOrNull(q, base + 3);
      row[base + 4] = TextOrNull(q, base + 4);
    }
    w.AddRow(row);
  }
  return DataResult(w.Finish());
}

}  // namespace

std::optional<TRecordSnapshot> ReadSnapshot(TDb& db, int id) {
  TDbStmt q(db,
            "SELECT L_ID, L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR FROM qavin_plus "
            "WHERE L_ID = ?");
  q.Bind(1, id);
  // No row means no snapshot, which sends History on to the entries a deleted record left behind.
  if (!q.Step()) return std::nullopt;
  TRecordSnapshot s;
  s.ID = q.Int(0);
  s.AccountSet = q.Int(1);
  s.FeeCategory = q.Int(2);
  s.Method = q.Int(3);
  s.Date = q.Text(4);
  s.Reminder = q.Int(5);
  s.State = q.Int(6);
  // NULL names stay unset here, so that BindOptional writes them to the history as NULL again.
  if (!q.IsNull(7)) s.EnteredBy = q.Text(7);
  if (!q.IsNull(8)) s.VerifiedBy = q.Text(8);
  return s;
}

// Prepares the insert once for any number of Write calls. L_ID is left out of the column list, so
// the database assigns it, and History sorts by it to put the newest entry first.
THistoryWriter::THistoryWriter(TMethodContext& ctx)
    : FCtx(ctx),
      FInsert(std::make_unique<TDbStmt>(
          ctx.Db,
          "INSERT INTO qavin_plus_history (L_RECORDID, L_ZTBH, L_FYLB, L_JSFS, VC_ACTION, L_USERID, "
          "VC_USERNAME, D_TIME, D_JSRQ_OLD, L_TXTS_OLD, state_OLD, VC_LLR_OLD, VC_FHR_OLD, "
          "D_JSRQ_NEW, L_TXTS_NEW, state_NEW, VC_LLR_NEW, VC_FHR_NEW) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
      FNow(NowStamp()) {
  // User and time are bound once, so all entries of one writer carry the same stamp, taken when it
  // was constructed.
  FInsert->Bind(6, ctx.UserID).Bind(7, ctx.UserName).Bind(8, FNow);
}

THistoryWriter::~THistoryWriter() = default;

// Adds one history entry. At least one of before and after must be given, because the record's
// identity is read from them. It opens no transaction of its own, so the entry belongs to whatever
// transaction the caller has open on the connection.
void THistoryWriter::Write(THistoryAction action, const std::optional<TRecordSnapshot>& before,
                           const std::optional<TRecordSnapshot>& after) {
  // The new state names the record when there is one; a deletion, having only the old state, falls
  // back to before.
  const TRecordSnapshot& named = after ? *after : *before;
  TDbStmt& q = *FInsert;
  // Parameters 6 to 8 keep their values from the constructor, and the others are all bound again
  // below.
  q.Reset();
  q.Bind(1, named.ID).Bind(2, named.AccountSet).Bind(3, named.FeeCategory).Bind(4, named.Method);
  // The action is used as an index, so the values of THistoryAction must follow the order of
  // kActionNames.
  q.Bind(5, kActionNames[action]);
  BindValues(q, 9, before);
  BindValues(q, 14, after);
  q.Run();
}

const TMethodEntry kHistoryMethods[] = {
    {"QAVIN_PLUS_History", History},
    {nullptr, nullptr},
};

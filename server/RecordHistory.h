// The change history of the settlement-day records: every add, edit, delete
// and verification keeps one entry with the user, the time and the record's
// values before and after, written inside the transaction of the change, so
// a change that is refused or rolled back leaves no entry and no change goes
// without one. Entries outlive their record: a deleted record's history stays
// readable by those who may see its account set.
#pragma once
#include <memory>
#include <optional>
#include <string>

class TDb;
class TDbStmt;
struct TMethodContext;

// What a history entry records.
enum THistoryAction { haAdd, haEdit, haDelete, haVerify };

// The values of a stored record that a change may touch, with those that
// name it (account set, fee category, method), as one entry keeps them.
struct TRecordSnapshot {
  int ID = 0;
  int AccountSet = 0;
  int FeeCategory = 0;
  int Method = 0;
  std::string Date;  // "yyyy-mm-dd"
  int Reminder = 0;
  int State = 0;
  std::optional<std::string> EnteredBy;  // VC_LLR
  std::optional<std::string> VerifiedBy;  // VC_FHR
};

// The stored record as it is now; nullopt when there is none.
std::optional<TRecordSnapshot> ReadSnapshot(TDb& db, int id);

// Writes the entries of changes by the context's user, stamped with the time
// it was made, through one prepared statement (an add writes one per date).
class THistoryWriter {
 public:
  explicit THistoryWriter(TMethodContext& ctx);
  ~THistoryWriter();
  THistoryWriter(const THistoryWriter&) = delete;
  THistoryWriter& operator=(const THistoryWriter&) = delete;

  // Adds the entry of a change: before is empty for an add, after for a
  // delete (at least one is given; the record's ID, account set, fee
  // category and method come from it).
  void Write(THistoryAction action, const std::optional<TRecordSnapshot>& before,
             const std::optional<TRecordSnapshot>& after);

 private:
  TMethodContext& FCtx;
  std::unique_ptr<TDbStmt> FInsert;
  std::string FNow;
};

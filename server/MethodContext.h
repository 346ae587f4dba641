// What a business method sees while it runs (the connection and the user),
// the refusal it raises, and the helpers the methods share: rights lookups,
// the calendar, reply building. Internal to the server library.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/Variant.h"
#include "platform/data/ColumnDef.h"
#include "server/BusinessServer.h"
#include "server/Request.h"

class TDb;
class TTradingCalendar;

struct TMethodContext {
  TDb& Db;
  int UserID;
  std::string UserCode;
  std::string UserName;
};

// A method's refusal: Code is a TCallCode, the message is shown to the user.
class ERefusal : public Exception {
 public:
  ERefusal(int code, std::string message) : Exception(std::move(message)), FCode(code) {}
  const char* ClassName() const override { return "ERefusal"; }
  int Code() const { return FCode; }

 private:
  int FCode;
};

using TMethodHandler = TCallResult (*)(TMethodContext& ctx, const TRequest& request);

// The handler of a business method, or null for an unknown name (names
// compared exactly); AllMethodNames lists every name in table order.
TMethodHandler FindMethod(std::string_view name);
std::vector<std::string> AllMethodNames();

// Method tables of the method files, each ending with a null name.
struct TMethodEntry {
  const char* Name;
  TMethodHandler Handler;
};
extern const TMethodEntry kRecordMethods[];
extern const TMethodEntry kCheckMethods[];
extern const TMethodEntry kHostMethods[];
extern const TMethodEntry kHistoryMethods[];
extern const TMethodEntry kReminderMethods[];

// ---- rights -------------------------------------------------------------------

constexpr int kRightEdit = 1;
constexpr int kRightDelete = 2;
constexpr int kRightVerify = 4;

// The user's bits on the account set, or -1 when he may not see it.
int BookRights(TMethodContext& ctx, int accountSet);
// Raises ERefusal(ccNoRights) naming the account set and the action unless
// the user holds the bit; action is e.g. "新增费用结算日".
void RequireBookRight(TMethodContext& ctx, int accountSet, int bit, const char* action);
// The account sets among ids that the user may see, in the order given.
std::vector<int> VisibleBooks(TMethodContext& ctx, const std::vector<int>& ids);

// ---- data ---------------------------------------------------------------------

// The calendar as stored (years covered and their closures).
TTradingCalendar LoadCalendar(TDb& db);
// The day the administrator fixed as the database date (kvsrv set-date), 0 when none is.
int FixedDatabaseDay(TDb& db);
// The database date as a day: the fixed one, else today by the local clock.
int DatabaseDay(TDb& db);
// Local time as "yyyy-mm-ddThh:nn:ss", for creation and change stamps.
std::string NowStamp();
// The day of a stored "yyyy-mm-dd" text; 0 when it is not one.
int StoredDay(std::string_view text);

// ---- codes ---------------------------------------------------------------------

// The codes of fee categories, settlement methods and date modes (TRequest::Code).
extern const TCodeRule kFeeCategoryCode;
extern const TCodeRule kSettleMethodCode;
extern const TCodeRule kDateModeCode;

// ---- replies ------------------------------------------------------------------

// A reply column of that name and type (size: characters of a text column).
TColumnDef Column(const char* name, TDataTypeEnum type, int size = 0);
// A recordset of one row with one value.
std::string SingleValueReply(const char* name, TDataTypeEnum type, const Variant& value);
// A successful answer carrying the reply text (empty for changes).
TCallResult DataResult(std::string data, int result = 0);

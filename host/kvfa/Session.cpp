// The session: the user read at login, rights asked for at every use.
#include "host/kvfa/Session.h"

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/XmlOperator.h"
#include "platform/base/SysUtils.h"
#include "platform/data/XmlRecordset.h"
#include "platform/forms/Form.h"

namespace {

// Keeps one signed-in user for the whole process and asks the server for that user's rights. Login
// goes through the transport and then reads the user's record; only when both succeed does the
// shared user become active. Rights queries build a small XML request, take the first row of the
// reply and reduce it to a number, with 0 for any failure.
struct TSessionUser {
  bool Active = false;
  int ID = 0;
  std::string Code;
  std::string Name;
};

TSessionUser& user() {
  static TSessionUser current;
  return current;
}

// The first row of a query's reply, or null when the call fails or answers no row.
TRecordsetPtr queryFirstRow(const std::string& method, const std::string& request) {
  Variant data;
  std::string msg;
  if (BussinessMethod(method, request, data, msg) < 0) return nullptr;
  TRecordsetPtr rs = LoadRecordsetFromXml(VarToStr(data), nullptr);
  if (!rs || rs->RecordCount() == 0) return nullptr;
  rs->MoveFirst();
  return rs;
}

int rightsFrom(const TRecordsetPtr& rs) {
  if (!rs || rs->FindColumn("L_RIGHTS") < 0) return 0;
  Variant v = rs->Value("L_RIGHTS");
  if (v.IsNull() || v.IsEmpty()) return 0;
  try {
    // Only the low three bits count: 13 (binary 1101) gives 5 (0101). A missing column, a null or
    // a value that does not convert gives 0, so doubt never grants a right.
    return v.AsInteger() & 7;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string request(const std::string& name, const Variant& value) {
  TXMLOperator op("<param/>");
  op.SetElement("", {name}, {value});
  return op.XML();
}

}  // namespace

bool LoginSession(const std::string& UserCode, const std::string& Password, std::string& Message) {
  // Ends the earlier session first, so a failed login leaves no old user active.
  LogoutSession();
  Message.clear();
  IBusinessTransport* t = BusinessTransport();
  if (t == nullptr) {
    Message = "未连接业务服务器";
    return false;
  }
  if (!t->Login(UserCode, Password, Message)) return false;
  TRecordsetPtr rs = queryFirstRow("KV_GetCurrentUser", "");
  if (!rs || rs->FindColumn("L_ID") < 0) {
    // The transport is logged in but Active is still false, so LogoutSession would do nothing; the
    // transport is told directly.
    t->Logout();
    Message = "无法读取当前用户";
    return false;
  }
  TSessionUser& u = user();
  u.Active = true;
  u.ID = rs->Value("L_ID").AsInteger();
  u.Code = rs->FindColumn("VC_CODE") >= 0 ? VarToStr(rs->Value("VC_CODE")) : UserCode;
  u.Name = rs->FindColumn("VC_NAME") >= 0 ? VarToStr(rs->Value("VC_NAME")) : std::string();
  return true;
}

void LogoutSession() {
  if (!user().Active) return;
  // Cleared before the transport is called, so the local session ends even when no transport is
  // left.
  ClearSession();
  if (IBusinessTransport* t = BusinessTransport()) t->Logout();
}

bool SessionActive() { return user().Active; }
int CurrentUserID() { return user().ID; }
std::string CurrentUserCode() { return user().Code; }
std::string CurrentUserName() { return user().Name; }
void ClearSession() { user() = TSessionUser(); }

int GetFormGrantByName(const std::string& FormName) {
  if (FormName.empty()) return 0;
  return rightsFrom(queryFirstRow("KV_GetFormGrant", request("FormName", FormName)));
}

int GetFormGrantFunc(HWND Handle) {
  TWinControl* control = FindControl(Handle);
  if (control == nullptr) return 0;
  TCustomForm* form = dynamic_cast<TCustomForm*>(control);
  // The handle may belong to a control inside the form; rights are looked up by the form's class
  // name.
  if (form == nullptr) form = GetParentForm(control, false);
  return form ? GetFormGrantByName(form->ClassName()) : 0;
}

int GetBookGrantFunc(int AccountSet) {
  return rightsFrom(queryFirstRow("KV_GetBookGrant", request("ZTBH", AccountSet)));
}

// libkvCommon.so: the host's dictionaries and the database date, loaded by
// plug-ins by file name. Both routines go to the server through the
// framework's business calls, in the same runtime as their caller, so the
// lists a caller passes are filled directly.
#include "host/kvcommon/kvCommonExports.h"
#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/XmlOperator.h"
#include "platform/data/XmlRecordset.h"
#include "platform/rtl/StringList.h"

extern "C" int FillDictionaryToItems(const char* DictName, TStrings* Codes, TStrings* Captions);
extern "C" TDateTime GetDatabaseDate();

namespace {

// The reply's rows, or null when the call fails or the reply is unreadable.
TRecordsetPtr query(const std::string& method, const std::string& request) {
  Variant data;
  std::string msg;
  if (BussinessMethod(method, request, data, msg) < 0) return nullptr;
  return LoadRecordsetFromXml(VarToStr(data), nullptr);
}

}  // namespace

extern "C" int FillDictionaryToItems(const char* DictName, TStrings* Codes, TStrings* Captions) {
  if (DictName == nullptr || *DictName == '\0') return 0;
  try {
    TXMLOperator op("<param/>");
    op.SetElement("", {"Name"}, {std::string(DictName)});
    TRecordsetPtr rs = query("KV_GetDictionary", op.XML());
    if (!rs) return 0;
    int codeCol = rs->FindColumn("VC_CODE"), nameCol = rs->FindColumn("VC_NAME");
    if (codeCol < 0 || nameCol < 0) return 0;
    if (Codes) Codes->Clear();
    if (Captions) Captions->Clear();
    int n = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++n) {
      if (Codes) Codes->Add(VarToStr(rs->Value(codeCol)));
      if (Captions) Captions->Add(VarToStr(rs->Value(nameCol)));
    }
    return n;
  } catch (const std::exception&) {
    // Errors must not cross the C boundary; the caller degrades as for a missing routine.
    return 0;
  }
}

extern "C" TDateTime GetDatabaseDate() {
  try {
    TRecordsetPtr rs = query("KV_GetDatabaseDate", "");
    if (rs && rs->RecordCount() > 0 && rs->FindColumn("D_DATE") >= 0) {
      rs->MoveFirst();
      Variant v = rs->Value("D_DATE");
      if (!v.IsNull() && !v.IsEmpty()) return v.AsDateTime();
    }
  } catch (const std::exception&) {
  }
  return Now();
}

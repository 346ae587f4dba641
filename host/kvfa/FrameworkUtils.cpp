// XmlToRecordSet, GetVarValue, Trunc and GetLibProcAddress.
#include "host/kvfa/FrameworkUtils.h"

#include <cmath>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/XmlRecordset.h"
#include "platform/win/DynLib.h"

// Turns reply texts into recordsets, argument elements into Variants and library names into
// routine addresses. The XmlToRecordSet overloads all end in this one, which turns a loader's
// exception into null, so the bool forms only test the pointer. GetLibProcAddress maps the name
// with LibraryFileName before it loads and looks up.
TRecordsetPtr XmlToRecordSet(std::string_view AXml) {
  if (AXml.empty()) return nullptr;
  try {
    return LoadRecordsetFromXml(AXml, nullptr);
  } catch (const std::exception&) {
    return nullptr;
  }
}

TRecordsetPtr XmlToRecordSet(const char* AXml) {
  return AXml == nullptr ? nullptr : XmlToRecordSet(std::string_view(AXml));
}

TRecordsetPtr XmlToRecordSet(const std::string& AXml) { return XmlToRecordSet(std::string_view(AXml)); }

TRecordsetPtr XmlToRecordSet(const Variant& AData) {
  // Must live until the parsing is done, as the view may point into it.
  std::string scratch;
  return XmlToRecordSet(VarToStrView(AData, scratch));
}

bool XmlToRecordSet(const char* AXml, TRecordsetPtr& ARecordset) {
  ARecordset = XmlToRecordSet(AXml);
  return ARecordset != nullptr;
}

bool XmlToRecordSet(const Variant& AData, TRecordsetPtr& ARecordset) {
  ARecordset = XmlToRecordSet(AData);
  return ARecordset != nullptr;
}

Variant GetVarValue(const TVarRec& V) {
  switch (V.VType) {
    case vtInteger:
      return Variant(static_cast<int>(V.VInt));
    case vtInt64:
      return Variant(V.VInt);
    case vtBoolean:
      return Variant(V.VInt != 0);
    case vtChar:
      return Variant(std::string(1, static_cast<char>(V.VInt)));
    case vtExtended:
      return Variant(V.VExtended);
    case vtString:
      return Variant(V.VString);
    case vtCurrency:
      return Variant(V.VCurrency);
    case vtVariant:
      return V.VVariant;
    case vtPointer:
    case vtObject:
      // Null is the one pointer value with a Variant form; any other leaves the switch and reaches
      // the throw.
      if (V.VPointer == nullptr) return Variant::Null();
      break;
  }
  throw EVariantTypeCastError("Could not convert a pointer into a variant");
}

// 2.75 gives 2 and -1.25 gives -1, where rounding down would give -2.
std::int64_t Trunc(TDateTime Value) { return static_cast<std::int64_t>(std::trunc(Value)); }

std::string LibraryFileName(std::string_view LibName) {
  std::string name(LibName);
  if (!SameText(ExtractFileExt(name), ".dll")) return name;
  std::string folder = ExtractFilePath(name);
  std::string base = ChangeFileExt(ExtractFileName(name), "");
  // "plugins/kvCommon.DLL" splits into "plugins/" and "kvCommon" and becomes
  // "plugins/libkvCommon.so".
  return folder + "lib" + base + ".so";
}

void* GetLibProcAddress(std::string_view LibName, std::string_view ProcName) {
  if (Trim(LibName).empty() || ProcName.empty()) return nullptr;
  // LoadLibrary looks beside the program first; a library already loaded is
  // only counted again, so looking up at every use stays cheap.
  HMODULE module = LoadLibrary(LibraryFileName(Trim(LibName)));
  if (module == nullptr) return nullptr;
  return GetProcAddress(module, ProcName);
}

// Routines of the host framework that plug-ins call around their business
// calls: turning a reply into a recordset, reading one element of an argument
// list, whole days of a date-time, and routines of libraries loaded by file
// name at run time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Decimal.h"
#include "platform/base/Variant.h"
#include "platform/data/Recordset.h"

class TObject;

// The recordset an XML reply (the platform's recordset persistence format)
// describes, on its first row; null for a null or empty text and for anything
// unreadable. Never raises. The text is read where it lies, never copied.
TRecordsetPtr XmlToRecordSet(const char* AXml);
TRecordsetPtr XmlToRecordSet(std::string_view AXml);
TRecordsetPtr XmlToRecordSet(const std::string& AXml);
// The same from the reply data of BussinessMethod as it comes (a string
// Variant), without taking a copy of it.
TRecordsetPtr XmlToRecordSet(const Variant& AData);
// The same into ARecordset; answers whether one resulted.
bool XmlToRecordSet(const char* AXml, TRecordsetPtr& ARecordset);
bool XmlToRecordSet(const Variant& AData, TRecordsetPtr& ARecordset);

// One element of an argument list of mixed values ("array of const"): the
// kind of value it holds and the value.
enum TVarRecKind { vtInteger, vtBoolean, vtChar, vtExtended, vtString, vtPointer, vtObject, vtCurrency,
                   vtVariant, vtInt64 };
struct TVarRec {
  TVarRecKind VType = vtPointer;
  std::int64_t VInt = 0;  // vtInteger, vtInt64, vtBoolean (0/1), vtChar (the byte)
  double VExtended = 0;
  std::string VString;
  const void* VPointer = nullptr;  // vtPointer, vtObject
  TCurrency VCurrency;
  Variant VVariant;

  TVarRec(int v) : VType(vtInteger), VInt(v) {}
  TVarRec(std::int64_t v) : VType(vtInt64), VInt(v) {}
  TVarRec(bool v) : VType(vtBoolean), VInt(v) {}
  TVarRec(char v) : VType(vtChar), VInt(static_cast<unsigned char>(v)) {}
  TVarRec(double v) : VType(vtExtended), VExtended(v) {}
  TVarRec(const char* v) : VType(vtString), VString(v ? v : "") {}
  TVarRec(std::string v) : VType(vtString), VString(std::move(v)) {}
  TVarRec(const TObject* v) : VType(vtObject), VPointer(v) {}
  TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
  TVarRec(TCurrency v) : VType(vtCurrency), VCurrency(v) {}
  TVarRec(const Variant& v) : VType(vtVariant), VVariant(v) {}
};

// The element's value as a Variant: integers, Booleans, floats, currency and
// texts as such (a character as a one-byte text), a Variant as it is, a null
// pointer or object as Null. EVariantTypeCastError for a pointer or object
// that is not null: it has no Variant form.
Variant GetVarValue(const TVarRec& V);

// Whole days of a date-time, cut toward zero (the time of day dropped).
std::int64_t Trunc(TDateTime Value);

// The file that a library name of the host maps to: a Windows name
// ("kvCommon.dll", any case of ".dll") becomes "libkvCommon.so"; a name with
// another extension or none is kept. A folder part is kept as given.
std::string LibraryFileName(std::string_view LibName);
// The address of the routine ProcName of the library LibName, loaded (once;
// it stays loaded) from beside the running program, then from the system's
// search path; a name with a "/" is used as given. Null when the library or
// the routine is missing, or either name is empty. Never raises.
void* GetLibProcAddress(std::string_view LibName, std::string_view ProcName);

// The routines that libkvCommon.so exports with C linkage, as callers look
// them up by name (GetLibProcAddress("kvCommon.dll", "FillDictionaryToItems")).
// Callers cast the address to these types; they never link the library.
#pragma once
#include "platform/base/DateTime.h"

class TStrings;

// Fills Codes and Captions (either may be null) in step with the entries of
// the host dictionary DictName ("用户账套", "基金账套", "管理账套", "用户列表"):
// both lists are cleared and get one code and one caption per entry. Answers
// the number of entries; 0 with both lists untouched when the name is null
// or empty or the server refuses.
using TFillDictionaryToItems = int (*)(const char* DictName, TStrings* Codes, TStrings* Captions);
// The database server's current date-time; the local clock when the server cannot answer.
using TGetDatabaseDate = TDateTime (*)();

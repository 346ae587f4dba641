// Dynamic libraries loaded by file name at run time (dlopen). A missing
// library or routine is answered with null, never with an exception: callers
// degrade quietly when an optional library is absent.
#pragma once
#include <string>
#include <string_view>

using HMODULE = void*;

// Loads the library. A bare file name is looked for beside the running
// program first, then along the system's normal search path; a name with a
// "/" is used as given (an absolute path, or relative to the working folder).
// Answers null when it cannot be loaded (or for an empty name).
HMODULE LoadLibrary(std::string_view FileName);
// The address of the exported routine, or null (also for a null module or an empty name).
void* GetProcAddress(HMODULE Module, std::string_view ProcName);
// Releases a library loaded by LoadLibrary; false for null or on failure.
bool FreeLibrary(HMODULE Module);
// The folder of the running program, without a trailing "/" ("" if unknown).
std::string ExecutableDir();

// For a library's start code, while LoadLibrary loads it: refuses the load, as
// a library entry routine that fails does. LoadLibrary then unloads the
// library again and answers null; LastLibraryError tells why.
void FailLibraryLoad(int ErrorCode, std::string Message);
struct TLibraryError {
  int Code = 0;          // the system error a refusing library gave; 0 when dlopen itself failed
  std::string Message;   // its message, or the loader's own text
};
// Why the last LoadLibrary of this thread answered null (empty after a success).
TLibraryError LastLibraryError();

// Named shared memory between processes, on POSIX shared-memory objects
// (shm_open, mode 0600). A platform name such as "GlobalMemoryVariantOf123"
// becomes one object name: "/" followed by the name with every byte outside
// A-Z a-z 0-9 . _ - written as %XX, so no further "/" can appear and distinct
// names stay distinct.
//
// As on the original platform a block lives while someone holds it: every
// holder keeps a shared lock on it, and the last one to close it removes the
// name. A block is opened only when it is private to the user (owned by him,
// closed to everyone else), and mapped at the size it has at that moment.
// Failures raise EOSError with the system's error code and text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A handle to an open block; 0 is none.
using TSharedMemoryHandle = std::intptr_t;

// The POSIX object name for a platform name (see above); "" for an empty name.
std::string SharedMemoryObjectName(std::string_view Name);
// Opens the existing block of that name; 0 when there is none. EOSError for
// other failures (an empty name, no permission, …), and EOSError with EACCES
// for a block that another user owns or that others may read or write.
TSharedMemoryHandle OpenSharedMemory(std::string_view Name);
// Creates the block with Size zero bytes, or opens it when it already exists
// (keeping its size; *AlreadyExisted tells which). EOSError on failure,
// including a Size of 0 and an existing block that is not private (as above).
TSharedMemoryHandle CreateSharedMemory(std::string_view Name, std::size_t Size,
                                       bool* AlreadyExisted = nullptr);
// The block's size in bytes when it was opened or last mapped (0 for an invalid handle).
std::size_t SharedMemorySize(TSharedMemoryHandle Handle);
// Maps the whole block, at its size at this moment, for reading and writing
// and answers its address. EOSError when the handle is invalid, the block is
// empty (EINVAL) or the mapping fails.
void* MapSharedMemory(TSharedMemoryHandle Handle);
// Unmaps a view made by MapSharedMemory; false for an unknown address.
bool UnmapSharedMemory(void* View);
// Closes the handle; removes the name when no other holder is left. Views
// stay valid until unmapped. False for an invalid handle.
bool CloseSharedMemory(TSharedMemoryHandle Handle);

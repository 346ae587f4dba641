// The library's entry points, exported by name with C linkage. The host
// loads the library, which opens the shared settings block as it starts
// (and closes it as it unloads), then calls one of these:
//  - SHOW_QAVIN_PLUS creates the main window, owned by the application;
//  - SHOW_QAVIN_PLUS_LIST creates only the record list inside a control of the caller.
// Every call makes a new, independent object; the library never frees what
// the calls return.
#pragma once
#include <cstdint>

class TCustomForm;
class TCustomFrame;
class TWinControl;

#define KV_QAVIN_EXPORT extern "C" __attribute__((visibility("default")))

// Stores 0 through AStatus when it is not null and answers a new, hidden main
// window owned by the application. AName and AValue are not used. An error
// while the window is made propagates to the caller.
KV_QAVIN_EXPORT TCustomForm* SHOW_QAVIN_PLUS(const char16_t* AName, std::int32_t AValue,
                                             std::int32_t* AStatus);

// Answers a new record list owned and parented by AOwner (which must not be
// null), with an empty name, aligned to fill AOwner's client area, whose
// parameter source is the method (ACode, AData): ACode is a thunk of the
// shape bool(void* AData, std::string& AParams), as TGetParamsEvent binds it
// (null: no source). AValue is not used.
KV_QAVIN_EXPORT TCustomFrame* SHOW_QAVIN_PLUS_LIST(TWinControl* AOwner, std::int32_t AValue,
                                                   void* ACode, void* AData);

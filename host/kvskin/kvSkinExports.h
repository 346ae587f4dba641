// The routine that libkvSkin.so exports with C linkage, as callers look it up
// by name (GetLibProcAddress("kvSkin.dll", "SkinDialogForm")).
//
// The dialog look comes from the host's settings file (IniFilename), section
// "DialogSkin"; each key that is present is applied, a missing one leaves
// that part of the form as it is:
//   FontName   face name of the form's font ("宋体")
//   FontHeight the font's height in pixels (negative: character height)
//   FontColor  the font's colour
//   Color      the form's background colour
// Colours are written as identifiers ("clBtnFace"), decimal numbers or "$00BBGGRR".
#pragma once

class TCustomForm;

// Applies the host's dialog look to Form; Value selects the look (0, the
// dialog look, is the only one; others are ignored). A null form, a missing
// settings file or unreadable values change nothing.
using TSkinDialogForm = void (*)(TCustomForm* Form, int Value);

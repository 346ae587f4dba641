// The host's settings file and a reader and writer for ini files.
//
// TkvIniFile reads and writes "[Section]" and "Key=Value" lines. Sections and
// keys compare without regard to ASCII case; a key is everything before the
// first "=" (so "a:b" is one key). Values are text with the blanks around
// them dropped and one pair of matching quotes removed (a value written with
// blanks at its ends or quotes around it is quoted, so it reads back the
// same). Texts are UTF-8 to the caller; a file that is not UTF-8 but reads as
// code page 936 (as older hosts write it) is read as such and written back in
// it. Every operation works on the file as it is on disk at that moment, so
// several readers and writers of one file (the host and its plug-ins) see
// each other's changes. A write changes only its own line, byte for byte:
// other sections, keys, comments, blank lines and line ends stay as they
// were, and the new file replaces the old one through a temporary file and a
// rename, so a crash never leaves a half-written file.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/Exceptions.h"

class TStrings;

// A settings file that cannot be written, or a section or key that cannot be stored.
KV_DECLARE_EXCEPTION(EIniFileException, Exception);

// The full name of the host's settings file: the running program's path with
// its extension replaced by ".ini". A plain variable, so a test can point it elsewhere.
extern std::string IniFilename;

class TkvIniFile {
 public:
  // Works on FileName; the file need not exist (reads then give the defaults,
  // the first write creates it).
  explicit TkvIniFile(std::string FileName);

  const std::string& FileName() const { return FFileName; }

  // The value under Ident in Section, Default when the file, section or key is missing.
  std::string ReadString(std::string_view Section, std::string_view Ident, const std::string& Default) const;
  // The integer stored (decimal, or hex after "$" or "0x"); Default when missing or not an integer.
  int ReadInteger(std::string_view Section, std::string_view Ident, int Default) const;
  // "1"/"0" or "True"/"False" in any case, any other number is True; Default otherwise.
  bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const;
  // A number written with '.'; Default when missing or not a number.
  double ReadFloat(std::string_view Section, std::string_view Ident, double Default) const;

  // Stores the value (creating the file, the section and the key as needed).
  // EIniFileException when the file cannot be written (one without any write
  // permission is marked read-only, also for root); when Section or Ident
  // would not read back as itself (empty, blanks at its ends, starting with
  // ";" or "#", holding "[", "]", "=" or a line break); when Value holds a
  // line break; when any of the three is not UTF-8; and when a file in code
  // page 936 cannot hold its characters.
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
  void WriteInteger(std::string_view Section, std::string_view Ident, int Value);
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value);  // "1" / "0"
  void WriteFloat(std::string_view Section, std::string_view Ident, double Value);  // FloatToStr

  bool SectionExists(std::string_view Section) const;
  bool ValueExists(std::string_view Section, std::string_view Ident) const;
  // Fills Strings (cleared first; null is ignored) with the keys of the section, in file order.
  void ReadSection(std::string_view Section, TStrings* Strings) const;
  // Fills Strings (cleared first) with the section names, in file order.
  void ReadSections(TStrings* Strings) const;
  // Fills Strings (cleared first) with the section's "Key=Value" lines.
  void ReadSectionValues(std::string_view Section, TStrings* Strings) const;
  // Removes the section with its keys; nothing when it is missing.
  void EraseSection(std::string_view Section);
  // Removes the key; nothing when it is missing.
  void DeleteKey(std::string_view Section, std::string_view Ident);
  // Writes are on disk as soon as they return; kept for callers that flush.
  void UpdateFile() {}

 private:
  std::string FFileName;
};

// Reads the integer under Key in Section of the file into Value and answers
// true; leaves Value (the caller's default) as it is and answers false when
// the file, section or key is missing or the value is no integer.
bool ReadIniValue(const std::string& FileName, const std::string& Section, const std::string& Key, int& Value);

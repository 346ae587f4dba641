// Where the host program keeps its things, by the desktop's conventions:
// settings under $XDG_CONFIG_HOME/kvqavin, data under $XDG_DATA_HOME/kvqavin
// (the business server's default file), exports in the documents folder and
// printouts under the cache folder (both answered by the report actions).
// A variable that is unset or not an absolute path falls back to the folder
// under $HOME that the convention names.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/kvqavin, or ~/.config/kvqavin.
std::string HostConfigFolder();
// The host's settings file: HostConfigFolder() + "/kvhost.ini".
std::string HostSettingsFile();
// The path as a person reads it: the home folder written "~" ("~/x/kv.db").
std::string DisplayPath(const std::string& Path);
// Makes the folder and those above it that are missing (mode 0700); false
// with the reason in Why when one cannot be made.
bool MakeFolders(const std::string& Folder, std::string& Why);
// Whether files can be made and written in the folder (it must exist).
bool FolderWritable(const std::string& Folder);

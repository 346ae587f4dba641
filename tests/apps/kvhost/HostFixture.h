// What the tests of the host program share: a private world for one run
// (home, data, settings, cache and documents folders under $TMPDIR, pointed
// to by the environment), a database made there with the demo data and a
// fixed database date, the real kvhost run as a program with its exit status
// and both output streams, and the size of a PNG file.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// The database date the tests fix, so that business dates and pictures stay the same.
constexpr const char* kTestDate = "2026-06-30";

class THostWorld {
 public:
  // Makes the folders: home (HOME) with data, settings, cache and documents
  // where the desktop's conventions put them.
  THostWorld();
  ~THostWorld();
  THostWorld(const THostWorld&) = delete;
  THostWorld& operator=(const THostWorld&) = delete;

  const std::string& Root() const { return FRoot; }
  std::string Home() const { return FRoot + "/home"; }
  std::string Data() const { return Home() + "/.local/share"; }
  std::string Config() const { return Home() + "/.config"; }
  std::string Cache() const { return Home() + "/.cache"; }
  std::string Documents() const { return Home() + "/Documents"; }
  // The embedded default database of this world and its settings file.
  std::string Database() const { return Data() + "/kvqavin/kv.db"; }
  std::string SettingsFile() const { return Config() + "/kvqavin/kvhost.ini"; }
  // The environment a run sees: HOME and the XDG folders of this world, no display.
  std::map<std::string, std::string> Environment() const;
  // Points this process's environment at the world (for in-process runs) until the world goes.
  void Enter();

  // Makes the database file Path (default: the embedded default) with the
  // demo data and the database date fixed; with Password, the demo users get it.
  void MakeDatabase(const std::string& Path = "", const std::string& Password = "") const;
  // Writes the settings file with these lines (made before the first run).
  void WriteSettings(const std::string& Text) const;

 private:
  std::string FRoot;
  std::vector<std::pair<std::string, std::string>> FSaved;  // variables Enter changed, with their old values
  bool FEntered = false;
};

struct THostRun {
  int Status = -1;
  std::string Out, Err;
};

// The folder of the test program, where kvhost and its libraries are built.
std::string BuildDir();
// Starts the program (default: kvhost beside the test) with Args in World's
// environment (Extra entries added; an empty value unsets the variable), its
// output streams going to World's folder; its process id, -1 when it cannot start.
pid_t StartKvhost(const THostWorld& World, const std::vector<std::string>& Args,
                  const std::map<std::string, std::string>& Extra = {}, const std::string& Program = "");
// What the last program started in World wrote to standard output and standard error.
std::string RunOutput(const THostWorld& World);
std::string RunErrors(const THostWorld& World);
// Runs the program (default: kvhost beside the test) with Args in World's
// environment (Extra entries added; an empty value unsets the variable).
THostRun RunKvhost(const THostWorld& World, const std::vector<std::string>& Args,
                   const std::map<std::string, std::string>& Extra = {}, const std::string& Program = "");
// Width and height of a PNG file; {0, 0} when it is none.
std::pair<int, int> PngSize(const std::string& Path);

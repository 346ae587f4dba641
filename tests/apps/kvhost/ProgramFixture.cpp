// The in-process host program of the tests (see ProgramFixture.h).
#include "tests/apps/kvhost/ProgramFixture.h"

#include "host/kvlib/kvIniFile.h"
#include "platform/forms/Frame.h"

void HostProgramTest::SetUp() {
  Headless::Reset();
  World.Enter();
  // A start points this global at the world's settings file, so TearDown needs the old value to
  // put back.
  FSavedIni = IniFilename;
  Boxes = std::make_unique<TMessageBoxRecorder>();
}

void HostProgramTest::TearDown() {
  // The program goes before the recorder, so a box shown while it closes is still caught.
  Program.reset();
  Boxes.reset();
  IniFilename = FSavedIni;
  Headless::Reset();
}

void HostProgramTest::Start(THostOptions Options) {
  Options.Headless = true;
  Program = std::make_unique<THostProgram>(Options);
  Program->Start();
  Headless::Pump();
}

std::vector<std::string> HostProgramTest::BoxLines() const {
  std::vector<std::string> lines;
  // Flags are written in decimal, so tests compare against std::to_string of the MB_ values.
  for (const TMessageBoxRecord& b : Boxes->Boxes())
    lines.push_back(b.Text + "|" + b.Caption + "|" + std::to_string(b.Flags));
  return lines;
}

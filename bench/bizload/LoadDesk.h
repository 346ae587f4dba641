// One simulated desk of the load test: logs in through the network
// transport and, until its time is up, adds a year of monthly settlement
// days for its own account set and fee category, lists them back and
// deletes them one by one — checking every answer: each add's twelve days
// listed once each, every delete answered with its record. The last year it
// adds stays, for the check of the database afterwards.
#pragma once
#include <chrono>
#include <string>
#include <vector>

struct TDeskStats {
  std::vector<double> AddMs, ListMs, DeleteMs;
  int Failed = 0;        // calls that failed or answered something else
  int Lost = 0;          // days added but not listed
  int Duplicates = 0;    // days listed more than once
  std::string FirstProblem;
};

struct TDeskPlan {
  std::string Url;
  std::string User, Password;
  int AccountSet = 0;
  int FeeCategory = 0;
  int Day = 1;        // of the month
  int FirstYear = 0;  // one year an iteration from here
  bool AddOnly = false;  // only adds, each a new year (no lists or deletes)
};

// Runs the desk until the deadline; answers what it saw, and in lastYear the
// year whose days it left in the database (0 when it could not add).
TDeskStats RunDesk(const TDeskPlan& plan, std::chrono::steady_clock::time_point deadline, int& lastYear);

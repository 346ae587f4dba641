// Login sessions as the database keeps them. A session is known by a random
// token of 256 bits that only the client holds; the database stores the
// token's SHA-256 hash, so a copy of the database lets nobody take over a
// session. A session ends at its expiry (seconds since 1970), at logout,
// and when its user is removed. Internal to the server library.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TDb;

// A new token: 64 hexadecimal digits from the system's random source;
// raises Exception when the source fails.
std::string NewSessionToken();
// Whether the text has the form of a token (64 hexadecimal digits, lower case).
bool IsSessionToken(std::string_view text);
// The SHA-256 hash of the token in hexadecimal, as stored.
std::string SessionTokenHash(std::string_view token);

// A stored session with its user as stored now.
struct TStoredSession {
  bool Found = false;
  bool UserExists = false;  // false: the user was removed
  int UserID = 0;
  std::string UserCode;
  std::string UserName;
  std::int64_t Expires = 0;
};

// Stores a session of the user until expires; drops sessions that expired
// before now on the way.
void StoreSession(TDb& db, const std::string& hash, int userID, std::int64_t expires, std::int64_t now);
// The session of the hash (Found false when there is none).
TStoredSession FindSession(TDb& db, const std::string& hash);
// Moves the session's expiry.
void RenewSession(TDb& db, const std::string& hash, std::int64_t expires);
// Ends the session; nothing when there is none.
void EndSession(TDb& db, const std::string& hash);

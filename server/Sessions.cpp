// Session tokens and their rows in kv_sessions.
#include "server/Sessions.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>

#include "platform/base/Exceptions.h"
#include "server/MethodContext.h"
#include "server/Storage.h"

namespace {

// Creates login tokens and keeps their sessions in the database. The token itself goes through
// SessionTokenHash, and the store, find, renew and end functions take only that hash. FindSession
// does not judge expiry: its caller has to compare Expires and look at UserExists.
std::string Hex(const unsigned char* bytes, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

std::string NewSessionToken() {
  unsigned char bytes[32];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from got until all 32 are there.
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Exception("无法生成会话令牌");
    got += std::size_t(n);
  }
  return Hex(bytes, sizeof bytes);
}

bool IsSessionToken(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    // Upper-case digits are refused because Hex writes lower case only, and the hash of the text
    // would differ.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string SessionTokenHash(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr)) {
    throw Exception("无法计算会话令牌的散列");
  }
  return Hex(digest, size);
}

void StoreSession(TDb& db, const std::string& hash, int userID, std::int64_t expires, std::int64_t now) {
  // Expired rows are removed only here, when a new session is stored. One that expires exactly at
  // now stays.
  TDbStmt purge(db, "DELETE FROM kv_sessions WHERE L_EXPIRES < ?");
  purge.Bind(1, now).Run();
  TDbStmt insert(db, "INSERT INTO kv_sessions (VC_TOKEN_HASH, L_USERID, L_EXPIRES, D_CREATED) VALUES (?, ?, ?, ?)");
  insert.Bind(1, hash).Bind(2, userID).Bind(3, expires).Bind(4, NowStamp()).Run();
}

TStoredSession FindSession(TDb& db, const std::string& hash) {
  // The left join keeps a session whose user is gone; u.L_ID is then null, which sets UserExists
  // to false.
  TDbStmt q(db,
            "SELECT s.L_USERID, s.L_EXPIRES, u.L_ID, u.VC_CODE, u.VC_NAME FROM kv_sessions s "
            "LEFT JOIN users u ON u.L_ID = s.L_USERID WHERE s.VC_TOKEN_HASH = ?");
  q.Bind(1, hash);
  TStoredSession s;
  if (!q.Step()) return s;
  s.Found = true;
  s.UserID = q.Int(0);
  s.Expires = q.Int64(1);
  s.UserExists = !q.IsNull(2);
  s.UserCode = q.Text(3);
  s.UserName = q.Text(4);
  return s;
}

void RenewSession(TDb& db, const std::string& hash, std::int64_t expires) {
  // A hash without a row matches nothing, so renewing an ended session does not bring it back.
  TDbStmt q(db, "UPDATE kv_sessions SET L_EXPIRES = ? WHERE VC_TOKEN_HASH = ?");
  q.Bind(1, expires).Bind(2, hash).Run();
}

void EndSession(TDb& db, const std::string& hash) {
  TDbStmt q(db, "DELETE FROM kv_sessions WHERE VC_TOKEN_HASH = ?");
  q.Bind(1, hash).Run();
}

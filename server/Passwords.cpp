// Hashing through libcrypt's reentrant calls; the work area is large, so it
// lives on the heap.
#include "server/Passwords.h"

#include <crypt.h>

#include <memory>

#include "platform/base/Exceptions.h"

std::string HashPassword(std::string_view password) {
  if (password.empty()) return {};
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // Count 0 takes the library's recommended cost; a null random buffer makes
  // it read the system's random source.
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) {
    throw Exception("无法生成密码盐值");
  }
  auto data = std::make_unique<crypt_data>();
  const std::string text(password);
  const char* hash = crypt_r(text.c_str(), salt, data.get());
  if (!hash || hash[0] == '*') throw Exception("无法计算密码散列");
  return hash;
}

bool VerifyPassword(std::string_view password, const std::string& hash) {
  if (password.empty() || hash.empty() || hash[0] != '$') return false;
  auto data = std::make_unique<crypt_data>();
  const std::string text(password);
  const char* computed = crypt_r(text.c_str(), hash.c_str(), data.get());
  if (!computed || computed[0] == '*') return false;
  const std::string_view a(computed);
  if (a.size() != hash.size()) return false;
  // Compare every byte so the time does not tell how much matched.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ hash[i]);
  return diff == 0;
}

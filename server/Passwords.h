// Password hashing for the users table: salted hashes of the system's
// crypt(3) library (yescrypt), so the database never holds a password.
#pragma once
#include <string>
#include <string_view>

// A new salted hash of the password; raises Exception when the library
// cannot make one (no random source). An empty password gives "" (no login).
std::string HashPassword(std::string_view password);
// Whether the password matches the stored hash; false for an empty hash or
// password, and for a hash the library cannot read.
bool VerifyPassword(std::string_view password, const std::string& hash);

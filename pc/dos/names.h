// 8.3 names: how host names are shown to DOS, and how DOS names and search
// patterns are parsed and matched. Pure string work, no file system access.
//
// A name is handled in its directory-entry form, the "key": 11 characters,
// the base padded with spaces to 8 and the extension to 3 ("LONGNA~1ANS").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pc::dos::names {

constexpr std::size_t kKeySize = 11;

// Characters a DOS name may hold (after upper-casing); bytes of 80h and up
// are not taken, since host names are UTF-8 rather than code page 437.
bool IsNameChar(unsigned char c);

// Key of a host name that is a valid 8.3 name once upper-cased (base 1-8
// characters, at most one dot, extension 0-3, only name characters);
// empty when it does not fit.
std::string FittingKey(std::string_view host);

// Parses one DOS path component as DOS does: upper-cased, base cut to 8 and
// extension to 3 characters. With `wildcards`, '*' fills the rest of its
// field with '?'. "." and ".." give the keys of the directory's own entries.
// False for an empty base, a second dot or an empty component.
bool ParseComponent(std::string_view s, bool wildcards, std::string& key);

// DOS search matching: a '?' in the pattern matches any character, also the
// padding, so "?" matches one character or none at the end of a field.
bool MatchKey(std::string_view pattern, std::string_view key);

// "LONGNA~1ANS" -> "LONGNA~1.ANS", "README     " -> "README".
std::string KeyToName(std::string_view key);

// Gives short names to the entries of one directory. Host names that fit
// keep their own name (the first in byte order when several give the same
// one); the others get "~N" aliases with the first N not yet used. Names
// given by earlier calls on the same namer stay taken.
class ShortNamer {
 public:
  // `hosts` in byte order; the result holds one key per host name, empty
  // when no alias is left (a million collisions). Names found in `keep`
  // (host name -> key given earlier) hold on to that key, so a folder that
  // changes while it is browsed never moves an alias to another file.
  std::vector<std::string> Name(const std::vector<std::string_view>& hosts,
                                const std::unordered_map<std::string, std::string>* keep = nullptr);

 private:
  std::string Alias(std::string_view host);

  std::unordered_set<std::string> used_;
  // Next N to try per alias stem (first 6 characters of the base and the
  // extension): every smaller N was taken when it was tried, and stays so.
  std::unordered_map<std::string, std::uint32_t> next_;
};

}  // namespace pc::dos::names

/*
 * Turns host file names and DOS path text into fixed 11-character keys and back, so names can be
 * compared position by position. DOS input goes through ParseComponent, whose key can serve as the
 * pattern for MatchKey. Host names go through ShortNamer::Name, which tries a kept key, then
 * FittingKey, then Alias. The namer's used_ set outlives each call and settles every clash, so a
 * namer belongs to one directory.
 */
#include "pc/dos/names.h"

#include <cstring>

namespace pc::dos::names {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string MakeKey(std::string_view base, std::string_view ext) {
  std::string key(kKeySize, ' ');
  // Both replacements swap equal lengths, so the key stays 11 characters long.
  key.replace(0, std::min<std::size_t>(base.size(), 8), base.substr(0, 8));
  key.replace(8, std::min<std::size_t>(ext.size(), 3), ext.substr(0, 3));
  return key;
}

// Appends the name characters of `s` to `out`, upper-cased; a character DOS
// does not allow becomes '_' (one per UTF-8 sequence), spaces are dropped.
void AppendCleaned(std::string_view s, std::string& out) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == ' ') continue;
    // A lead byte takes its continuation bytes with it: C3 A9 adds one '_'. A stray continuation
    // byte fails IsNameChar below and adds its own.
    if (c >= 0xC0) {
      while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
      out += '_';
      continue;
    }
    char u = Upper(static_cast<char>(c));
    out += IsNameChar(static_cast<unsigned char>(u)) ? u : '_';
  }
}

// Copies one field of a component into key[pos, end), cutting it to size.
void ParseField(std::string_view s, bool wildcards, std::string& key, std::size_t pos,
                std::size_t end) {
  for (char c : s) {
    if (wildcards && c == '*') {
      while (pos < end) key[pos++] = '?';
      return;
    }
    if (pos < end) key[pos++] = Upper(c);
  }
}

}  // namespace

bool IsNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero, so 0 has to be ruled out first.
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

std::string FittingKey(std::string_view host) {
  std::size_t dot = host.find('.');
  std::string_view base = host.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : host.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != ext.npos) return {};
  for (std::string_view part : {base, ext})
    for (char c : part)
      if (!IsNameChar(static_cast<unsigned char>(Upper(c)))) return {};
  std::string key = MakeKey(base, ext);
  for (char& c : key) c = Upper(c);
  return key;
}

bool ParseComponent(std::string_view s, bool wildcards, std::string& key) {
  // Must precede the split at the dot, which would leave an empty base and reject both.
  if (s == "." || s == "..") {
    key = MakeKey(s, "");
    return true;
  }
  std::size_t dot = s.find('.');
  std::string_view base = s.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : s.substr(dot + 1);
  if (base.empty() || ext.find('.') != ext.npos) return false;
  key.assign(kKeySize, ' ');
  ParseField(base, wildcards, key, 0, 8);
  ParseField(ext, wildcards, key, 8, kKeySize);
  return true;
}

bool MatchKey(std::string_view pattern, std::string_view key) {
  // An empty key, as Name returns when it runs out of aliases, matches nothing.
  if (pattern.size() != kKeySize || key.size() != kKeySize) return false;
  for (std::size_t i = 0; i < kKeySize; ++i)
    if (pattern[i] != '?' && pattern[i] != key[i]) return false;
  return true;
}

std::string KeyToName(std::string_view key) {
  // For an all-space field find_last_not_of gives npos, and npos + 1 wraps to 0, leaving an empty
  // view.
  auto trim = [](std::string_view s) { return s.substr(0, s.find_last_not_of(' ') + 1); };
  std::string name(trim(key.substr(0, 8)));
  std::string_view ext = trim(key.substr(8));
  if (!ext.empty()) name.append(".").append(ext);
  return name;
}

std::vector<std::string> ShortNamer::Name(
    const std::vector<std::string_view>& hosts,
    const std::unordered_map<std::string, std::string>* keep) {
  std::vector<std::string> keys(hosts.size());
  if (keep) {
    for (std::size_t i = 0; i < hosts.size(); ++i) {
      auto it = keep->find(std::string(hosts[i]));
      // The insert both tests and claims the key; if it is already taken, the host falls through
      // to the later passes.
      if (it != keep->end() && used_.insert(it->second).second) keys[i] = it->second;
    }
  }
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    if (!keys[i].empty()) continue;
    std::string key = FittingKey(hosts[i]);
    if (!key.empty() && used_.insert(key).second) keys[i] = std::move(key);
  }
  // Aliases wait until all fitting names are claimed: with "LONGNA~1.TEX" present, "longname.text"
  // becomes "LONGNA~2TEX".
  for (std::size_t i = 0; i < hosts.size(); ++i)
    if (keys[i].empty()) keys[i] = Alias(hosts[i]);
  return keys;
}

std::string ShortNamer::Alias(std::string_view host) {
  std::size_t last_dot = host.rfind('.');
  std::string base, ext;
  if (last_dot == std::string_view::npos) {
    AppendCleaned(host, base);
  } else {
    // Every dot but the last is dropped.
    std::string_view head = host.substr(0, last_dot);
    for (std::size_t from = 0; from <= head.size();) {
      std::size_t to = std::min(head.find('.', from), head.size());
      AppendCleaned(head.substr(from, to - from), base);
      from = to + 1;
    }
    AppendCleaned(host.substr(last_dot + 1), ext);
  }
  // Cut only after cleaning, so dropped spaces do not count towards the three.
  ext.resize(std::min<std::size_t>(ext.size(), 3));
  std::string stem = base.substr(0, 6) + '.' + ext;
  std::uint32_t& n = next_[stem];
  // A stem seen for the first time gets 0 from the map; numbering starts at 1.
  if (n == 0) n = 1;
  for (; n <= 9999999; ++n) {
    std::string tail = "~" + std::to_string(n);
    // The base shrinks as the number grows: "LONGNA~9", then "LONGN~10". Different stems can then
    // meet in one key, so used_ has the last word. The loop limit keeps the tail within 8
    // characters, so the subtraction cannot wrap.
    std::string key =
        MakeKey(base.substr(0, std::min<std::size_t>(6, 8 - tail.size())) + tail, ext);
    if (used_.insert(key).second) {
      ++n;
      return key;
    }
  }
  return {};
}

}  // namespace pc::dos::names

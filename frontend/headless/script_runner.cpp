#include "frontend/headless/script_runner.h"

#include <cstdio>
#include <sstream>

#include "frontend/base/stop_signals.h"
#include "frontend/capture/png_file.h"
#include "frontend/cli/exit_codes.h"
#include "frontend/cli/keys.h"

namespace frontend {
namespace {

bool ParseMs(const std::string& s, pc::Micros& out) {
  if (s.empty() || s.size() > 12) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoull(s) * 1000;
  return true;
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptLine>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::size_t sp = line.find_first_of(" \t");
    ScriptLine l{number, line.substr(0, sp), sp == std::string::npos ? "" : Trim(line.substr(sp))};
    // `type` keeps its text as written after one separator (inner spaces too).
    if (l.command == "type" && sp != std::string::npos) l.arg = line.substr(sp + 1);
    pc::Micros ms;
    bool ok;
    if (l.command == "wait" || l.command == "wait-exit") {
      ok = ParseMs(l.arg, ms);
    } else if (l.command == "key") {
      ok = KeyByName(l.arg).has_value();
    } else if (l.command == "type") {
      ok = !l.arg.empty();
      for (char c : l.arg) ok = ok && KeyForChar(c).has_value();
    } else if (l.command == "screenshot" || l.command == "dump-text" || l.command == "dump-vram" ||
               l.command == "dump-state") {
      ok = !l.arg.empty();
    } else {
      error = "script line " + std::to_string(number) + ": unknown command '" + l.command + "'";
      return false;
    }
    if (!ok) {
      error = "script line " + std::to_string(number) + ": bad argument for " + l.command + ": '" +
              l.arg + "'";
      return false;
    }
    out.push_back(std::move(l));
  }
  return true;
}

HeadlessHost::HeadlessHost(std::vector<ScriptLine> script, pc::Machine& machine, std::string name)
    : script_(std::move(script)), machine_(machine), name_(std::move(name)) {}

pc::Micros HeadlessHost::Limit(pc::Micros now, pc::Micros deadline) {
  (void)now;
  return std::min(deadline, run_until_);
}

void HeadlessHost::Sync(pc::Micros now) {
  if (StopSignal()) throw pc::HostStop{128 + StopSignal()};
  if (now < run_until_) return;
  if (exit_expected_) Fail(kExitSoftware, *waiting_, "the program did not end in time");
  RunCommands(now);
}

void HeadlessHost::Fail(int status, const ScriptLine& line, const std::string& what) {
  std::fprintf(stderr, "%s: script line %d (%s): %s\n", name_.c_str(), line.number,
               line.command.c_str(), what.c_str());
  throw pc::HostStop{status};
}

void HeadlessHost::RunCommands(pc::Micros now) {
  while (next_ < script_.size()) {
    const ScriptLine& l = script_[next_++];
    if (l.command == "wait" || l.command == "wait-exit") {
      pc::Micros ms;
      ParseMs(l.arg, ms);
      if (ended_) {
        if (l.command == "wait") Fail(kExitSoftware, l, "the program has already ended");
        continue;  // wait-exit after the end returns at once
      }
      if (ms == 0 && l.command == "wait") continue;
      run_until_ = now + ms;
      exit_expected_ = l.command == "wait-exit";
      waiting_ = &l;
      if (ms == 0) Fail(kExitSoftware, l, "the program did not end in time");
      return;
    }
    if (l.command == "key" || l.command == "type") {
      if (ended_) Fail(kExitSoftware, l, "the program has already ended");
      if (l.command == "key") {
        if (!machine_.PushKey(*KeyByName(l.arg)))
          Fail(kExitDataErr, l, "keyboard buffer full (15 keys)");
      } else {
        for (char c : l.arg)
          if (!machine_.PushKey(*KeyForChar(c)))
            Fail(kExitDataErr, l, "keyboard buffer full (15 keys)");
      }
      continue;
    }
    Dump(l);
  }
  if (!ended_) {
    std::fprintf(stderr, "%s: the script ended while the program was still running\n",
                 name_.c_str());
    throw pc::HostStop{kExitTempFail};
  }
}

void HeadlessHost::Dump(const ScriptLine& l) {
  const pc::video::Frame& f = machine_.LatestFrame();
  bool ok;
  OutputError error;
  if (l.command == "screenshot") {
    pc::video::Image img;
    pc::video::RenderFrame(f, img);
    ok = WritePng(l.arg, img, error);
  } else if (l.command == "dump-text") {
    ok = WriteBytes(l.arg, machine_.TextMemory(), pc::video::kTextBytes, error);
  } else if (l.command == "dump-vram") {
    if (f.mode == pc::video::kModeText) Fail(kExitDataErr, l, "dump-vram in text mode");
    auto bytes = pc::video::DumpVram(f);
    ok = WriteBytes(l.arg, bytes.data(), bytes.size(), error);
  } else {
    std::string json = StateJson(machine_.State());
    ok = WriteBytes(l.arg, json.data(), json.size(), error);
  }
  if (!ok) Fail(error.status, l, error.Message(l.arg));
}

int HeadlessHost::Finish(const pc::RunResult& result) {
  if (!result.exited) return result.status;
  ended_ = true;
  exit_expected_ = false;
  RunCommands(machine_.Now());
  return result.status;
}

std::string StateJson(const pc::MachineState& s) {
  const pc::video::Crtc& c = s.crtc;
  std::ostringstream j;
  j << "{\n  \"mode\": " << s.mode << ",\n";
  j << "  \"crtc\": {\"start_address\": " << c.start_address
    << ", \"preset_row_scan\": " << int(c.preset_row_scan)
    << ", \"cursor_start\": " << int(c.cursor_start & 0x1F)
    << ", \"cursor_end\": " << int(c.cursor_end & 0x1F)
    << ", \"cursor_offset\": " << c.cursor_location << ", \"offset\": " << int(c.offset) << "},\n";
  j << "  \"sequencer\": {\"clocking_mode\": " << int(s.sequencer_clocking_mode) << "},\n";
  j << "  \"misc_output\": " << int(s.misc_output) << ",\n";
  j << "  \"display_start\": {\"x\": " << s.display_start_x << ", \"y\": " << s.display_start_y
    << "},\n";
  const pc::ScreenCursor& k = s.cursor;
  j << "  \"cursor\": {";
  if (k.on_screen)
    j << "\"row\": " << k.row << ", \"col\": " << k.col;
  else
    j << "\"row\": null, \"col\": null, \"text_memory\": {\"row\": " << k.memory_row
      << ", \"col\": " << k.memory_col << "}";
  j << ", \"visible\": " << (k.visible ? "true" : "false") << "},\n";
  j << "  \"dac\": [";
  for (int i = 0; i < 256; ++i)
    j << (i ? "," : "") << (i % 8 ? "" : "\n    ") << "[" << int(s.dac[i][0]) << ","
      << int(s.dac[i][1]) << "," << int(s.dac[i][2]) << "]";
  j << "],\n  \"attribute_palette\": [";
  for (int i = 0; i < 16; ++i) j << (i ? ", " : "") << int(s.attribute_palette[i]);
  j << "],\n";
  j << "  \"attribute_mode_control\": " << int(s.attribute_mode_control) << ",\n";
  j << "  \"attribute_pel_panning\": " << int(s.attribute_pel_panning) << ",\n";
  j << "  \"current_drive\": \"" << static_cast<char>('A' + s.current_drive) << "\",\n";
  j << "  \"current_directories\": {";
  bool first = true;
  for (int d = 0; d < 26; ++d) {
    if (s.current_directories[d].empty()) continue;
    j << (first ? "" : ", ") << "\"" << static_cast<char>('A' + d)
      << "\": " << JsonString(s.current_directories[d]);
    first = false;
  }
  j << "},\n";
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", static_cast<double>(s.time) / 1000.0);
  j << "  \"time_ms\": " << t << ",\n";
  j << "  \"exited\": " << (s.exited ? "true" : "false") << ",\n";
  j << "  \"exit_status\": ";
  if (s.exited)
    j << s.exit_status;
  else
    j << "null";
  j << ",\n  \"opl_writes\": " << s.opl_writes << "\n}\n";
  return j.str();
}

}  // namespace frontend

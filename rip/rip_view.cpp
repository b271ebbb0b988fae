#include "rip/rip_view.h"

#include "console/console.h"
#include "pc/config.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "rip/graph.h"
#include "rip/rip_button.h"
#include "rip/rip_commands.h"
#include "rip/rip_io.h"
#include "rip/rip_parser.h"
#include "rip/rip_text.h"
#include "sound/hsc.h"

namespace rip {
namespace {

// Each bell of the BIOS costs a beep and its time, and the scene is read
// without looking at the keyboard: a scene full of bells would hold the
// viewer for hours. The first few ring; the rest are silent and free.
constexpr int kBellsPerScene = 8;

struct State {
  bool MusicOn = false;  // the viewer's own copy of the music switch
  int bells_left = kBellsPerScene;
};
State state;

void PollMusic() {
  if (state.MusicOn) sound::HscPoll();
}

void TeletypeText(std::uint8_t ch, std::uint8_t colour) {
  if (ch == 7 && state.bells_left-- <= 0) return;
  pc::video::Teletype(ch, colour);
}

// A terminal puts plain text into its text window; the reader's line end
// (text 10) starts the next line there. Bells still ring through the BIOS.
bool PlainText(std::uint8_t ch) {
  if (!pc::config().rip_terminal || ch == 7) return false;
  if (ch == 10)
    TextWindowNewLine();
  else
    TextWindowChar(ch);
  return true;
}

void StartTerminalScene() {
  ResetTextWindow();
  ResetButtons();
}

void Register(int result) {
  if (result < 0) pc::Exit(1);
}

void StartRipGraphics() {
  Register(graph::RegisterBuiltIns());
  graph::UseStandInFonts(pc::config().rip_terminal);
  PollMusic();
  EmptyClipboard();
  int driver = graph::Detect, mode = 0;
  graph::DetectGraph(driver, mode);
  if (driver < graph::EGA) {
    console::WriteLn("EGA not detected!");
    pc::Exit(1);
  }
  driver = graph::VGA;
  mode = graph::VGAMed;
  PollMusic();
  graph::InitGraph(driver, mode, "");
  PollMusic();
  if (const int code = graph::GraphResult(); code != graph::grOk) {
    console::WriteLn("Graphics error:");
    console::WriteLn(graph::GraphErrorMsg(code));
    console::WriteLn("Program aborted...");
    pc::Exit(1);
  }
}

// Reads a line from the keyboard as DOS would, echoing it, until Enter.
void ReadLine() {
  for (;;) {
    const char c = console::ReadKey();
    if (c == 13) break;
    if (c == 0) {
      console::ReadKey();
    } else if (static_cast<unsigned char>(c) >= 32) {
      console::WriteChar(c);
    }
  }
  console::WriteLn();
}

void OpenRipScene(std::string name) {
  console::DirectVideo() = false;
  StartRipGraphics();
  // Only a dot-less name that does not exist as given is tried as a scene file.
  if (name.find('.') == std::string::npos && !FileExists(name)) name += ".RIP";
  if (!FileExists(name) || name == ".RIP") {
    console::WriteLn("File not found!");
    ReadLine();
    pc::Exit(1);
  }
  PollMusic();
  graph::ClearDevice();
  ResetRipReader(pc::config().rip_terminal);
  StartTerminalScene();
  state.bells_left = kBellsPerScene;
  OpenSceneFile(name);
  PollMusic();
}

void FinishRipScene() {
  PollMusic();
  char key = 0;
  do {
    PollMusic();
    if (console::KeyPressed()) key = console::ReadKey();
  } while (key != 27);
  console::ClrScr();
  PollMusic();
  graph::SetBkColor(0);
  graph::ClearDevice();
  console::ClrScr();
  graph::CloseGraph();
  PollMusic();
  console::TextMode(3);
  pc::video::SetCursorShape(0x14, 0x00);
  PollMusic();
}

// A long scene is read with an eye on the keyboard: every 64 KiB, a key
// poll (which lets the machine run to its next event) and Esc stops the
// reading. Other keys are dropped, as the end-of-scene wait drops them.
constexpr std::uint32_t kKeyCheckBytes = 65536;

bool EscWhileReading(std::uint32_t& next_check) {
  if (SceneBytesRead() < next_check) return false;
  next_check = SceneBytesRead() + kKeyCheckBytes;
  while (console::KeyPressed())
    if (console::ReadKey() == 27) return true;
  return false;
}

}  // namespace

void SetMusicOn(bool on) { state.MusicOn = on; }
void ResetRipView() { state = State{}; }

void ViewRipFile(const std::string& name) {
  PollMusic();
  OpenRipScene(name.substr(0, 255));
  PollMusic();
  std::uint32_t next_key_check = kKeyCheckBytes;
  do {
    PollMusic();
    std::uint8_t text = 0;
    const std::uint8_t ch = ReadSceneChar();
    const bool line_end = ch == 13 || ch == 10;
    if (!line_end) PollMusic();
    switch (FeedRipChar(ch, text)) {
      case RipStep::None:
        break;
      case RipStep::Text:
        if (!PlainText(text)) TeletypeText(text, 15);
        break;
      case RipStep::Command:
        PollMusic();
        ExecuteRipCommand(ReadyCommand());
        break;
    }
    if (line_end) PollMusic();
  } while (!SceneEnded() && !EscWhileReading(next_key_check));
  CloseSceneFile();
  PollMusic();
  if (!CommandText().empty()) ExecuteRipCommand(CommandText());
  FinishRipScene();
}

void DrawRipScene(std::span<const std::uint8_t> scene) {
  ResetRipReader(pc::config().rip_terminal);
  StartTerminalScene();
  for (std::uint8_t ch : scene) {
    if (ch == 26) break;
    std::uint8_t text = 0;
    switch (FeedRipChar(ch, text)) {
      case RipStep::None:
        break;
      case RipStep::Text:
        if (!PlainText(text)) pc::video::Teletype(text == 7 ? 32 : text, 15);
        break;
      case RipStep::Command:
        ExecuteRipCommand(ReadyCommand());
        break;
    }
  }
  if (!CommandText().empty()) ExecuteRipCommand(CommandText());
}

}  // namespace rip

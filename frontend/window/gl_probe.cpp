#include "frontend/window/gl_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frontend/window/renderer_choice.h"

namespace frontend {
namespace {

// Asks a hidden probe window's OpenGL context who draws it.
bool AskOpenGl() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return false;
  bool software = false;
  if (SDL_GLContext gl = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    software = name && SoftwareRasteriser(reinterpret_cast<const char*>(name));
    SDL_GL_DeleteContext(gl);
  }
  SDL_DestroyWindow(probe);
  return software;
}

}  // namespace

bool OpenGlIsSoftware() {
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(answer[0]);
    close(answer[1]);
    return false;
  }
  if (child == 0) {
    // The child: its own connection to the display, nothing of the parent's
    // state touched, and no exit handlers of the parent run.
    close(answer[0]);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char verdict = SDL_Init(SDL_INIT_VIDEO) == 0 && AskOpenGl() ? 'S' : 'H';
    [[maybe_unused]] ssize_t n = write(answer[1], &verdict, 1);
    _exit(0);
  }
  close(answer[1]);
  pollfd p{answer[0], POLLIN, 0};
  char verdict = 0;
  if (poll(&p, 1, 5000) != 1 || read(answer[0], &verdict, 1) != 1) kill(child, SIGKILL);
  close(answer[0]);
  waitpid(child, nullptr, 0);
  return verdict == 'S';
}

}  // namespace frontend

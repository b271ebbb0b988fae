// Whether this display's OpenGL is drawn by the CPU (Mesa's llvmpipe and
// kin), asked of a hidden window in a short-lived child process: the
// driver's libraries and worker threads stay out of the viewer (they would
// add some 40 MB and a thread per core for a question answered once).
#pragma once

namespace frontend {

// Call before SDL's video is initialised in this process. False when it
// cannot tell (no OpenGL, the probe failed or took over five seconds).
bool OpenGlIsSoftware();

}  // namespace frontend

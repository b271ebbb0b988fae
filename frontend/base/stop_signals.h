// SIGINT, SIGTERM and SIGHUP end a run through its host, like any other
// end: the machine stops, the outputs are finished (a WAV's header, a
// video's trailer, a picture renamed into place) and the process exits with
// 128 + the signal's number. A second one while that happens ends the
// process at once.
#pragma once

namespace frontend {

// Catches the three signals from now on (no SA_RESTART: a blocking wait
// returns EINTR). `twice_ends`: a second signal ends the process at once;
// not in export workers, which get a terminal's Ctrl+C and their parent's
// forwarded copy of it, and always finish the picture they write.
void CatchStopSignals(bool twice_ends = true);
// The first of them caught, 0 while none was.
int StopSignal();
// The default actions again.
void ReleaseStopSignals();

}  // namespace frontend

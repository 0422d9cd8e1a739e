#pragma once

// A hang-up (the terminal Nalvu was started from closing, some logouts) ends
// Nalvu as SIGTERM does: through SDL's quit event and the main loop's
// shutdown, so the tray's temporary files go and the status is 0. SDL turns
// SIGINT and SIGTERM into its quit event but leaves SIGHUP to end the process
// at once. Call after SDL_Init; a hang-up that was ignored when Nalvu
// started (nohup) stays ignored. Does nothing where there is no SIGHUP.
void quitOnHangUp();

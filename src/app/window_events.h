// What the window's focus change sets off outside the window record (the audio
// master volume). Kept apart so the window does not depend on the audio and
// scene layers directly.
#pragma once

void onWindowFocusChanged(bool focused);

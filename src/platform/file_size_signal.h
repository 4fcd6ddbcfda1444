// The signal of the file-size limit. A process that writes past its limit
// (RLIMIT_FSIZE, as `ulimit -f` or `prlimit --fsize` set it) is sent SIGXFSZ,
// which ends it by default. With the signal ignored the write fails instead,
// with EFBIG ("File too large"), and a save reports it as it reports a full
// disk, leaving the old file whole.
#pragma once

// Ignores SIGXFSZ for the whole process: the program's first step.
void ignoreFileSizeSignal();

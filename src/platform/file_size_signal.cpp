// Ignoring the file-size limit's signal; see file_size_signal.h.
#include "platform/file_size_signal.h"

#include <csignal>

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

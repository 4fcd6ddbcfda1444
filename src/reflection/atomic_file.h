// The atomic file write, the one way the scene, prefab, options and editor
// layout files are written. Each write names the size limit of the reader
// that reads the file back (platform/content_file.h): a text longer than
// that is never written, since the game would refuse the file it left. A
// text that fits is written to a temporary file beside the target, which is
// then renamed over the target, so a refused or failed write leaves the old
// file exactly as it was and a reader never sees a half-written file.
// `commitJsonText` also checks that the text parses as JSON. A write first
// removes the temporary files of the same target that an earlier write,
// killed before its rename, left behind; they carry a tag in their hidden
// names that no person's backup does, so nothing else beside the file is
// ever touched. A name that is a symbolic link is
// written through: the file at the end of its links is replaced, the links
// stay. The new file keeps the replaced one's permissions, and its owner and
// group as far as the process may give them.
#pragma once

#include <string>

// What a commit did with the file.
enum class Commit {
    Written,        // the file holds the text
    OverReadLimit,  // refused: the text is longer than the file's reader reads
    Failed,         // refused (not JSON) or the system refused a step
};

// Replaces the file at `path` (the file its links lead to, when it is a
// symbolic link) with `text` through a temporary file beside it and a rename,
// so the file is either the old one or the new one, never a mix. `readLimit`
// is the size limit the file's reader reads it with: a longer text is
// refused (OverReadLimit) before anything is touched, with `problem` saying
// both sizes (overReadLimit: "the file would be 17,333,885 bytes (17.3 MB),
// over the 16,777,216 bytes (16.8 MB) the game reads"). Stale temporary
// files of the target (".<name>.tb-saving-" and six letters or digits) are
// removed first. Failed, leaving the target untouched, when the temporary
// file cannot be written or renamed, the links do not end, or the target
// exists but is not a regular file or may not be written; `problem`, when
// given, then gets the reason in the system's words ("File too large", "No
// space left on device", "Permission denied"), and "" when written.
Commit commitTextFile(const std::string& path, const std::string& text, long long readLimit,
                      std::string* problem = nullptr);

// Replaces the file at `path` with `text` when `text` parses back as JSON, as
// commitTextFile does. Failed, leaving the target untouched, when it does not
// parse or the write fails; OverReadLimit as commitTextFile.
Commit commitJsonText(const std::string& path, const std::string& text, long long readLimit,
                      std::string* problem = nullptr);

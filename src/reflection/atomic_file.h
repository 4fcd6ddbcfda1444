// The atomic file write, the one way the scene, prefab and options files are
// written. `commitJsonText` checks that the text parses as JSON, writes it to a
// temporary file beside the target and renames that over the target, so a
// failed write leaves the old file exactly as it was and a reader never sees
// a half-written file. A write first removes the temporary files of the same
// target that an earlier write, killed before its rename, left behind; they
// carry a tag in their hidden names that no person's backup does, so nothing
// else beside the file is ever touched. A name that is a symbolic link is
// written through: the file at the end of its links is replaced, the links
// stay. The new file keeps the replaced one's permissions, and its owner and
// group as far as the process may give them.
#pragma once

#include <string>

// Replaces the file at `path` (the file its links lead to, when it is a
// symbolic link) with `text` through a temporary file beside it and a rename,
// so the file is either the old one or the new one, never a mix. Stale
// temporary files of the target (".<name>.tb-saving-" and six letters or
// digits) are removed first. False, leaving the target untouched, when the
// temporary file cannot be written or renamed, the links do not end, or the
// target exists but is not a regular file or may not be written; `problem`,
// when given, then gets the reason in the system's words ("File too large",
// "No space left on device", "Permission denied"), and "" on success.
bool commitTextFile(const std::string& path, const std::string& text, std::string* problem = nullptr);

// Replaces the file at `path` with `text` when `text` parses back as JSON, as
// commitTextFile does. False, leaving the target untouched, when it does not
// parse or the write fails.
bool commitJsonText(const std::string& path, const std::string& text, std::string* problem = nullptr);

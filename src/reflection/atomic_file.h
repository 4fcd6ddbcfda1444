// The atomic file write, the one way the scene, prefab and options files are
// written, with the whole-file reading and JSON parsing that go with it.
// `commitJsonText` checks that the text parses as JSON, writes it to a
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

#include <rapidjson/document.h>

#include <string>

// The file's whole content; false (text empty) when it cannot be opened or is
// not a regular file of at most kJsonFileLimit bytes (platform/content_file.h).
bool readTextFile(const std::string& path, std::string& text);

// Deepest nesting of arrays and objects a scene or prefab file may hold; the
// writer produces fewer than ten levels. Deeper text is refused before it is
// parsed, since writing such a document back would recurse once per level.
constexpr int kJsonDepthLimit = 256;
// How a text nested deeper than kJsonDepthLimit is described: "nested deeper
// than 256 levels".
std::string jsonDepthProblem();

// Whether arrays and objects in the JSON text nest deeper than `limit` levels
// (brackets inside strings do not count). One pass, no recursion.
bool jsonTextDeeperThan(const std::string& text, int limit);

// Parses JSON text into the document without recursion. False on a parse
// error or nesting deeper than kJsonDepthLimit; for the latter a message
// naming `source` goes to standard error when `source` is not empty.
bool parseJson(rapidjson::Document& document, const std::string& text, const std::string& source = {});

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

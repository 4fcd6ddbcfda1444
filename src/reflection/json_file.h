// Whole-file text access for the scene and prefab files, and the one way they
// are written: `commitJsonText` checks that the text parses as JSON, writes it
// to a temporary file beside the target and renames that over the target, so
// a failed write leaves the old file exactly as it was and a reader never sees
// a half-written file.
#pragma once

#include <rapidjson/document.h>

#include <string>

// The file's whole content; false (text empty) when it cannot be opened.
bool readTextFile(const std::string& path, std::string& text);

// Parses JSON text into the document without recursion, so no nesting depth
// of a file can exhaust the stack. False on a parse error.
bool parseJson(rapidjson::Document& document, const std::string& text);

// Replaces the file at `path` with `text` when `text` parses back as JSON.
// Returns false, leaving the target untouched, when it does not parse or when
// the temporary file cannot be written or renamed.
bool commitJsonText(const std::string& path, const std::string& text);

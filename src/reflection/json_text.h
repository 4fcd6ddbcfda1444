// Reading a JSON file whole and parsing its text, the way every scene,
// prefab and options reader does: a file is read only when it is a regular
// file of bounded size, and text nested deeper than kJsonDepthLimit is
// refused before it is parsed, since writing such a document back would
// recurse once per level. Parsing never recurses.
#pragma once

#include <rapidjson/document.h>

#include <string>

// The file's whole content; false (text empty) when it cannot be opened or is
// not a regular file of at most kJsonFileLimit bytes (platform/content_file.h).
bool readTextFile(const std::string& path, std::string& text);

// Deepest nesting of arrays and objects a scene or prefab file may hold; the
// writer produces fewer than ten levels.
constexpr int kJsonDepthLimit = 256;
// How a text nested deeper than kJsonDepthLimit is described: "nested deeper
// than 256 levels".
std::string jsonDepthProblem();

// Whether arrays and objects in the JSON text nest deeper than `limit` levels
// (brackets inside strings do not count). One pass, no recursion.
bool jsonTextDeeperThan(const std::string& text, int limit);

// Parses JSON text into the document without recursion. False on a parse
// error or nesting deeper than kJsonDepthLimit; for the latter a message
// naming `source` goes to standard error when `source` is not empty. A
// number reads as the double nearest to it, so every number the writer
// writes reads back as the value it wrote (the parser's quicker reading may
// land a step off: the largest float, written, would read as beyond it).
bool parseJson(rapidjson::Document& document, const std::string& text, const std::string& source = {});

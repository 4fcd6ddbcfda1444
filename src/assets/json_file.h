// A JSON document read from one file.
//
// The file is read whole and parsed with RapidJSON's iterative parser, so deep
// nesting cannot exhaust the stack (readers of deep values check their depth
// with jsonDeeperThan, json_read.h). Only a regular file of at most
// kJsonFileLimit bytes is read (platform/content_file.h); when the file cannot
// be opened or read (missing, a folder, a FIFO, a device, too large, a read
// error) `exists` is false and `whyNotRead` says why; when its text is not accepted
// the document is null (and one diagnostic line names the file and the
// error). The object never throws.
#pragma once

#include <string>

#include <rapidjson/document.h>

class JSONFile {
public:
    explicit JSONFile(std::string path);
    JSONFile(const JSONFile&) = delete;
    JSONFile& operator=(const JSONFile&) = delete;

    // Reads and parses the file at `path`.
    void Load();
    // Whether the file could be opened and read.
    bool Has() const { return exists; }
    // The root value; null when the file was missing or not accepted.
    const rapidjson::Value& Get() const { return document; }

    std::string path;
    bool exists = false;
    std::string whyNotRead;
    rapidjson::Document document;
};

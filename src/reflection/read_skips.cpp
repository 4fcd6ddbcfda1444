// The parts a file read passed over: places, notes and their lines.
#include "reflection/read_skips.h"

#include "reflection/field_path.h"

#include <iostream>

// The name is pushed here and popped in the destructor, so Places must nest like scopes for the
// stack to name the current path; a null skips records nothing.
ReadSkips::Place::Place(ReadSkips* skips_, std::string name) : skips(skips_) {
    if (skips) skips->places.push_back(std::move(name));
}

ReadSkips::Place::~Place() {
    if (skips) skips->places.pop_back();
}

std::string ReadSkips::where() const {
    if (places.empty()) return "";
    // The places after the outermost one, from index 1, become the path joined by fieldPath; with
    // only the entity place, the line names just the entity.
    const std::string inner = fieldPath(places, 1);
    return inner.empty() ? places.front() : places.front() + ", " + inner;
}

void ReadSkips::note(const std::string& why) {
    const std::string place = where();
    lines.push_back("Not read from " + file + ": " + (place.empty() ? "" : place + ": ") + why);
    // The Part holds the same outer place, inner path and reason as the line just built.
    notes.push_back({places.empty() ? "" : places.front(), fieldPath(places, 1), why});
    if (!quiet) std::cerr << lines.back() << std::endl;
}

std::string partsNotRead(size_t count) {
    return std::to_string(count) + (count == 1 ? " part" : " parts") + " could not be read";
}

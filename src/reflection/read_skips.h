// What one read of a scene or prefab file passed over because it could not
// read it as written: an entity that is no JSON object, has no BaseInfo, no
// "name" or an empty one, or that a scene's save leaves out (a name holding
// "PREFAB", a namesake of a persistent entity); a component, script list or
// script that is no object or array as the format has it; a component,
// property or script name nothing is registered under, and a property named
// twice; and a value of the wrong JSON kind, out of its property's range, a
// flag other than true, false, 0 or 1, or a name or number no enumerator or
// texture has (but the empty texture name, the writer's for an index no
// texture has, which reads as no texture). A save of what the read put in
// the store would drop or change each of them.
//
// Each part is printed on standard error as it is found, one line naming the
// file, where in it and why ("Not read from bin/content/level.json: entity
// "Floor", Transform.position: "12" is not an object"), and kept in order. A
// quiet ReadSkips (a check of what a load would read) prints nothing.
// The reader says where it is with Place guards, outermost first: the entity
// member ("entity \"Floor\""), then the component, property, element ("[2]")
// and script names of the path into it.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ReadSkips {
public:
    explicit ReadSkips(std::string file, bool quiet = false) : file(std::move(file)), quiet(quiet) {}

    // One part not read: the outermost place ("entity \"Floor\""), the path
    // into it ("Transform.position"; empty for the entity itself) and why.
    struct Part {
        std::string outer;
        std::string inner;
        std::string why;
    };

    // Names one level of where the reader is for as long as it lives; a null
    // ReadSkips names nothing.
    class Place {
    public:
        Place(ReadSkips* skips, std::string name);
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

    private:
        ReadSkips* skips;
    };

    // Records the part at the current place as not read, for `why`, and
    // prints its line.
    void note(const std::string& why);

    size_t count() const { return lines.size(); }
    // The printed lines, in the order the parts were met.
    const std::vector<std::string>& parts() const { return lines; }
    // The same parts, their places and reasons apart.
    const std::vector<Part>& found() const { return notes; }
    bool printing() const { return !quiet; }

private:
    std::string where() const;

    std::string file;
    bool quiet = false;
    std::vector<std::string> places;
    std::vector<std::string> lines;
    std::vector<Part> notes;
};

// Notes a part when there is a ReadSkips to note it in.
inline void noteSkip(ReadSkips* skips, const std::string& why) {
    if (skips) skips->note(why);
}

// "1 part could not be read", "3 parts could not be read".
std::string partsNotRead(size_t count);

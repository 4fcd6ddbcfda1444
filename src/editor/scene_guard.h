// The editor's rule for overwriting scene files: the writer leaves out
// persistent entities (kind PERSISTONSCENECHANGE), so saving over a file that
// holds one would drop it for good. A file whose current text has a member
// whose BaseInfo tag is "PERSISTONSCENECHANGE" is never overwritten.
#pragma once

#include <string>

// True when the file at `path` parses as a scene object holding a persistent
// member; false when it is missing, unreadable or holds none.
bool sceneFileHoldsPersistentEntity(const std::string& path);
// The one line shown when a save is refused for that reason.
std::string persistentRefusal(const std::string& path);

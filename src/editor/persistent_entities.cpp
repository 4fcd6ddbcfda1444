// The editor's rule on persistent entities: which Types the combo offers, and
// which entities are not copied or deleted.
#include "editor/persistent_entities.h"

bool isPersistentEntity(const BaseInfo& info) { return info.tag == PERSISTONSCENECHANGE; }

bool typeOffered(const BaseInfo& info, ENTITYTYPE type) {
    return !isPersistentEntity(info) && type != PERSISTONSCENECHANGE;
}

const char* const kPersistentTypeNote = "Persistent: kept through every scene change, so its Type stays.";

std::string copyRefusal(const BaseInfo& info, const std::string& shown) {
    if (!isPersistentEntity(info)) return "";
    return "Not copied: \"" + shown + "\" is persistent (Type PERSISTONSCENECHANGE), and a copy would be a " +
           "second one that no scene change removes";
}

std::string deleteRefusal(const BaseInfo& info) {
    if (!isPersistentEntity(info)) return "";
    return "Not deleted: \"" + info.name + "\" is persistent (Type PERSISTONSCENECHANGE), and no scene change " +
           "would make it again";
}

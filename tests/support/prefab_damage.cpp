// The prefab file damages, made on the parsed file and written back as JSON.
// The rows are the hand-written ones (support/cloned_prefab_parts.h), never
// the game's table. What a case expects is read off the bodies it puts under
// the name: a part of the row is there when the body has a component of its
// type written as an object, or the script in its script list.
#include "support/prefab_damage.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <set>

#include "support/cloned_prefab_parts.h"
#include "support/scene_damage.h"

namespace support {

namespace {

using Document = rapidjson::Document;

// The component types and script names a body holds.
std::set<std::string> partsOfBody(const rapidjson::Value& body) {
    std::set<std::string> parts;
    for (const auto& member : body.GetObject()) {
        if (!member.value.IsObject()) continue;
        const std::string key = member.name.GetString();
        const std::string type = key.substr(key.find(' ') == std::string::npos ? 0 : key.find(' ') + 1);
        parts.insert(type);
        const auto scripts = member.value.FindMember("Scripts");
        if (type != "NativeScriptComponent" || scripts == member.value.MemberEnd()) continue;
        for (const auto& element : scripts->value.GetArray())
            for (const auto& script : element.GetObject()) parts.insert(script.name.GetString());
    }
    return parts;
}

const char* article(const std::string& part) { return part[0] == 'A' ? "an " : "a "; }

// The parts as the game tells them: "a Transform, a RigidBody and an Audio".
std::string told(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + article(parts[i]) + parts[i];
    return text;
}

// What the game finds in a body put under the row's name.
void judge(PrefabDamage& damage, const rapidjson::Value& body) {
    const std::set<std::string> has = partsOfBody(body);
    std::vector<std::string> lacked;
    for (const std::vector<std::string>* parts : {&damage.row->components, &damage.row->scripts})
        for (const std::string& part : *parts)
            if (!has.count(part)) lacked.push_back(part);
    damage.outcome = lacked.empty() ? PrefabDamage::Serves : PrefabDamage::Lacking;
    damage.lacked = told(lacked);
}

void setName(Document& document, rapidjson::Value& body, const std::string& name) {
    body["Component: BaseInfo"]["name"].SetString(name.c_str(), document.GetAllocator());
}

// The file with the row's member replaced by `edit`'s work on a copy of it.
std::string withMember(const std::string& shipped, const std::string& name,
                       const std::function<void(Document&, rapidjson::Value&)>& edit) {
    Document document = parsedObject(shipped);
    edit(document, document[name.c_str()]);
    return jsonText(document);
}

// The file with `body` (a copy, named `name`) written before every member.
std::string withBodyFirst(const std::string& shipped, const std::string& name, const rapidjson::Value& body) {
    Document document = parsedObject(shipped);
    Document out;
    out.SetObject();
    rapidjson::Value first(body, out.GetAllocator());
    first["Component: BaseInfo"]["name"].SetString(name.c_str(), out.GetAllocator());
    out.AddMember(rapidjson::Value(name.c_str(), out.GetAllocator()), first, out.GetAllocator());
    for (auto& member : document.GetObject())
        out.AddMember(rapidjson::Value(member.name, out.GetAllocator()),
                      rapidjson::Value(member.value, out.GetAllocator()), out.GetAllocator());
    return jsonText(out);
}

void addNameDamages(std::vector<PrefabDamage>& out, const std::string& shipped, const ClonedPrefab& row) {
    for (EntityDamage kind : {EntityDamage::Removed, EntityDamage::NameMisspelt, EntityDamage::Doubled}) {
        PrefabDamage damage{row.name + ": " + describe(kind), &row, damageEntity(shipped, row.name, kind)};
        damage.outcome = kind == EntityDamage::Doubled ? PrefabDamage::Serves : PrefabDamage::Missing;
        out.push_back(damage);
    }
    const std::string reserved = row.name + "PREFAB";
    Document document = parsedObject(shipped);
    rapidjson::Value& member = document[row.name.c_str()];
    setName(document, member, reserved);
    document.FindMember(row.name.c_str())->name.SetString(reserved.c_str(), document.GetAllocator());
    out.push_back({row.name + ": named " + reserved, &row, jsonText(document), PrefabDamage::Missing});
}

// Takes the part out of the body: its component, or its script.
void takeOut(rapidjson::Value& body, const std::string& part) {
    body.RemoveMember(("Component: " + part).c_str());
    const auto list = body.FindMember("Component: NativeScriptComponent");
    if (list == body.MemberEnd()) return;
    rapidjson::Value& scripts = list->value["Scripts"];
    for (auto element = scripts.Begin(); element != scripts.End();) {
        if (element->HasMember(part.c_str())) element = scripts.Erase(element);
        else ++element;
    }
}

void addPartDamages(std::vector<PrefabDamage>& out, const std::string& shipped, const ClonedPrefab& row) {
    for (const std::vector<std::string>* parts : {&row.components, &row.scripts}) {
        for (const std::string& part : *parts) {
            const std::string text =
                withMember(shipped, row.name, [&](Document&, rapidjson::Value& body) { takeOut(body, part); });
            out.push_back(
                {row.name + ": its " + part + " taken out", &row, text, PrefabDamage::Lacking, told({part})});
        }
    }
}

// Each component of the row written as the number 5, which the loader does
// not read: the part is lacking. The script list written as 5 lacks every
// script; a script whose values are 5 is still attached (with its values
// left at their defaults), so that prefab serves.
void addNonObjectDamages(std::vector<PrefabDamage>& out, const std::string& shipped, const ClonedPrefab& row) {
    for (const std::string& part : row.components) {
        const std::string text = withMember(shipped, row.name, [&](Document&, rapidjson::Value& body) {
            body[("Component: " + part).c_str()].SetInt(5);
        });
        out.push_back({row.name + ": its " + part + " written as 5", &row, text, PrefabDamage::Lacking, told({part})});
    }
    if (row.scripts.empty()) return;
    out.push_back({row.name + ": its script list written as 5", &row,
                   withMember(shipped, row.name,
                              [](Document&, rapidjson::Value& body) {
                                  body["Component: NativeScriptComponent"].SetInt(5);
                              }),
                   PrefabDamage::Lacking, told(row.scripts)});
    const std::string& script = row.scripts.front();
    out.push_back({row.name + ": its " + script + "'s values written as 5", &row,
                   withMember(shipped, row.name,
                              [&](Document&, rapidjson::Value& body) {
                                  for (auto& element : body["Component: NativeScriptComponent"]["Scripts"].GetArray())
                                      if (element.HasMember(script.c_str())) element[script.c_str()].SetInt(5);
                              }),
                   PrefabDamage::Serves});
}

void addBodyDamages(std::vector<PrefabDamage>& out, const std::string& shipped, const ClonedPrefab& row) {
    const Document document = parsedObject(shipped);
    bool firstDone = false;
    for (const auto& donor : document.GetObject()) {
        const std::string other = donor.name.GetString();
        if (other == row.name) continue;
        const auto replace = [&](bool rename) {
            return withMember(shipped, row.name, [&](Document& d, rapidjson::Value& body) {
                body.CopyFrom(donor.value, d.GetAllocator());
                if (rename) setName(d, body, row.name);
            });
        };
        PrefabDamage renamed{row.name + ": the body of " + other, &row, replace(true)};
        judge(renamed, donor.value);
        out.push_back(renamed);
        out.push_back({row.name + ": the body of " + other + " named " + other, &row, replace(false),
                       PrefabDamage::Missing});
        if (firstDone || renamed.outcome == PrefabDamage::Serves) continue;
        firstDone = true;
        PrefabDamage first = renamed;
        first.name = row.name + ": the body of " + other + " before it";
        first.text = withBodyFirst(shipped, row.name, donor.value);
        out.push_back(first);
    }
}

}  // namespace

std::vector<PrefabDamage> prefabDamages(const std::string& shipped) {
    std::vector<PrefabDamage> out;
    for (const ClonedPrefab& row : handWrittenPrefabRows()) {
        addNameDamages(out, shipped, row);
        addPartDamages(out, shipped, row);
        addNonObjectDamages(out, shipped, row);
        addBodyDamages(out, shipped, row);
    }
    return out;
}

std::vector<PrefabDamage> playerRows(const std::vector<PrefabDamage>& damages, bool players) {
    std::vector<PrefabDamage> out;
    for (const PrefabDamage& damage : damages)
        if (damage.row->player == players) out.push_back(damage);
    return out;
}

}  // namespace support

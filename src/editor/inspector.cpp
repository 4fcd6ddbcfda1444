// The "Properties" window: the selected entity's components in type-id order,
// each property drawn by its reflected type and written back every frame, the
// component and script menus, and the recording of edits for undo.
//
// Undo records the top-level property of the component, script or
// post-processor being drawn (an edit inside an inline record or a list
// records the whole top-level value), so `editOwners` and `editPath` follow
// the drawing down. One drag or one run of typing records one command: the
// shared latch is cleared by the first edit and set again when the widget is
// left. Clicked widgets (checkboxes, "-" and "+") record each click.
//
// An entity's Type follows the rule on persistent entities
// (persistent_entities.h): the combo never offers PERSISTONSCENECHANGE, and
// a persistent entity's Type is shown disabled.
#include "editor/editor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <iostream>

#include "ecs/ecs.h"
#include "ecs/vector2d.h"
#include "editor/persistent_entities.h"
#include "editor/window_layout.h"
#include "reflection/metadata.h"

#include <glm/glm.hpp>

namespace {

// Only whether the key is present counts, not its value.
bool hasMeta(const rttr::property& property, rttrMETADATA key) { return property.get_metadata(key).is_valid(); }

// Writes `value` converted to the property's type when needed.
bool writeBack(const rttr::property& property, rttr::instance& instance, rttr::variant value) {
    // Converts only when the types differ; a failed conversion returns false and sets nothing.
    if (value.get_type() != property.get_type() && !value.convert(property.get_type())) return false;
    return property.set_value(instance, value);
}

template <typename T>
bool is(const rttr::type& type) {
    return type == rttr::type::get<T>();
}

}  // namespace

void Editor::drawPropertiesWindow() {
    placeWindowOnFirstUse(EditorWindow::Properties);
    ImGui::Begin("Properties");
    // End is still needed after Begin, even with nothing to show.
    if (selectedEntity == -1) {
        ImGui::End();
        return;
    }
    const unsigned entity = (unsigned)selectedEntity;
    // Read once per frame; the Add Component menu checks this list for duplicates.
    const std::vector<std::string> names = ecs.getComponentNames(entity);
    for (const std::string& name : names) {
        const bool open = ImGui::CollapsingHeader(name.c_str());
        // Right-clicking a header opens its remove popup, keyed by the component name.
        if (ImGui::BeginPopupContextItem(name.c_str())) {
            ImGui::Text("%s", ("Remove " + name + "?").c_str());
            if (name == "BaseInfo") {
                ImGui::Text("Not deletable sorry!");
            } else if (ImGui::Button("Delete Component")) {
                // A name with no registered remover does nothing.
                auto remover = ecs.componentRemovers.find(name);
                if (remover != ecs.componentRemovers.end()) remover->second(entity);
            }
            ImGui::EndPopup();
        }
        if (open) drawComponent(name, entity);
    }
    if (ImGui::BeginMenu("Add Component")) {
        for (const std::string& name : ecs.getRegisteredComponentNames()) {
            if (!ImGui::MenuItem(name.c_str())) continue;
            // A component the entity already has is not added again; only a warning is printed.
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                std::cout << "\nWARNING ALREADY EXISTS " << name << "\n";
            } else {
                auto adder = ecs.componentAdders.find(name);
                if (adder != ecs.componentAdders.end()) adder->second(entity);
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Add Script")) {
        for (const auto& entry : ecs.scriptAdders) {
            if (!ImGui::MenuItem(entry.first.c_str())) continue;
            // Scripts live in a NativeScriptComponent, which is added first when missing.
            if (!ecs.GetComponent<NativeScriptComponent>(entity)) ecs.AddComponent<NativeScriptComponent>(entity);
            ecs.addScript(entity, entry.first);
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Physics Shortcuts")) {
        // Both shortcuts are disabled unless the entity has a Transform.
        const bool hasTransform = ecs.GetComponent<Transform>(entity) != nullptr;
        if (!hasTransform) ImGui::Text("Requires Transform component");
        ImGui::BeginDisabled(!hasTransform);
        if (ImGui::MenuItem("Static Object")) makeStaticBody((int)entity);
        if (ImGui::MenuItem("Dynamic Object")) makeDynamicBody((int)entity);
        ImGui::EndDisabled();
        ImGui::EndMenu();
    }
    ImGui::End();
}

void Editor::drawComponent(const std::string& name, unsigned entity) {
    auto getter = ecs.componentGetters.find(name);
    if (getter == ecs.componentGetters.end()) return;
    // A getter that yields no valid instance draws nothing and pushes no owner.
    rttr::instance instance = getter->second(entity);
    if (!instance.is_valid()) return;
    // Makes this component the owner that recordEdit attributes edits to, until endEditOwner.
    beginEditOwner(entity, name, UndoOwner::Component);
    for (const rttr::property& property : instance.get_derived_type().get_properties())
        drawProperty(property, instance, name);
    endEditOwner();
}

void Editor::beginEditOwner(unsigned entity, const std::string& owner, UndoOwner kind) {
    // depth is editPath's size now, the index where this owner's top-level property name will be
    // pushed. A component drawn with an empty path has depth 0; a script tree opened inside a
    // component's "name" property gets a deeper one.
    editOwners.push_back({entity, owner, kind, (int)editPath.size()});
}

void Editor::endEditOwner() { editOwners.pop_back(); }

// Pushes one command for the property being drawn: the top-level property of
// the current owner with its value before the edit. An edit below the top
// level is made on a copy that is written back after the widget, so the
// owner still holds the old value here.
void Editor::recordEdit(const rttr::property& property, const rttr::variant& old) {
    if (editOwners.empty()) return;
    const EditOwner& owner = editOwners.back();
    UndoCommand command;
    command.kind = 0;
    command.entity = owner.entity;
    command.owner = owner.kind;
    command.ownerName = owner.name;
    // The top-level property of the owner, whatever depth the edit was made at.
    command.property = editPath[owner.depth];
    // Editing a top-level property directly: old is its value before the edit.
    if ((int)editPath.size() == owner.depth + 1) {
        command.value = old;
    } else {
        // Nested edit: the owner still holds the pre-edit top-level value, because the copy is
        // written back only after the widget. It is read through resolveUndoTarget.
        rttr::instance target = resolveUndoTarget(command);
        rttr::property top = target.is_valid() ? target.get_derived_type().get_property(command.property)
                                               : property;
        // When the owner or its property cannot be resolved, no command is recorded.
        if (!target.is_valid() || !top.is_valid()) return;
        command.value = top.get_value(target);
    }
    pushUndo(std::move(command));
}

void Editor::drawScriptTree(const std::string& scriptName) {
    if (selectedEntity == -1) return;
    auto getter = ecs.scriptGetters.find(scriptName);
    rttr::instance script = getter->second((unsigned)selectedEntity);
    // A closed tree draws nothing and pushes no owner.
    if (!ImGui::TreeNode(scriptName.c_str())) return;
    // The script becomes the owner, nested inside the component being drawn, until endEditOwner.
    beginEditOwner((unsigned)selectedEntity, scriptName, UndoOwner::Script);
    for (const rttr::property& p : script.get_derived_type().get_properties()) drawProperty(p, script, scriptName);
    endEditOwner();
    ImGui::TreePop();
}

// The combo of an enumeration property. On an entity's BaseInfo its Type
// follows the rule on persistent entities: only the Types it offers are
// listed, and a persistent entity's is shown disabled, with why.
void Editor::drawEnumCombo(const rttr::property& property, rttr::instance& instance, const rttr::variant& old) {
    const rttr::enumeration enumeration = property.get_type().get_enumeration();
    // kind is set only for an ENTITYTYPE property on a BaseInfo instance; any other enumeration
    // lists every name.
    const BaseInfo* kind = is<ENTITYTYPE>(property.get_type()) ? instance.try_convert<BaseInfo>() : nullptr;
    const bool locked = kind && isPersistentEntity(*kind);
    const std::string preview = enumeration.value_to_name(old).to_string();
    ImGui::BeginDisabled(locked);
    if (ImGui::BeginCombo("Type", preview.c_str())) {
        // index counts every name, skipped ones included, so enumComboIndex follows the
        // enumeration's order.
        int index = 0;
        for (const rttr::string_view& entry : enumeration.get_names()) {
            const rttr::variant value = enumeration.name_to_value(entry);
            if (kind && !typeOffered(*kind, value.get_value<ENTITYTYPE>())) {
                ++index;
                continue;
            }
            const bool highlighted = index == enumComboIndex;
            if (ImGui::Selectable(entry.to_string().c_str(), highlighted)) {
                enumComboIndex = index;
                if (!property.set_value(instance, value)) std::cout << "set enum error\n";
            }
            if (highlighted) ImGui::SetItemDefaultFocus();
            ++index;
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    // The explanatory note appears only for a locked Type.
    if (!locked) return;
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", kPersistentTypeNote);  // the window may be narrow
    ImGui::PopStyleColor();
}

void Editor::drawProperty(const rttr::property& property, rttr::instance instance, const std::string& prefix) {
    const std::string name = property.get_name().to_string();
    // The prefix keeps widget IDs apart when several components or list items have properties of
    // the same name.
    ImGui::PushID((prefix + "_" + name).c_str());
    // Pushed for the whole property, nested ones included, and popped at the end; recordEdit reads
    // the owner's top-level name from it.
    editPath.push_back(name);
    // Read once, before the widget; this is the value an undo restores.
    const rttr::variant old = property.get_value(instance);
    const bool readOnly = hasMeta(property, READONLY);
    if (readOnly) ImGui::BeginDisabled();
    const rttr::type type = property.get_type();
    const char* label = name.c_str();
    // Leaf widgets follow the drag-or-type undo rule after they are drawn.
    bool leaf = false;

    if (hasMeta(property, SHADERFLAGS)) {
        // The flags are edited in a local int. Each click records one command, and the int is
        // written back every frame.
        int bits = old.to_int();
        const rttr::enumeration flags = rttr::type::get_by_name("Shader Flags").get_enumeration();
        for (const rttr::string_view& flagName : flags.get_names()) {
            const int bit = flags.name_to_value(flagName).to_int();
            if (ImGui::CheckboxFlags(flagName.to_string().c_str(), &bits, bit)) recordEdit(property, old);
        }
        ImGui::Text("%d", bits);
        writeBack(property, instance, bits);
    } else if (is<float>(type)) {
        float value = old.get_value<float>();
        // NORMALIZED floats drag from 0 to 1 in steps of 0.01; others from 0 to 100 in steps of
        // 0.1.
        if (hasMeta(property, NORMALIZED)) ImGui::DragFloat(label, &value, 0.01f, 0.0f, 1.0f, "%.3f");
        else ImGui::DragFloat(label, &value, 0.1f, 0.0f, 100.0f, "%.3f");
        writeBack(property, instance, value);
        leaf = true;
    } else if (is<bool>(type)) {
        bool value = old.get_value<bool>();
        if (ImGui::Checkbox(label, &value)) recordEdit(property, old);
        writeBack(property, instance, value);
    } else if (is<int>(type)) {
        int value = old.get_value<int>();
        // With min and max both 0 the drag is not clamped.
        ImGui::DragInt(label, &value, 1.0f, 0, 0, "%d");
        writeBack(property, instance, value);
        leaf = true;
    } else if (is<unsigned int>(type)) {
        unsigned value = old.get_value<unsigned>();
        // "-" stops at 0, so the unsigned value never wraps round.
        if (ImGui::Button("-") && value > 0) {
            --value;
            recordEdit(property, old);
        }
        ImGui::SameLine();
        if (ImGui::Button("+")) {
            ++value;
            recordEdit(property, old);
        }
        ImGui::SameLine();
        ImGui::Text("%s: %u", label, value);
        writeBack(property, instance, value);
    } else if (type.is_arithmetic()) {
        // other arithmetic types are not edited
    } else if (is<std::string>(type)) {
        std::string text = old.get_value<std::string>();
        auto script = ecs.scriptGetters.find(text);
        // A "name" string that names a script the selected entity has is drawn as that script's
        // property tree instead of a text field.
        const bool scriptName = name == "name" && selectedEntity != -1 && script != ecs.scriptGetters.end() &&
                                script->second((unsigned)selectedEntity).is_valid();
        if (scriptName) {
            drawScriptTree(text);
        } else {
            ImGui::InputText(label, &text);
            writeBack(property, instance, text);
            leaf = true;
        }
    } else if (is<Vector2D>(type) || is<glm::vec2>(type)) {
        // Vector2D is edited as a glm::vec2 and converted back before the write.
        glm::vec2 value = is<Vector2D>(type) ? glm::vec2(old.get_value<Vector2D>().x, old.get_value<Vector2D>().y)
                                             : old.get_value<glm::vec2>();
        ImGui::DragFloat2(label, &value.x, 1.0f, 0.0f, 0.0f, "%.3f");
        if (is<Vector2D>(type)) writeBack(property, instance, Vector2D(value.x, value.y));
        else writeBack(property, instance, value);
        leaf = true;
    } else if (is<glm::vec4>(type)) {
        glm::vec4 value = old.get_value<glm::vec4>();
        ImGui::DragFloat4(label, &value.x, 1.0f, 0.0f, 0.0f, "%.3f");
        writeBack(property, instance, value);
        leaf = true;
    } else if (is<std::vector<float>>(type)) {
        if (ImGui::TreeNode("Array")) {
            std::vector<float> values = old.get_value<std::vector<float>>();
            for (size_t i = 0; i < values.size(); ++i)
                ImGui::DragFloat((name + " " + std::to_string(i)).c_str(), &values[i], 1.0f, 0.0f, 0.0f, "%.3f");
            writeBack(property, instance, values);
            leaf = true;
            ImGui::TreePop();
        }
    } else if (type.is_sequential_container()) {
        if (ImGui::TreeNode("Array")) {
            // The container is a copy: each class or enumeration element is drawn on its own copy,
            // put back into the view, and the whole container written back. Other element types
            // are skipped.
            rttr::variant container = old;
            rttr::variant_sequential_view view = container.create_sequential_view();
            for (size_t i = 0; i < view.get_size(); ++i) {
                rttr::variant element = view.get_value(i).extract_wrapped_value();
                const rttr::type elementType = element.get_type();
                if (!elementType.is_class() && !elementType.is_enumeration()) continue;
                const std::string elementPrefix = prefix + "_" + name + "_item_" + std::to_string(i);
                for (const rttr::property& p : elementType.get_properties()) {
                    rttr::instance inner(element);
                    drawProperty(p, inner, elementPrefix);
                }
                view.set_value(i, element);
            }
            writeBack(property, instance, container);
            ImGui::TreePop();
        }
    } else if (type.is_class()) {
        // An inline record is edited on a copy, written back after each of its properties.
        rttr::variant object = old;
        for (const rttr::property& p : type.get_properties()) {
            rttr::instance inner(object);
            drawProperty(p, inner, "");
            writeBack(property, instance, object);
        }
    } else if (type.is_enumeration()) {
        drawEnumCombo(property, instance, old);
    }

    // The latch turns one drag or run of typing into one command: e.g. a drag over ten frames
    // records once, on its first edited frame, with the value from before the drag. Leaving the
    // widget re-arms it.
    if (leaf) {
        if (propertyUndoArmed && ImGui::IsItemEdited()) {
            propertyUndoArmed = false;
            recordEdit(property, old);
        }
        if (ImGui::IsItemDeactivatedAfterEdit()) propertyUndoArmed = true;
    }
    // Paired with the BeginDisabled above, so read-only properties below this one are not disabled
    // too.
    if (readOnly) ImGui::EndDisabled();
    editPath.pop_back();
    ImGui::PopID();
}

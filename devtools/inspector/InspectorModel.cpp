/*
 * Keeps two lists, the tree of scenes and objects and the fields of the selected object, with a
 * selection in each, and turns keys, row picks and drags into changes of them. Refresh rebuilds
 * the tree and finds the selected row again by its key; selecting a tree row goes through
 * SelectTree, which rebuilds the fields. Row indices last only until the next rebuild, so folds
 * and selections are remembered by scene handle, instance id and field name. Value changes go
 * through Nudge to Inspector::Apply, and the outcome becomes the status text.
 */
#include "devtools/inspector/InspectorModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "devtools/inspector/Inspector.h"
#include "engine/object/behaviour.h"
#include "engine/scene/scene_manager.h"

namespace TQTools {

namespace {

// A changed number keeps six decimals: a tenth added to a single-precision value would otherwise
// carry the float's error along ("8.200000381").
double Rounded(double x) { return std::round(x * 1e6) / 1e6; }

std::string TypeName(const Engine::Component& c) {
  const Engine::TypeInfo* type = Engine::TypeRegistry::Get().FindByObject(&c);
  return type ? type->name : "(unregistered)";
}

// The first row shown so that the selected one is among `visible` rows, moving as little as it can.
int Scrolled(int top, int selection, int rows, int visible) {
  if (visible <= 0) return 0;
  if (selection >= 0 && selection < top) top = selection;
  // With top 0, ten visible rows and selection 12, top becomes 3, which makes row 12 the last one
  // shown.
  if (selection >= top + visible) top = selection - visible + 1;
  // Pulls top back when the list has shrunk: with 8 rows and 10 visible the upper limit is 0.
  return std::clamp(top, 0, std::max(0, rows - visible));
}

}  // namespace

std::string InspectorModel::ValueText(const nlohmann::json& value) {
  if (value.is_number_float()) {
    // Six significant digits: 8.25 stays "8.25", and 1234567.0 becomes "1.23457e+06", well within
    // the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value.get<double>());
    return text;
  }
  if (value.is_string()) return value.get<std::string>();
  if (value.is_array()) {
    std::string text = "[";
    for (const nlohmann::json& item : value) text += (text.size() > 1 ? ", " : "") + ValueText(item);
    return text + "]";
  }
  if (value.is_object() && value.contains("ref")) return "-> " + ValueText(value["ref"]);
  return value.dump();
}

Engine::GameObject* InspectorModel::selected() const {
  // Null is also the answer for a scene's row, which holds no object, so callers cannot take null
  // to mean that nothing is selected.
  if (m_treeSelection < 0 || m_treeSelection >= static_cast<int>(m_tree.size())) return nullptr;
  return m_tree[static_cast<size_t>(m_treeSelection)].object.get();
}

nlohmann::json InspectorModel::Dump() const {
  nlohmann::json selection = nullptr, field = nullptr;
  if (Engine::GameObject* go = selected()) selection = Inspector::PathOf(*go);
  else if (m_treeSelection >= 0) selection = m_tree[static_cast<size_t>(m_treeSelection)].label;
  if (m_fieldSelection >= 0) {
    const FieldRow& f = m_fields[static_cast<size_t>(m_fieldSelection)];
    if (f.component) field = TypeName(*f.component) + "." + f.label;
  }
  return {{"pane", m_pane == Pane::Tree ? "tree" : "fields"}, {"selected", selection}, {"field", field}, {"status", m_status}};
}

bool InspectorModel::IsExpanded(const RowKey& key) const {
  // An objectId of 0 marks a scene's row. Scenes start open and objects start folded, so each set
  // holds just the exceptions: folded scenes and expanded objects.
  return key.objectId == 0 ? !m_foldedScenes.contains(key.sceneHandle) : m_expandedObjects.contains(key.objectId);
}

void InspectorModel::SetExpanded(const RowKey& key, bool expanded) {
  if (key.objectId == 0) {
    if (expanded) m_foldedScenes.erase(key.sceneHandle);
    else m_foldedScenes.insert(key.sceneHandle);
  } else if (expanded) {
    m_expandedObjects.insert(key.objectId);
  } else {
    m_expandedObjects.erase(key.objectId);
  }
}

void InspectorModel::AddObject(Engine::GameObject* go, int sceneHandle, int depth) {
  // Leaving out the hidden object leaves out everything below it as well, since its children are
  // reached only from here.
  if (!go->IsAlive() || go == m_hidden.get()) return;
  TreeRow row;
  row.object = Engine::Ref<Engine::GameObject>(go);
  row.sceneHandle = sceneHandle;
  row.label = go->name();
  row.depth = depth;
  row.hasChildren = go->transform()->childCount() > 0;
  row.expanded = row.hasChildren && IsExpanded(KeyOf(row));
  row.active = go->activeInHierarchy();
  m_tree.push_back(row);
  if (!row.expanded) return;
  // Children follow their parent directly, depth first. The arrow keys depend on this order to
  // find a first child or a parent.
  for (int c = 0; c < go->transform()->childCount(); ++c) AddObject(go->transform()->GetChild(c)->gameObject(), sceneHandle, depth + 1);
}

void InspectorModel::RebuildTree() {
  m_tree.clear();
  std::vector<Engine::Scene> scenes = Engine::SceneManager::LoadedScenes();
  const Engine::Scene kept = Engine::SceneManager::GetSceneByHandle(Engine::SceneManager::DONT_DESTROY_ON_LOAD);
  if (kept.IsValid()) scenes.push_back(kept);
  for (const Engine::Scene& scene : scenes) {
    std::vector<Engine::GameObject*> roots = scene.GetRootGameObjects();
    // The same test as in AddObject, made early so that a scene whose only root is the hidden
    // object does not offer to unfold.
    std::erase_if(roots, [this](Engine::GameObject* go) { return !go->IsAlive() || go == m_hidden.get(); });
    TreeRow row;
    row.sceneHandle = scene.handle;
    row.label = scene.name.empty() ? "(untitled scene)" : scene.name;
    row.hasChildren = !roots.empty();
    row.expanded = row.hasChildren && IsExpanded(KeyOf(row));
    m_tree.push_back(row);
    if (row.expanded)
      for (Engine::GameObject* root : roots) AddObject(root, scene.handle, 1);
  }
}

void InspectorModel::Refresh() {
  // The selected object's row, or where it went: the nearest row above it still shown (its
  // parent once folded), else the same place in the list.
  Engine::GameObject* was = selected();
  // The selected object has to be read before this call, because selected() looks it up in the
  // rows that are cleared here.
  RebuildTree();
  auto rowOf = [this](const RowKey& key) {
    for (size_t i = 0; i < m_tree.size(); ++i)
      if (KeyOf(m_tree[i]) == key) return static_cast<int>(i);
    return -1;
  };
  int row = rowOf(m_selectedKey);
  // Climbs the ancestors until one has a row. After a grandparent is folded, the parent has no row
  // either, so the grandparent is selected.
  for (Engine::Transform* t = was && row < 0 ? was->transform()->parent() : nullptr; t && row < 0; t = t->parent())
    row = rowOf({m_selectedKey.sceneHandle, t->gameObject()->GetInstanceID()});
  // Id 0 is the key of the scene's own row, the last resort when the scene itself has been folded.
  if (row < 0 && was) row = rowOf({m_selectedKey.sceneHandle, 0});
  // Reached when the object is gone: selection 9 in a tree that now has 5 rows becomes 4. An empty
  // tree leaves the row at -1.
  if (row < 0 && !m_tree.empty()) row = std::clamp(m_treeSelection, 0, static_cast<int>(m_tree.size()) - 1);
  SelectTree(row);
}

void InspectorModel::SelectTree(int row) {
  m_treeSelection = row;
  // With no row the old key is kept, so the same object can be selected again if it is back at a
  // later Refresh.
  if (row >= 0) m_selectedKey = KeyOf(m_tree[static_cast<size_t>(row)]);
  RebuildFields();
}

void InspectorModel::RebuildFields() {
  // Has to be compared before m_fieldsOf is overwritten on the next line.
  const bool sameObject = m_fieldsOf == m_selectedKey;
  m_fieldsOf = m_selectedKey;
  m_fields.clear();
  if (Engine::GameObject* go = selected()) {
    for (const auto& c : go->components()) {
      FieldRow heading;
      heading.component = Engine::Ref<Engine::Component>(c.get());
      heading.label = TypeName(*c);
      if (const auto* b = dynamic_cast<const Engine::Behaviour*>(c.get())) heading.enabled = b->enabled();
      m_fields.push_back(heading);
      for (const Engine::FieldInfo* f : Inspector::FieldsOf(*c)) {
        FieldRow row;
        row.component = heading.component;
        row.field = f;
        row.label = f->name;
        try {
          row.value = Inspector::Value(*c, *f);
        } catch (const std::exception& e) {
          row.value = {{"error", e.what()}};
        }
        row.editable = Inspector::Editable(row.value);
        m_fields.push_back(std::move(row));
      }
    }
  }
  // The same field again when the object is the same; else the first field.
  int found = -1;
  // Matched by the component's instance id and the field's name, not by index, because components
  // may have been added or removed since. The id also tells apart two components of the same type.
  for (size_t i = 0; sameObject && i < m_fields.size() && found < 0; ++i)
    if (m_fields[i].field && m_fields[i].component && m_fields[i].component->GetInstanceID() == m_fieldComponentId &&
        m_fields[i].label == m_fieldName)
      found = static_cast<int>(i);
  if (found < 0) {
    // Starting from -1, MoveField(1) tries row 0 first and passes the heading to reach the first
    // field. With no fields at all the selection stays -1.
    m_fieldSelection = -1;
    MoveField(1);
  } else {
    m_fieldSelection = found;
  }
}

void InspectorModel::MoveTree(int by) {
  if (m_tree.empty()) return;
  SelectTree(std::clamp(m_treeSelection + by, 0, static_cast<int>(m_tree.size()) - 1));
}

void InspectorModel::MoveField(int by) {
  // Headings are passed over; at either end the selection stays.
  for (int i = m_fieldSelection + by; i >= 0 && i < static_cast<int>(m_fields.size()); i += by) {
    if (!m_fields[static_cast<size_t>(i)].field) continue;
    SelectField(i);
    return;
  }
}

void InspectorModel::SelectTreeRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_tree.size())) return;
  m_pane = Pane::Tree;
  SelectTree(row);
}

void InspectorModel::ToggleTreeRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_tree.size()) || !m_tree[static_cast<size_t>(row)].hasChildren) return;
  const TreeRow& r = m_tree[static_cast<size_t>(row)];
  // Refresh clears m_tree, so r must not be used after it.
  SetExpanded(KeyOf(r), !r.expanded);
  Refresh();
}

void InspectorModel::SelectFieldRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_fields.size()) || !m_fields[static_cast<size_t>(row)].field) return;
  m_pane = Pane::Fields;
  SelectField(row);
}

void InspectorModel::SelectField(int row) {
  m_fieldSelection = row;
  const FieldRow& f = m_fields[static_cast<size_t>(row)];
  // These two values, not the index, carry the selection over to the next RebuildFields.
  m_fieldComponentId = f.component ? f.component->GetInstanceID() : 0;
  m_fieldName = f.label;
}

bool InspectorModel::HandleKey(Engine::KeyCode key, bool shift) {
  using Engine::KeyCode;
  const bool inTree = m_pane == Pane::Tree;
  switch (key) {
    case KeyCode::Tab:
      m_pane = inTree ? Pane::Fields : Pane::Tree;
      return true;
    case KeyCode::UpArrow:
    case KeyCode::DownArrow: {
      const int by = key == KeyCode::UpArrow ? -1 : 1;
      if (inTree) MoveTree(by);
      else MoveField(by);
      return true;
    }
    case KeyCode::LeftArrow:
    case KeyCode::RightArrow: {
      const int sign = key == KeyCode::RightArrow ? 1 : -1;
      if (!inTree) {
        Nudge(sign * (shift ? SHIFT_FACTOR : 1));
        return true;
      }
      if (m_treeSelection < 0) return true;
      // A copy, because toggling or selecting below may rebuild the lists while this row is in
      // use.
      const TreeRow row = m_tree[static_cast<size_t>(m_treeSelection)];
      if (sign > 0 && row.hasChildren) {
        // The row below an open one is its first child, so Right first unfolds and then steps in.
        if (row.expanded) MoveTree(1);
        else ToggleTreeRow(m_treeSelection);
      } else if (sign < 0 && row.expanded) {
        ToggleTreeRow(m_treeSelection);
      } else if (sign < 0) {
        // The nearest row above that is one level shallower is the parent: from depth 3 the search
        // passes siblings and their descendants and stops at the first depth 2.
        for (int i = m_treeSelection - 1; i >= 0; --i)
          if (m_tree[static_cast<size_t>(i)].depth == row.depth - 1) {
            SelectTree(i);
            break;
          }
      }
      return true;
    }
    // False tells the caller that the key was not used here.
    default: return false;
  }
}

std::string InspectorModel::WhatOf(const FieldRow& row) const {
  // Needs a live component, since it is dereferenced without a test; Nudge makes sure of that
  // first.
  return "'" + Inspector::PathOf(*row.component->gameObject()) + " " + TypeName(*row.component) + "." + row.label + "'";
}

void InspectorModel::Nudge(int steps) {
  if (m_fieldSelection < 0 || steps == 0) return;
  const FieldRow row = m_fields[static_cast<size_t>(m_fieldSelection)];
  if (!row.component) return;
  // Read afresh, because the row's value is only as recent as the last RebuildFields and the
  // running program may have changed the field since.
  const nlohmann::json current = Inspector::Value(*row.component, *row.field);
  // Stays unchanged for a field that is neither a switch nor a number; Apply then refuses it and
  // its reason becomes the status.
  nlohmann::json next = current;
  if (current.is_boolean()) {
    // Each step flips the switch once, so an even count cancels out: 3 steps change it, 2 do not.
    if (steps % 2 == 0) return;
    next = !current.get<bool>();
  } else if (current.is_number_integer() || current.is_number_unsigned()) {
    next = current.get<int64_t>() + steps * WHOLE_STEP;
  } else if (current.is_number()) {
    next = Rounded(current.get<double>() + steps * NUMBER_STEP);
  }
  try {
    const nlohmann::json now = Inspector::Apply(*row.component, *row.field, next, WhatOf(row));
    m_status = TypeName(*row.component) + "." + row.label + " = " + ValueText(now);
    m_statusIsError = false;
  } catch (const InspectorError& e) {
    m_status = e.what();
    m_statusIsError = true;
  }
  // Done after a refusal too. Setting one field can change others through the component's hooks,
  // so all rows are read again.
  RebuildFields();
}

void InspectorModel::Drag(float pixels) {
  if (m_fieldSelection < 0 || !m_fields[static_cast<size_t>(m_fieldSelection)].value.is_number()) return;
  m_dragRemainder += pixels;
  // The cast cuts towards zero, so both directions act alike. A move of two and a half steps
  // nudges by 2 and keeps the half for the next call, which lets slow drags add up.
  const int steps = static_cast<int>(m_dragRemainder / DRAG_PIXELS_PER_STEP);
  if (steps == 0) return;
  m_dragRemainder -= static_cast<float>(steps) * DRAG_PIXELS_PER_STEP;
  Nudge(steps);
}

int InspectorModel::ScrollTree(int visible) {
  // The result is stored as well as returned, so the next call scrolls on from the rows last
  // shown.
  return m_treeTop = Scrolled(m_treeTop, m_treeSelection, static_cast<int>(m_tree.size()), visible);
}

int InspectorModel::ScrollFields(int visible) {
  return m_fieldTop = Scrolled(m_fieldTop, m_fieldSelection, static_cast<int>(m_fields.size()), visible);
}

}  // namespace TQTools

#pragma once
// What the inspector overlay shows and does, apart from drawing it: the loaded scenes' objects as
// a tree that folds, the selected object's components with their reflected fields, which of the
// two panes has the keys, and changes to a number or a switch through the inspector's checked
// setter. The overlay refreshes it every frame, so values and the tree stay live.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQTools {

class InspectorModel {
 public:
  /// A number field changes by a tenth a step, a whole-number field by one; Shift makes it ten.
  static constexpr double NUMBER_STEP = 0.1;
  static constexpr int64_t WHOLE_STEP = 1;
  static constexpr int SHIFT_FACTOR = 10;
  /// Horizontal pixels of a drag that make one step.
  static constexpr float DRAG_PIXELS_PER_STEP = 4.0f;

  enum class Pane { Tree, Fields };

  /// A scene (object null, depth 0) or an object below it.
  struct TreeRow {
    Engine::Ref<Engine::GameObject> object;
    int sceneHandle = 0;
    std::string label;
    int depth = 0;
    bool hasChildren = false;
    bool expanded = false;
    bool active = true;  // in the hierarchy; a scene's row always is
  };
  /// A component's heading (field null) or one of its fields with the value just read.
  struct FieldRow {
    Engine::Ref<Engine::Component> component;
    const Engine::FieldInfo* field = nullptr;
    std::string label;  // the type's name, or the field's
    nlohmann::json value;
    bool editable = false;
    bool enabled = true;  // of a heading: the behaviour is enabled
  };

  /// A value as a row shows it: numbers to six figures (lists of them too), a reference as "-> name".
  static std::string ValueText(const nlohmann::json& value);

  /// Leaves the hierarchy below `root` out of the tree (the overlay's own objects).
  void SetHidden(Engine::GameObject* root) { m_hidden = Engine::Ref<Engine::GameObject>(root); }

  /// Reads the scenes and the selected object's fields again; the selection follows its object.
  void Refresh();

  const std::vector<TreeRow>& tree() const { return m_tree; }
  const std::vector<FieldRow>& fields() const { return m_fields; }
  /// Index of the selected row in tree() and in fields() (-1: none).
  int treeSelection() const { return m_treeSelection; }
  int fieldSelection() const { return m_fieldSelection; }
  Pane pane() const { return m_pane; }
  /// The selected object; null when a scene's row (or nothing) is selected.
  Engine::GameObject* selected() const;
  /// What the last change did: the field's new value, or why it was refused.
  const std::string& status() const { return m_status; }
  bool statusIsError() const { return m_statusIsError; }

  /// The state for the game's dump: "pane" ("tree" or "fields"), "selected" (the object's path,
  /// or the scene's name), "field" ("Type.field" or null) and "status".
  nlohmann::json Dump() const;

  /// Up/Down move the selection of the pane with the keys; in the tree Right unfolds a row (or
  /// steps into it) and Left folds it (or steps out to its parent); in the fields Left/Right
  /// change a number by a step (ten with `shift`) or flip a switch; Tab swaps the panes. True
  /// when the key is one of these.
  bool HandleKey(Engine::KeyCode key, bool shift);
  /// Selects a row of the tree (the keys go to the tree).
  void SelectTreeRow(int row);
  /// Unfolds a folded row of the tree or folds an unfolded one.
  void ToggleTreeRow(int row);
  /// Selects a field (the keys go to the fields); a heading selects nothing.
  void SelectFieldRow(int row);
  /// Changes the selected field by `steps` steps; a switch flips on any odd number of steps.
  void Nudge(int steps);
  /// A horizontal drag of `pixels` on the selected number field: a step per
  /// DRAG_PIXELS_PER_STEP pixels, the remainder kept for the next move.
  void Drag(float pixels);
  /// Ends a drag: its remainder is dropped.
  void EndDrag() { m_dragRemainder = 0.0f; }

  /// The first row shown of each pane so that its selection is among `visible` rows.
  int ScrollTree(int visible);
  int ScrollFields(int visible);

 private:
  struct RowKey {
    int sceneHandle = 0;
    int32_t objectId = 0;  // 0: the scene's own row
    bool operator==(const RowKey&) const = default;
  };
  RowKey KeyOf(const TreeRow& row) const { return {row.sceneHandle, row.object ? row.object->GetInstanceID() : 0}; }
  bool IsExpanded(const RowKey& key) const;
  void SetExpanded(const RowKey& key, bool expanded);
  void AddObject(Engine::GameObject* go, int sceneHandle, int depth);
  void RebuildTree();
  void RebuildFields();
  void MoveTree(int by);
  void MoveField(int by);
  void SelectTree(int row);
  void SelectField(int row);  // leaves the keys where they are
  std::string WhatOf(const FieldRow& row) const;

  Engine::Ref<Engine::GameObject> m_hidden;
  std::vector<TreeRow> m_tree;
  std::vector<FieldRow> m_fields;
  std::set<int32_t> m_expandedObjects;
  std::set<int> m_foldedScenes;  // scenes start unfolded, objects folded
  RowKey m_selectedKey;
  RowKey m_fieldsOf;  // the object whose fields were read last
  int m_treeSelection = -1;
  int m_fieldSelection = -1;
  // The selected field, to find it again when the rows are read anew.
  int32_t m_fieldComponentId = 0;
  std::string m_fieldName;
  Pane m_pane = Pane::Tree;
  int m_treeTop = 0, m_fieldTop = 0;
  float m_dragRemainder = 0.0f;
  std::string m_status;
  bool m_statusIsError = false;
};

}  // namespace TQTools

#pragma once
// Marks that editor tools put on fields: which sorting layer, animator state or navigation
// area a field names, or where a text lookup searches. The running game gives them no
// behaviour; they are plain records, with field readers, so tools and templates can carry them.

#include <cstdint>
#include <string>

#include "engine/object/type_registry_fwd.h"

/// The field names a sorting layer.
struct SortingLayerAttribute {
  static constexpr const char* TAG_MANAGER = "ProjectSettings/TagManager.asset";
  static constexpr const char* TAG_MANAGER_LAYER_PROPERTY = "m_SortingLayers";
  static constexpr const char* COMPONENT_LAYER_PROPERTY = "sortingLayerName";
  static constexpr const char* TAGS_AND_LAYERS_TAB = "Project/Tags and Layers";

  /// One sorting layer as the project's settings list it.
  struct SortingLayerOrder {
    std::string name;
    int32_t index = 0;
    int32_t uniqueId = 0;
    static void Reflect(Engine::TypeBuilder<SortingLayerOrder>& t);
  };

  std::string m_layerName;

  SortingLayerAttribute() = default;
  explicit SortingLayerAttribute(std::string name) : m_layerName(std::move(name)) {}
  static void Reflect(Engine::TypeBuilder<SortingLayerAttribute>& t);
};

/// The field is filled in by the editor from the object's own components.
struct AutohookAttribute {
  static void Reflect(Engine::TypeBuilder<AutohookAttribute>&);
};

/// The field names a state of the animator found in `animatorAssetOrField`.
struct AnimatorStateAttribute {
  std::string animatorAssetOrField;
  AnimatorStateAttribute() = default;
  explicit AnimatorStateAttribute(std::string assetOrField) : animatorAssetOrField(std::move(assetOrField)) {}
  static void Reflect(Engine::TypeBuilder<AnimatorStateAttribute>& t);
};

/// The field is a mask of navigation areas.
struct NavMeshAreaMaskAttribute {
  static void Reflect(Engine::TypeBuilder<NavMeshAreaMaskAttribute>&);
};

/// The field holds a text key, picked from the keys that match `filter`.
struct TextLookupAttribute {
  std::string filter;
  bool useSubmenus = false;
  TextLookupAttribute() = default;
  TextLookupAttribute(std::string f, bool submenus) : filter(std::move(f)), useSubmenus(submenus) {}
  static void Reflect(Engine::TypeBuilder<TextLookupAttribute>& t);
};

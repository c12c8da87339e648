/*
 * Gives the type registry the text name and member of each field in the editor marks. The names
 * are spelled out by hand, so renaming a member does not change the name it is registered under.
 */
#include "core/EditorAttributes.h"

#include "engine/object/type_registry.h"

void SortingLayerAttribute::SortingLayerOrder::Reflect(Engine::TypeBuilder<SortingLayerOrder>& t) {
  t.Field("name", &SortingLayerOrder::name).Field("index", &SortingLayerOrder::index).Field("uniqueId", &SortingLayerOrder::uniqueId);
}

void SortingLayerAttribute::Reflect(Engine::TypeBuilder<SortingLayerAttribute>& t) {
  t.Field("m_layerName", &SortingLayerAttribute::m_layerName);
}

// Has no fields to list: the mark's presence is all it says.
void AutohookAttribute::Reflect(Engine::TypeBuilder<AutohookAttribute>&) {}

void AnimatorStateAttribute::Reflect(Engine::TypeBuilder<AnimatorStateAttribute>& t) {
  t.Field("animatorAssetOrField", &AnimatorStateAttribute::animatorAssetOrField);
}

void NavMeshAreaMaskAttribute::Reflect(Engine::TypeBuilder<NavMeshAreaMaskAttribute>&) {}

void TextLookupAttribute::Reflect(Engine::TypeBuilder<TextLookupAttribute>& t) {
  t.Field("filter", &TextLookupAttribute::filter).Field("useSubmenus", &TextLookupAttribute::useSubmenus);
}

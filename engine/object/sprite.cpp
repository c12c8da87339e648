/*
 * Lists the sprite's fields by name for the type registry, which reaches them through member
 * pointers.
 */
#include "engine/object/sprite.h"

#include "engine/object/type_registry.h"

namespace Engine {

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
  t.Field("texture", &Sprite::texture).Field("rect", &Sprite::rect).Field("pivot", &Sprite::pivot);
  t.Field("pixelsPerUnit", &Sprite::pixelsPerUnit).Field("border", &Sprite::border);
}

}  // namespace Engine

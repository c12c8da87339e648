/*
 * Walks a local table of index and name pairs into the engine's layer table. Indexes 3, 6 and 7
 * get no name here, and a layer added to the header needs a row too.
 */
#include "core/Layers.h"

#include "engine/object/layers.h"

void Layers::RegisterNames() {
  struct Row {
    int index;
    const char* name;
  };
  for (Row r : {Row{DEFAULT_INDEX, DEFAULT}, Row{TRANSPARENT_FX_INDEX, TRANSPARENT_FX}, Row{IGNORE_RAYCAST_INDEX, IGNORE_RAYCAST},
                Row{WATER_INDEX, WATER}, Row{UI_INDEX, UI}, Row{POST_PROCESSING_INDEX, POST_PROCESSING},
                Row{BUBBLES_INDEX, BUBBLES}, Row{OBJECT_INDEX, OBJECT}, Row{SPLAT_QUAD_INDEX, SPLAT_QUAD},
                Row{MILLS_INDEX, MILLS}, Row{COLLIDER_INDEX, COLLIDER}})
    Engine::LayerNames::SetName(r.index, r.name);
}

#pragma once
// An object seen only while editing: it switches itself off when the game runs.

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

class HiddenOnPlay : public Engine::Behaviour {
 public:
  void Awake() override { gameObject()->SetActive(false); }
};

#pragma once
// The payout's coins: with every payout a few coins fly from the wheel on screen to the coin
// counter along a curve, one after the other, and the counter's coin gives a little pulse as
// each lands. It lives on the game screen; wheels find it through Current().

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/rect_transform.h"

class CoinFlight : public Engine::Behaviour {
 public:
  static constexpr float FLIGHT_SECONDS = 0.6f;
  static constexpr float STAGGER_SECONDS = 0.08f;
  static constexpr int COINS_PER_PAYOUT = 3;

  /// Where the coins land: the counter's coin.
  Engine::Ref<Engine::RectTransform> m_target;
  /// Or its path below this object, looked up when it starts (the counter is a template of its own).
  std::string m_targetPath;
  std::shared_ptr<Engine::Sprite> m_coinSprite;
  /// A coin's size in the canvas's units.
  float m_coinSize = 70.0f;

  /// The enabled one, or null.
  static CoinFlight* Current();
  /// Sends COINS_PER_PAYOUT coins from the screen point of `worldPosition`.
  void Launch(Engine::Vector3 worldPosition);
  int InFlight() const { return static_cast<int>(m_coins.size()); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(Engine::TypeBuilder<CoinFlight>& t);

 private:
  struct Coin {
    Engine::Ref<Engine::RectTransform> rect;
    Engine::Vector2 from, via, to;
    float age;  // negative while it waits for its turn
  };

  Engine::Vector2 ScreenToLocal(Engine::Vector3 screen) const;
  Engine::Vector2 TargetPosition() const;

  std::vector<Coin> m_coins;
  float m_pulse = 0.0f;
  Engine::Vector3 m_targetScale{1, 1, 1};
};
